// Garbled-text repair: 89 draws the glyphs of garbled fonts into strips and lists them in maps;
// a map written by 362 and loaded by 361 replaces the characters of its font's glyphs in the page
// text (17, 13) and in search (340); other folders change nothing. Ligature glyphs read as their
// letters in every text output.
#include "testdocs.h"

#include "pdffixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <filesystem>
#include <vector>

using namespace docoratest;

namespace {

// A page showing codes 1, 2, 3 in a Type3 font named "Garbled" whose ToUnicode map sends them
// into the Private Use Area, as garbled documents do, over a rule. Type3 glyph ids are the codes.
std::string garbledPdf()
{
    const char* glyph = "500 0 0 0 500 700 d1 0 0 500 700 re f";
    const char* cmap =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
        "/CMapName /Garbled def 1 begincodespacerange <00> <FF> endcodespacerange\n"
        "3 beginbfchar <01> <E001> <02> <E002> <03> <E003> endbfchar\n"
        "endcmap CMapName currentdict /CMap defineresource pop end end";
    const char* content = "BT /F1 12 Tf 72 700 Td <010203> Tj ET 0.5 w 72 690 m 300 690 l S";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >>"
        " /Contents 4 0 R >>",
        streamObject(content),
        "<< /Type /Font /Subtype /Type3 /Name /Garbled /FontBBox [0 0 500 700]"
        " /FontMatrix [0.001 0 0 0.001 0 0] /FirstChar 1 /LastChar 3 /Widths [500 500 500]"
        " /Encoding << /Type /Encoding /Differences [1 /g1 /g2 /g3] >>"
        " /CharProcs << /g1 6 0 R /g2 6 0 R /g3 6 0 R >> /Resources << >> /ToUnicode 7 0 R >>",
        streamObject(glyph),
        streamObject(cmap),
    };
    return pdfOfObjects(objects);
}

// The key of a font: a 31-bit prefix of the digest of its font file, or of its name for a font
// without one.
int digestKey(const QByteArray& bytes)
{
    const QByteArray d = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    const auto* b = reinterpret_cast<const unsigned char*>(d.constData());
    return int(((unsigned(b[0]) << 24) | (unsigned(b[1]) << 16) | (unsigned(b[2]) << 8) | b[3]) &
               0x7fffffffu);
}

int nameKey(const char* name) { return digestKey(name); }

std::string selectionText(void* doc)
{
    DocoraRunRecord* rec = docora_13(doc, 0, 0, 59500, 84200, 7, 1);
    std::string text = rec && rec->text ? utf8(reinterpret_cast<const char16_t*>(rec->text)) : "";
    docora_15(rec);
    return text;
}

