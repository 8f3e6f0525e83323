// Garbled-text repair maps: a map written by 362 and loaded by 361 replaces the characters of
// its font's glyphs in the page text (17, 13) and in search (340); other folders change nothing.
#include "testdocs.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

using namespace docoratest;

namespace {

// A page showing codes 1, 2, 3 in a Type3 font named "Garbled" whose ToUnicode map sends them
// into the Private Use Area, as garbled documents do. Type3 glyph ids are the codes.
std::string garbledPdf()
{
    const char* glyph = "500 0 0 0 500 700 d1 0 0 500 700 re f";
    const char* cmap =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
        "/CMapName /Garbled def 1 begincodespacerange <00> <FF> endcodespacerange\n"
        "3 beginbfchar <01> <E001> <02> <E002> <03> <E003> endbfchar\n"
        "endcmap CMapName currentdict /CMap defineresource pop end end";
    const char* content = "BT /F1 12 Tf 72 700 Td <010203> Tj ET";
    auto stream = [](const char* body) {
        return "<< /Length " + std::to_string(std::strlen(body)) + " >>\nstream\n" + body +
               "\nendstream";
    };
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >>"
        " /Contents 4 0 R >>",
        stream(content),
        "<< /Type /Font /Subtype /Type3 /Name /Garbled /FontBBox [0 0 500 700]"
        " /FontMatrix [0.001 0 0 0.001 0 0] /FirstChar 1 /LastChar 3 /Widths [500 500 500]"
        " /Encoding << /Type /Encoding /Differences [1 /g1 /g2 /g3] >>"
        " /CharProcs << /g1 6 0 R /g2 6 0 R /g3 6 0 R >> /Resources << >> /ToUnicode 7 0 R >>",
        stream(glyph),
        stream(cmap),
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// The key of a font without a font file: a 31-bit prefix of the digest of its name.
int nameKey(const char* name)
{
    const QByteArray d = QCryptographicHash::hash(name, QCryptographicHash::Md5);
    const auto* b = reinterpret_cast<const unsigned char*>(d.constData());
    return int(((unsigned(b[0]) << 24) | (unsigned(b[1]) << 16) | (unsigned(b[2]) << 8) | b[3]) &
               0x7fffffffu);
}

std::string pageText(void* doc)
{
    std::u16string buf(256, u'\0');
    const int n = docora_17(doc, 1, reinterpret_cast<docora_u16*>(&buf[0]), int(buf.size()));
    return n < 0 ? "<failed>" : utf8(buf.substr(0, size_t(n)));
}

std::string selectionText(void* doc)
{
    DocoraRunRecord* rec = docora_13(doc, 0, 0, 59500, 84200, 7, 1);
    std::string text = rec && rec->text ? utf8(reinterpret_cast<const char16_t*>(rec->text)) : "";
    docora_15(rec);
    return text;
}

void countHits(void* context, int, int*, DocoraHitRec**, int count) { *static_cast<int*>(context) += count; }

int hits(void* doc, const std::string& keyword)
{
    DocoraSearchRec rec;
    std::memset(&rec, 0, sizeof rec);
    rec.size = 274;
    const std::u16string k = u16(keyword);
    std::memcpy(rec.keyword, k.data(), k.size() * 2);
    rec.options = 0x20;
    rec.reserved1 = 0x30000;
    rec.contextChars = 10;
    int n = 0;
    docora_54(docora_340(doc, &rec, countHits, &n));
    return n;
}

void setFolder(void* doc, const std::string& folder)
{
    EXPECT_EQ(docora_361(doc, "toUnicodeDir", reinterpret_cast<const docora_u16*>(u16(folder).c_str())), 0);
}

bool writeMap(int key, const std::string& folder, const std::u16string& text)
{
    const int codes[] = {1, 2, 3};
    const std::u16string path = u16(folder + "/" + std::to_string(key) + ".tounicode");
    return docora_362(key, codes, 3, reinterpret_cast<const docora_u16*>(text.data()), int(text.size()),
                      reinterpret_cast<const docora_u16*>(path.c_str())) == 1;
}

std::string makeFolder(const std::string& name)
{
    const std::string folder = tempPath(name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace

TEST(DocoraToUnicode, MapsReplaceGarbledCharactersInEveryTextOutput)
{
    const std::string path = tempPath("garbled.pdf");
    writeFile(path, garbledPdf());
    void* doc = openPdf(path);
    ASSERT_NE(doc, nullptr);
    const std::string garbled = "\uE001\uE002\uE003";
    ASSERT_EQ(pageText(doc), garbled);

    const std::string repair = makeFolder("repair");
    ASSERT_TRUE(writeMap(nameKey("Garbled"), repair, u"Hi!"));
    setFolder(doc, repair);
    EXPECT_EQ(pageText(doc), "Hi!");
    EXPECT_EQ(selectionText(doc), "Hi!");
    EXPECT_EQ(hits(doc, "hi!"), 1);

    // Maps of fonts the document does not have, an empty folder, a missing one and no folder
    // all leave the document's own text.
    const std::string other = makeFolder("other");
    ASSERT_TRUE(writeMap(nameKey("Another"), other, u"xyz"));
    for (const std::string& folder : {other, makeFolder("empty"), tempPath("missing"), std::string()}) {
        setFolder(doc, folder);
        EXPECT_EQ(pageText(doc), garbled) << folder;
        EXPECT_EQ(hits(doc, "hi!"), 0) << folder;
    }

    // With the maps deleted, loading the folder again brings the garbled text back.
    setFolder(doc, repair);
    EXPECT_EQ(pageText(doc), "Hi!");
    std::filesystem::remove_all(repair);
    std::filesystem::create_directories(repair);
    setFolder(doc, repair);
    EXPECT_EQ(pageText(doc), garbled);
    docora_7(doc);
}
