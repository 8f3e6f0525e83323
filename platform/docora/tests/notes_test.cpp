// Writing notes into documents: the byte stream (314-316), a PDF copy with notes (278 operation
// 0x26, with and without drawn annotations) and notes stored into an existing file (74), each
// read back through 24/25 and the attachment list, the annotations listed by mutool.
#include "testdocs.h"

#include "pdffixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

using namespace docoratest;

namespace {

// Eleven items, of which nine can be drawn in a two-page document: the Bookmark has no annotation
// form in the expected list, and the last Highlight names page 9. Both must still survive in the
// stored XML. Two items carry DescText, so the others list with empty contents. A new item here
// also needs an entry in the merge test's expected list if it is drawn.
const char* kNotes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Package><Note-Package><NoteItems Unit=\"PointsM\">"
    "<Item Type=\"Highlight\" Page=\"1\" Color=\"FF112233\"><RC l=\"7200\" t=\"9000\" r=\"12000\" b=\"10200\"/></Item>"
    "<Item Type=\"Underline\" Page=\"1\" Color=\"FF0000FF\"><RC l=\"7200\" t=\"13000\" r=\"12000\" b=\"14200\"/></Item>"
    "<Item Type=\"Crossout\" Page=\"1\" Color=\"FF00FF00\"><RC l=\"7200\" t=\"15000\" r=\"12000\" b=\"16000\"/></Item>"
    "<Item Type=\"Note\" Page=\"1\" Color=\"FFFFFF00\" DescText=\"批注\"><RC l=\"30000\" t=\"30000\" r=\"32000\" b=\"32000\"/></Item>"
    "<Item Type=\"FreeText\" Page=\"1\" Color=\"FFFF0000\" DescText=\"box\"><RC l=\"20000\" t=\"40000\" r=\"40000\" b=\"45000\"/></Item>"
    "<Item Type=\"Rectangle\" Page=\"1\" Color=\"FF0000FF\"><RC l=\"10000\" t=\"50000\" r=\"20000\" b=\"55000\"/></Item>"
    "<Item Type=\"Ellipse\" Page=\"1\" Color=\"FF0000FF\"><RC l=\"30000\" t=\"50000\" r=\"40000\" b=\"55000\"/></Item>"
    "<Item Type=\"Line\" Page=\"1\" Color=\"FF000000\"><PT x=\"10000\" y=\"60000\"/><PT x=\"30000\" y=\"62000\"/></Item>"
    "<Item Type=\"Curve\" Page=\"2\" Color=\"FF000000\"><PT x=\"1000\" y=\"1000\"/><PT x=\"2000\" y=\"3000\"/><PT x=\"4000\" y=\"2000\"/></Item>"
    "<Item Type=\"Bookmark\" Page=\"2\" Color=\"FF000000\"><RC l=\"0\" t=\"0\" r=\"10\" b=\"10\"/></Item>"
    "<Item Type=\"Highlight\" Page=\"9\" Color=\"FF000000\"><RC l=\"0\" t=\"0\" r=\"10\" b=\"10\"/></Item>"
    "</NoteItems></Note-Package></Package>";

// The same notes as they are stored: colours in the order AABBGGRR.
std::string storedForm(std::string xml)
{
    // Red and blue change places while alpha and green stay: FF112233 becomes FF332211. FF00FF00
    // and FF000000 are missing because their red and blue are equal. A new colour in kNotes whose
    // red and blue differ needs a row here.
    const std::pair<const char*, const char*> swaps[] = {{"FF112233", "FF332211"}, {"FF0000FF", "FFFF0000"},
                                                          {"FFFFFF00", "FF00FFFF"}, {"FFFF0000", "FF0000FF"}};
    std::string out;
    size_t pos = 0;
    while (true) {
        size_t at = xml.find("Color=\"", pos);
        if (at == std::string::npos)
            break;
        // Skips the seven characters of Color=" so that at stands on the first of the eight hex
        // digits.
        at += 7;
        out += xml.substr(pos, at - pos);
        std::string value = xml.substr(at, 8);
        for (const auto& s : swaps)
            if (value == s.first) {
                value = s.second;
                // Without this break the second row would turn FF0000FF into FFFF0000 and the
                // fourth row would then turn it back. Copying to out instead of editing xml
                // likewise keeps a swapped value from being matched again.
                break;
            }
        out += value;
        pos = at + 8;
    }
    return out + xml.substr(pos);
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The note XML stored in the document at path (24/25); "<none>" when it does not open.
std::string storedNotes(const std::string& path)
{
    // A document that opens but has no notes gives an empty string, which keeps it apart from one
    // that does not open.
    void* doc = openPdf(path);
    if (!doc)
        return "<none>";
    std::string xml;
    const int length = docora_24(doc);
    if (length > 0) {
        // One byte more than the reported length is allocated and offered to docora_25. The string
        // is then cut to the count it returns, with a negative count treated as empty, so no
        // padding zeros reach the comparisons.
        xml.assign(size_t(length) + 1, '\0');
        const int copied = docora_25(doc, &xml[0], length + 1);
        xml.resize(size_t(std::max(copied, 0)));
    }
    docora_7(doc);
    return xml;
}

// "page type contents" of every annotation of the document, as mutool lists them.
std::string listAnnotations(const std::string& path)
{
    const std::string script = tempPath("annots.js");
    // loadPage counts from 0, so the script prints i + 1 to match the Page numbers of the notes.
    // An annotation without contents leaves a blank at the end of its line, as in "1 Highlight ".
    writeFile(script, "var d = new Document(scriptArgs[0]);\n"
                      "for (var i = 0; i < d.countPages(); ++i) {\n"
                      "  var a = d.loadPage(i).getAnnotations();\n"
                      "  for (var j = 0; j < a.length; ++j) print((i + 1) + ' ' + a[j].getType() + ' ' + a[j].getContents());\n"
                      "}\n");
    // 2>&1 puts mutool's error messages into the result, so a script that fails with a message
    // does not pass for a document without annotations. The quotes keep a path with spaces as one
    // argument.
    const std::string command = "mutool run '" + script + "' '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    if (!pipe)
        return out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    pclose(pipe);
    return out;
}

std::string twoPagePdf(const std::string& name)
{
    testsupport::PdfFixture f;
    f.addPage(595, 842);
    f.text(72, 100, 12, "First page");
    f.addPage(400, 300);
    f.text(50, 50, 10, "Second page");
    const std::string path = tempPath(name);
    f.save(path);
    return path;
}

TEST(DocoraNotes, StreamAppendsUntilFinishedAndRefusesUnknownHandles)
{
    void* stream = docora_314();
    ASSERT_NE(stream, nullptr);
    // Code 1 appends and code 4 finishes. Null data is accepted with length 0 but refused with
    // length 3, and an unknown code is refused without ending the stream. After code 4 an append
    // returns 0 although the handle is still allocated.
    EXPECT_EQ(docora_315(stream, 1, "ab", 2), 1);
    EXPECT_EQ(docora_315(stream, 1, nullptr, 0), 1);
    EXPECT_EQ(docora_315(stream, 7, "x", 1), 0);
    EXPECT_EQ(docora_315(stream, 1, nullptr, 3), 0);
    EXPECT_EQ(docora_315(stream, 4, nullptr, 0), 1);
    EXPECT_EQ(docora_315(stream, 1, "c", 1), 0);
    docora_316(stream);
    // The address of a real object that was never a stream. Like the freed handle and null, it
    // must be answered with 0, so the library has to recognise its handles before using what they
    // point to.
    int local = 0;
    EXPECT_EQ(docora_315(stream, 1, "c", 1), 0);
    EXPECT_EQ(docora_315(&local, 1, "c", 1), 0);
    EXPECT_EQ(docora_315(nullptr, 1, "c", 1), 0);
    docora_316(stream); // freed twice: ignored
    docora_316(nullptr);
}

TEST(DocoraNotes, PdfCopyStoresTheNotesAndKeepsOtherAttachments)
{
    // The sample carries an older note store and a listed attachment.
    const std::string target = tempPath("带笔记.pdf");
    ASSERT_EQ(saveWithNotes(samplePdf(), target, kNotes, false), 1);
    EXPECT_EQ(storedNotes(target), storedForm(kNotes));
    void* doc = openPdf(target);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(docora_9(doc), 3);
    // Code 7 returns the number of attachments. Two means that the new notes took the place of the
    // older store instead of being added beside it.
    ASSERT_EQ(docora_268(doc, 7, nullptr, 0), 2);
    int listed = 0;
    for (uint32_t i = 0; i < 2; ++i) {
        DocoraAttachRec rec{};
        // The record goes in carrying the index and comes back with the name and flags, so the
        // index must be set before the call. Bit 0 of flags marks an attachment that is not
        // listed, here the note store.
        rec.indexOrSize = i;
        ASSERT_EQ(docora_268(doc, 8, &rec, 792), 1);
        if (!(rec.flags & 1)) {
            ++listed;
            EXPECT_EQ(utf8(rec.name), "notes.txt");
        }
    }
    EXPECT_EQ(listed, 1);
    docora_7(doc);
    // Without merge mode no annotation is drawn.
    EXPECT_EQ(listAnnotations(target), "");
}

TEST(DocoraNotes, MergeModeDrawsTheNotesAsAnnotations)
{
    const std::string source = twoPagePdf("merge-source.pdf");
    const std::string target = tempPath("merged.pdf");
    ASSERT_EQ(saveWithNotes(source, target, kNotes, true), 1);
    // Crossout is drawn as StrikeOut, Note as Text, Rectangle as Square, Ellipse as Circle and
    // Curve as Ink. The storedNotes check below then shows that the undrawn items were kept in the
    // XML.
    EXPECT_EQ(listAnnotations(target), "1 Highlight \n1 Underline \n1 StrikeOut \n1 Text 批注\n"
                                       "1 FreeText box\n1 Square \n1 Circle \n1 Line \n2 Ink \n");
    EXPECT_EQ(storedNotes(target), storedForm(kNotes));
}

TEST(DocoraNotes, NonPdfSourceIsConvertedAndFailuresLeaveNoTarget)
{
    const std::string png = tempPath("notes-source.png");
    testsupport::PdfFixture::savePng(png, 80, 60);
    const std::string fromPng = tempPath("from-png.pdf");
    ASSERT_EQ(saveWithNotes(png, fromPng, kNotes, false), 1);
    EXPECT_EQ(storedNotes(fromPng), storedForm(kNotes));

    // An empty stream, a freed stream and a missing source write nothing.
    const std::string none = tempPath("nothing.pdf");
    EXPECT_EQ(saveWithNotes(samplePdf(), none, "", false), 0);
    EXPECT_EQ(saveWithNotes(tempPath("missing.pdf"), none, kNotes, false), 0);
    void* stream = nullptr;
    std::u16string src = u16(samplePdf()), dst = u16(none);
    // This save succeeds with the same source and hands back its stream. The refusal below can
    // therefore be put down to the stream having been freed. src and dst must outlive the
    // docora_278 call because rec holds bare pointers into them.
    ASSERT_EQ(saveWithNotes(samplePdf(), tempPath("once.pdf"), kNotes, false, &stream), 1);
    docora_316(stream);
    DocoraSaveRec rec{};
    rec.size = 144;
    rec.operation = 0x60040026u;
    rec.source = src.c_str();
    rec.target = dst.c_str();
    rec.noteStream = stream;
    EXPECT_EQ(docora_278(&rec), 0);
    EXPECT_FALSE(exists(none));
}

TEST(DocoraNotes, StoringIntoAnExistingFile)
{
    const std::string copy = tempPath("copy-74.pdf");
    // docora_74 changes the file it is given, so it works on a copy: samplePdf() is read by other
    // tests too.
    writeFile(copy, readFile(samplePdf()));
    ASSERT_EQ(docora_74(copy.c_str(), kNotes, int(std::strlen(kNotes))), 1);
    EXPECT_EQ(storedNotes(copy), storedForm(kNotes));
    // A second store replaces the first.
    const std::string other = "<Package><Note-Package><NoteItems/></Note-Package></Package>";
    ASSERT_EQ(docora_74(copy.c_str(), other.data(), int(other.size())), 1);
    EXPECT_EQ(storedNotes(copy), other);

    // Content that is not PDF is refused and left as it was; so are bad arguments.
    const std::string png = tempPath("copy-74.png");
    testsupport::PdfFixture::savePng(png, 40, 30);
    const std::string before = readFile(png);
    EXPECT_EQ(docora_74(png.c_str(), kNotes, int(std::strlen(kNotes))), 0);
    EXPECT_EQ(readFile(png), before);
    EXPECT_EQ(docora_74(tempPath("absent.pdf").c_str(), kNotes, 10), 0);
    EXPECT_EQ(docora_74(copy.c_str(), kNotes, 0), 0);
    EXPECT_EQ(docora_74(nullptr, kNotes, 10), 0);
    // The refused call with length 0 named this file, so its notes must still be those of the
    // second store.
    EXPECT_EQ(storedNotes(copy), other);
}

} // namespace