// The raw page's words, joined by spaces, and its number of paths.
std::pair<std::string, int> rawPage(void* doc)
{
    DocoraPageRec* rec = docora_334(doc, 1);
    if (!rec)
        return {"<failed>", -1};
    std::string words;
    for (int i = 0; i < rec->wordCount; ++i)
        words += (i ? " " : "") + utf8(reinterpret_cast<const char16_t*>(rec->words[i]->text));
    const int paths = rec->pathCount;
    docora_335(rec);
    return {words, paths};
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
    // The raw page takes its words through the maps and its rule from the same run.
    EXPECT_EQ(rawPage(doc), std::make_pair(std::string("Hi!"), 1));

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

namespace {

int run89(const std::string& pdf, int flags, const std::string& folder)
{
    return docora_89(reinterpret_cast<const docora_u16*>(u16(pdf).c_str()), flags,
                     reinterpret_cast<const docora_u16*>(u16(folder).c_str()));
}

QStringList filesOf(const std::string& folder)
{
    return QDir(QString::fromStdString(folder)).entryList(QDir::Files, QDir::Name);
}

// The glyph codes of a map file, after checking its first line: ten characters and the key.
std::vector<int> mapCodes(const std::string& path, int key)
{
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_EQ(lines.value(0).mid(10).toInt(), key) << lines.value(0).constData();
    std::vector<int> codes;
    for (int i = 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            codes.push_back(lines[i].toInt(nullptr, 16));
    return codes;
}

// Width, height and the gray value of the first pixel of a JPEG file (zeros when unreadable).
struct JpegLook {
    int width = 0, height = 0, corner = 0;
};
JpegLook lookAt(const std::string& path)
{
    JpegLook look;
    const std::string bytes = readFile(path);
    if (bytes.size() < 4)
        return look;
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_GRAYSCALE;
    jpeg_start_decompress(&cinfo);
    std::vector<unsigned char> row(cinfo.output_width);
    JSAMPROW rows[] = {row.data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
    look = {int(cinfo.output_width), int(cinfo.output_height), row[0]};
    jpeg_abort_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return look;
}

const char* kPangramGlyphs = "Thequickbrownfxjmpsvtlazydg"; // in the order they first appear

// Page 1: a clean line and the first half of the pangram in the garbled font; page 2 the rest.
std::string garbledFixture(const std::string& name, bool toUnicode = true)
{
    testsupport::PdfFixture f;
    f.addPage(595, 842);
    f.text(72, 80, 12, "clean text");
    f.garbledText(72, 100, 12, "The quick brown fox", toUnicode);
    f.addPage(595, 842);
    f.garbledText(72, 100, 12, "jumps over the lazy dog");
    const std::string path = tempPath(name);
    f.save(path);
    return path;
}

} // namespace

TEST(DocoraGlyphStrips, GarbledFontBecomesStripsAndAMapThatRepairItsText)
{
    const std::string pdf = garbledFixture("pangram.pdf");
    const int key = digestKey([] {
        QFile font(testsupport::PdfFixture::chineseFontPath());
        return font.open(QIODevice::ReadOnly) ? font.readAll() : QByteArray();
    }());
    for (int flags : {11, 27}) {
        SCOPED_TRACE(flags);
        const std::string folder = makeFolder("pangram");
        ASSERT_EQ(run89(pdf, flags, folder), 2);
        // 27 drawn glyphs in first-appearance order (the spaces draw nothing): 20 and 7.
        EXPECT_EQ(filesOf(folder), QStringList({"1.map", "1_1_20.jpg", "1_2_7.jpg"}));
        const JpegLook strip = lookAt(folder + "/1_1_20.jpg");
        EXPECT_GT(strip.width, 20 * 32); // large enough to read
        EXPECT_GT(strip.height, 32);
        EXPECT_GE(strip.corner, 250); // black on white
        const std::vector<int> codes = mapCodes(folder + "/1.map", key);
        ASSERT_EQ(codes.size(), 27u);

        // What a reader would make of the strips, written as the font's map, repairs the text.
        const std::u16string text = u16(kPangramGlyphs);
        const std::u16string out = u16(folder + "/1.tounicode");
        ASSERT_EQ(docora_362(key, codes.data(), int(codes.size()),
                             reinterpret_cast<const docora_u16*>(text.data()), int(text.size()),
                             reinterpret_cast<const docora_u16*>(out.c_str())),
                  1);
        void* doc = openPdf(pdf);
        ASSERT_NE(doc, nullptr);
        const std::string garbled = pageText(doc, 2);
        EXPECT_NE(garbled, "jumps over the lazy dog");
        setFolder(doc, folder);
        EXPECT_EQ(pageText(doc, 1), std::string("clean text\r\n") + "The quick brown fox");
        EXPECT_EQ(pageText(doc, 2), "jumps over the lazy dog");
        // Without the maps the garbled text is back.
        for (const QString& name : filesOf(folder))
            QFile::remove(QString::fromStdString(folder) + "/" + name);
        setFolder(doc, folder);
        EXPECT_EQ(pageText(doc, 2), garbled);
        docora_7(doc);
    }
}

TEST(DocoraGlyphStrips, Type3FontIsKeyedByItsName)
{
    const std::string pdf = tempPath("garbled3.pdf");
    writeFile(pdf, garbledPdf());
    const std::string folder = makeFolder("type3");
    ASSERT_EQ(run89(pdf, 11, folder), 2);
    EXPECT_EQ(filesOf(folder), QStringList({"1.map", "1_1_3.jpg"}));
    EXPECT_EQ(mapCodes(folder + "/1.map", nameKey("Garbled")), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(readFile(folder + "/1.map").substr(0, 10).size(), 10u);
}

TEST(DocoraGlyphStrips, NothingIsWrittenUnlessAFontIsGarbled)
{
    testsupport::PdfFixture clean;
    clean.addPage(200, 200);
    clean.text(20, 40, 12, "clean text");
    clean.text(20, 80, 12, "中文也干净");
    const std::string cleanPdf = tempPath("clean89.pdf");
    clean.save(cleanPdf);
    const std::string garbled = garbledFixture("garbled89.pdf");
    const std::string folder = makeFolder("nothing");
    const std::string plainFile = tempPath("plain-file");
    writeFile(plainFile, "x");

    struct Case {
        const char* what;
        std::string pdf;
        std::string folder;
        int result;
    } cases[] = {
        {"clean document", cleanPdf, folder, 0},
        {"missing document", tempPath("no-such.pdf"), folder, kDocoraGlyphsNoDocument},
        {"broken document", brokenPdf(), folder, kDocoraGlyphsNoDocument},
        {"no folder", garbled, "", kDocoraGlyphsBadArguments},
        {"folder is a file", garbled, plainFile, kDocoraGlyphsNotWritten},
        {"folder inside a file", garbled, plainFile + "/maps", kDocoraGlyphsNotWritten},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run89(c.pdf, 27, c.folder), c.result) << c.what;
        EXPECT_TRUE(filesOf(folder).isEmpty()) << c.what;
    }
    EXPECT_EQ(readFile(plainFile), "x");
    EXPECT_EQ(docora_89(nullptr, 11, reinterpret_cast<const docora_u16*>(u16(folder).c_str())),
              kDocoraGlyphsBadArguments);

    // A folder that does not exist yet is made.
    const std::string fresh = tempPath("fresh/maps");
    std::filesystem::remove_all(tempPath("fresh"));
    EXPECT_EQ(run89(garbled, 11, fresh), 2);
    EXPECT_EQ(filesOf(fresh).size(), 3);
}

TEST(DocoraGlyphStrips, CidFontWithoutToUnicode)
{
    const std::string pdf = garbledFixture("no-tounicode.pdf", false);
    void* doc = openPdf(pdf);
    ASSERT_NE(doc, nullptr);
    const std::string text = pageText(doc, 2);
    docora_7(doc);
    const std::string folder = makeFolder("cid");
    // Flag 16 always takes such a font; without it only when its text is unusable.
    EXPECT_EQ(run89(pdf, 27, folder), 2);
    EXPECT_EQ(filesOf(folder).size(), 3);
    const std::string plain = makeFolder("cid-plain");
    EXPECT_EQ(run89(pdf, 11, plain), text == "jumps over the lazy dog" ? 0 : 2) << text;
}

// "file" set with a ligature glyph for "fi" in a Type3 font: named /fi with no ToUnicode map (the
// engine takes U+FB01 from the name), or mapped to U+FB01 by its ToUnicode map. Every text
// output reads the letters; the ligature's box is shared out between them.
TEST(DocoraLigatures, LigatureGlyphsReadAsTheirLetters)
{
    const char* glyph = "500 0 0 0 500 700 d1 0 0 500 700 re f";
    const char* cmap =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
        "/CMapName /Liga def 1 begincodespacerange <00> <FF> endcodespacerange\n"
        "3 beginbfchar <01> <FB01> <02> <006C> <03> <0065> endbfchar\n"
        "endcmap CMapName currentdict /CMap defineresource pop end end";
    for (const bool toUnicode : {false, true}) {
        SCOPED_TRACE(toUnicode ? "ToUnicode to U+FB01" : "glyph name only");
        const std::vector<std::string> objects = {
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >>"
            " /Contents 4 0 R >>",
            streamObject("BT /F1 12 Tf 72 700 Td <010203> Tj ET"),
            std::string("<< /Type /Font /Subtype /Type3 /Name /Liga /FontBBox [0 0 1000 700]"
                        " /FontMatrix [0.001 0 0 0.001 0 0] /FirstChar 1 /LastChar 3 /Widths [1000 500 500]"
                        " /Encoding << /Type /Encoding /Differences [1 /fi /l /e] >>"
                        " /CharProcs << /fi 6 0 R /l 6 0 R /e 6 0 R >> /Resources << >>") +
                (toUnicode ? " /ToUnicode 7 0 R >>" : " >>"),
            streamObject(glyph),
            streamObject(cmap),
        };
        const std::string path = tempPath("ligature.pdf");
        writeFile(path, pdfOfObjects(objects));
        void* doc = openPdf(path);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(pageText(doc), "file");
        EXPECT_EQ(selectionText(doc), "file");
        EXPECT_EQ(hits(doc, "file"), 1);
        EXPECT_EQ(rawPage(doc).first, "file");
        DocoraPageRec* rec = docora_334(doc, 1);
        ASSERT_NE(rec, nullptr);
        ASSERT_EQ(rec->wordCount, 1);
        const DocoraWordRec& word = *rec->words[0];
        ASSERT_EQ(word.glyphCount, 4);
        // The 12-point "fi" glyph from x 72 gives each letter 6 points; "l" and "e" 6 each.
        EXPECT_EQ(std::vector<int>(word.edges, word.edges + 5),
                  (std::vector<int>{7200, 7800, 8400, 9000, 9600}));
        docora_335(rec);
        docora_7(doc);
    }
}
