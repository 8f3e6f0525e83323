/*
 * Makes the PDF files the engine tests read and wraps the engine's open, text and save calls. Each
 * shared document is built on first use and then handed out by path, so tests must not change it.
 * Paths and notes enter as UTF-8; paths are turned into UTF-16 for the engine, and its text is
 * turned back for comparing.
 */
#include "testdocs.h"

#include <cstdio>

#include "pdffixture.h"
#include "tempfolder.h"

#include <gtest/gtest.h>
#include <QString>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

using testsupport::PdfFixture;

namespace docoratest {

std::string tempPath(const std::string& name)
{
    static const testsupport::TempFolder dir("docora-test."); // removed when the program ends
    return dir / name;
}

// Binary mode keeps every byte as it is, which offsets inside a PDF depend on. A file that cannot
// be opened reads as an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the caller opens the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

const std::string& samplePdf()
{
    static const std::string path = [] {
        PdfFixture f;
        f.addSample("你好世界");
        std::string p = tempPath("sample.pdf");
        f.save(p);
        return p;
    }();
    return path;
}

const std::string& encryptedPdf()
{
    static const std::string path = [] {
        PdfFixture f;
        f.addPage(200, 200);
        f.text(20, 50, 12, "locked");
        std::string p = tempPath("locked.pdf");
        f.save(p, "secret");
        return p;
    }();
    return path;
}

const std::string& brokenPdf()
{
    static const std::string path = [] {
        std::string p = tempPath("broken.pdf");
        PdfFixture::saveBroken(p);
        return p;
    }();
    return path;
}

// Expects well-formed UTF-8. The lead byte gives n, the number of bytes that follow, and each adds
// six bits: C3 A9 has n = 1 and gives (3 << 6) | 0x29 = 0xE9.
std::u16string u16(const std::string& s)
{
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        int n = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t c = n == 0 ? b : b & (0x3F >> n);
        for (int k = 1; k <= n; ++k)
            c = (c << 6) | (s[i + k] & 0x3F);
        i += n + 1;
        // Beyond U+FFFF two units are needed: U+1F600 leaves 0xF600, which splits into D83D and
        // DE00.
        if (c >= 0x10000) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

std::string utf8(const std::u16string& text)
{
    // Qt's conversion: a character beyond U+FFFF, a surrogate pair here, is one 4-byte sequence.
    return QString::fromStdU16String(text).toStdString();
}

void* openPdf(const std::string& path)
{
    DocoraOpenBlock blk{};
    blk.size = sizeof blk;
    blk.flags = 0x40101;
    blk.context = docora_6();
    std::u16string p = u16(path);
    void* doc = docora_274(p.c_str(), &blk);
    // The context is needed only for the open call and is given back whether or not that
    // succeeded.
    docora_8(blk.context);
    return doc;
}

std::string pageText(void* doc, int page)
{
    std::u16string buf(512, u'\0');
    const int n = docora_17(doc, page, reinterpret_cast<docora_u16*>(&buf[0]), int(buf.size()));
    // The count returned sets the length, as the buffer is longer than the text; 0 gives an empty
    // string, not a failure.
    return n < 0 ? "<failed>" : utf8(buf.substr(0, size_t(n)));
}

int saveWithNotes(const std::string& source, const std::string& target, const std::string& xml,
                  bool merge, void** streamOut)
{
    std::u16string src = u16(source), dst = u16(target);
    void* stream = docora_314();
    EXPECT_NE(stream, nullptr);
    EXPECT_EQ(docora_315(stream, 1, xml.data(), int(xml.size())), 1);
    if (merge)
        EXPECT_EQ(docora_315(stream, 4, nullptr, 0), 1);
    DocoraSaveRec rec;
    std::memset(&rec, 0, sizeof rec);
    rec.size = 144;
    rec.operation = 0x60040026u | (merge ? 0x2000000u : 0u);
    rec.source = src.c_str();
    const size_t dot = source.rfind('.');
    // Points into src at the last dot. The prefix is converted to count units, since bytes differ:
    // in "é.pdf" the dot is byte 2 but unit 1.
    rec.sourceSuffix = dot == std::string::npos ? nullptr : src.c_str() + u16(source.substr(0, dot)).size();
    rec.target = dst.c_str();
    rec.noteStream = stream;
    const int result = docora_278(&rec);
    // The stream is handed over even when the save failed, so a caller that passes streamOut must
    // free it in either case.
    if (streamOut)
        *streamOut = stream;
    else
        docora_316(stream);
    return result;
}

} // namespace docoratest
