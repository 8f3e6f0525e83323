// The text-line exports on generated documents: the XML format, page ranges, scanned
// documents, the formula switch, failures and the engine's start/stop nesting.
#include "api/logger.h"
#include "api/pagelayout.h"
#include "accentpages.h"
#include "api/tesselexports.h"
#include "exportfixture.h"
#include "extract/extractexports.h"
#include "extract/layoutpages.h"
#include "pdfedit.h"
#include "resourcelimits.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace {

using exporttest::Attributes;
using exporttest::Exists;
using exporttest::TempFolder;

class TextLineExports : public ::testing::Test {
protected:
    void SetUp() override { testing::internal::CaptureStdout(); }
    void TearDown() override {
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        g_formulaFlag = false; // the switch is sticky by design; give later tests a clean process
    }
    // Writes the document and its text-line XML; returns the export's code.
    int Export(const testsupport::PdfFixture& pdf, int start, int end, CMarkup& xml) {
        const std::string pdfPath = m_dir / "in.pdf";
        const std::string xmlPath = m_dir / "out.xml";
        pdf.save(pdfPath);
        std::filesystem::remove(xmlPath);
        const int code =
            ZPDF2TextLineLocal(pdfPath.c_str(), xmlPath.c_str(), start, end, nullptr, 0);
        if (code == 0)
            EXPECT_TRUE(xml.Load(xmlPath));
        return code;
    }
    TempFolder m_dir;
};

TEST_F(TextLineExports, EnglishPagesWithWordsAndGlyphs) {
    testsupport::PdfFixture pdf;
    exporttest::EnglishPages(pdf, 2);
    CMarkup xml;
    ASSERT_EQ(Export(pdf, 0, 0, xml), 0);
    EXPECT_EQ(xml.GetDoc().rfind("<?xml", 0), std::string::npos); // no declaration
    EXPECT_EQ(Attributes(xml, "Pages/Page", "pageNum"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Attributes(xml, "Pages/Page", "OriWidth"),
              (std::vector<std::string>{"595.000", "595.000"}));
    EXPECT_EQ(Attributes(xml, "Pages/Page", "OriHeight"),
              (std::vector<std::string>{"842.000", "842.000"}));
    EXPECT_EQ(Attributes(xml, "Pages/Page/text", "text"),
              (std::vector<std::string>{"Page 1 first line", "Page 1 second line",
                                        "Page 2 first line", "Page 2 second line"}));
    EXPECT_EQ(Attributes(xml, "Pages/Page/text", "count"),
              (std::vector<std::string>{"4", "4", "4", "4"}));
    // The first word, "Page": 4 glyphs, five char elements, the last without text.
    xml.ResetPos();
    ASSERT_TRUE(xml.FindElem("Pages") && xml.IntoElem() && xml.FindElem("Page") && xml.IntoElem() &&
                xml.FindElem("text") && xml.IntoElem());
    ASSERT_TRUE(xml.FindElem("rect"));
    ASSERT_TRUE(xml.FindElem("words") && xml.IntoElem() && xml.FindElem("word"));
    EXPECT_EQ(xml.GetAttrib("text"), "Page");
    EXPECT_EQ(xml.GetAttrib("wordType"), "normal");
    EXPECT_EQ(xml.GetAttribName(0) + xml.GetAttribName(1) + xml.GetAttribName(2) +
                  xml.GetAttribName(3),
              "idtextcountwordType");
    ASSERT_TRUE(xml.IntoElem() && xml.FindElem("rect") && xml.FindElem("fontInfo"));
    EXPECT_EQ(xml.GetAttrib("size"), "12.000");
    ASSERT_TRUE(xml.FindElem("chars"));
    EXPECT_EQ(xml.GetAttrib("count"), "4.000");
    xml.IntoElem();
    std::string chars;
    int charCount = 0;
    while (xml.FindElem("char")) {
        chars += xml.GetAttrib("text") + "|";
        ++charCount;
    }
    EXPECT_EQ(charCount, 5);
    EXPECT_EQ(chars, "P|a|g|e||");
}

// The export that plays its pages to a sink writes the file the plain export writes, byte for
// byte, and the pages the sink builds are those a reader of that file gets: on a paper of
// fifty pages (read ahead on a second thread) and of three (read in turn).
TEST_F(TextLineExports, PagesPlayedAsWrittenAreThoseOfTheFile) {
    for (const int pages : {50, 3}) {
        SCOPED_TRACE(pages);
        const std::string pdfPath = m_dir / "paper.pdf";
        testsupport::PdfFixture::savePaper(pdfPath, pages);
        const std::string plain = m_dir / "plain.xml";
        const std::string played = m_dir / "played.xml";
        ASSERT_EQ(ZPDF2TextLineLocal(pdfPath.c_str(), plain.c_str(), 0, 0, nullptr, 0), 0);
        std::vector<EXTRACT_NS::LayoutPage> built;
        EXTRACT_NS::LayoutPageBuilder builder(
            [&](EXTRACT_NS::LayoutPage&& page, EXTRACT_NS::PageEdges&& edges) {
                EXTRACT_NS::takePageEdges(edges, page);
                built.push_back(std::move(page));
            });
        int code = -1;
        ASSERT_EQ(ZPDF2TextLineLocalWithPages(pdfPath.c_str(), played.c_str(), 0, 0, nullptr, 0,
                                              2000, &code, &builder),
                  0);
        const std::string text = exporttest::ReadBytes(plain);
        EXPECT_EQ(exporttest::ReadBytes(played), text);
        CMarkup doc(text);
        std::vector<EXTRACT_NS::LayoutPage> read;
        ASSERT_TRUE(EXTRACT_NS::readLayoutPages(doc, read, true));
        ASSERT_EQ(built.size(), size_t(pages));
        ASSERT_EQ(read.size(), built.size());
        for (size_t p = 0; p < read.size(); ++p) {
            ASSERT_EQ(built[p].items.size(), read[p].items.size());
            for (size_t i = 0; i < read[p].items.size(); ++i) {
                const auto& a = built[p].items[i];
                const auto& b = read[p].items[i];
                EXPECT_EQ(a.text, b.text);
                EXPECT_EQ(a.rect.yMax, b.rect.yMax);
                ASSERT_EQ(a.words.size(), b.words.size());
                for (size_t w = 0; w < a.words.size(); ++w) {
                    EXPECT_EQ(a.words[w].text, b.words[w].text);
                    EXPECT_EQ(a.words[w].lefts.values(), b.words[w].lefts.values());
                    EXPECT_EQ(a.words[w].fontName.str(), b.words[w].fontName.str());
                }
            }
        }
    }
}

// A book whose pages say they are 14,400,000 points square around an ordinary page's content:
// the layout's work follows what the pages hold, not their box, and the lines are those of the
// same pages at their own size.
TEST_F(TextLineExports, AHugePageBoxGivesTheLinesOfTheSamePagesAtTheirOwnSize) {
    const std::string normal = m_dir / "paper.pdf";
    const std::string huge = m_dir / "huge.pdf";
    testsupport::PdfFixture::savePaper(normal, 12);
    {
        std::ofstream out(huge, std::ios::binary);
        out << testsupport::withMediaBox(exporttest::ReadBytes(normal), "0 0 14400000 14400000");
    }
    std::vector<std::string> lines[2];
    std::vector<std::string> heights[2];
    for (int i = 0; i < 2; ++i) {
        const std::string xmlPath = m_dir / (i == 0 ? "normal.xml" : "huge.xml");
        ASSERT_EQ(
            ZPDF2TextLineLocal((i == 0 ? normal : huge).c_str(), xmlPath.c_str(), 0, 0, nullptr, 0),
            0);
        CMarkup xml;
        ASSERT_TRUE(xml.Load(xmlPath));
        lines[i] = Attributes(xml, "Pages/Page/text", "text");
        heights[i] = Attributes(xml, "Pages/Page", "OriHeight");
    }
    EXPECT_EQ(lines[0].size(), 36u);
    EXPECT_EQ(lines[1], lines[0]);
    EXPECT_EQ(heights[1], std::vector<std::string>(12, "14400000.000"));
}

// Pages whose box lies past what 32-bit page units hold (in hundredths of a point), at either
// corner and on one side: the box is clamped to the largest page the analysis handles, never read
// as size 0, and the pages keep every line of the same paper at its own size.
TEST_F(TextLineExports, APageBoxPastThirtyTwoBitsKeepsThePagesLines) {
    const std::string normal = m_dir / "paper.pdf";
    testsupport::PdfFixture::savePaper(normal, 3);
    const std::string boxes[] = {"0 0 2147483648 2147483648", "-2147483648 -2147483648 595 842",
                                 "0 0 595 100000000000", "-99999999999 0 595 842"};
    std::vector<std::string> expected;
    {
        const std::string xmlPath = m_dir / "normal.xml";
        ASSERT_EQ(ZPDF2TextLineLocal(normal.c_str(), xmlPath.c_str(), 0, 0, nullptr, 0), 0);
        CMarkup xml;
        ASSERT_TRUE(xml.Load(xmlPath));
        expected = Attributes(xml, "Pages/Page/text", "text");
    }
    ASSERT_EQ(expected.size(), 9u);
    for (const std::string& box : boxes) {
        const std::string pdfPath = m_dir / "big.pdf";
        const std::string xmlPath = m_dir / "big.xml";
        {
            std::ofstream out(pdfPath, std::ios::binary | std::ios::trunc);
            out << testsupport::withMediaBox(exporttest::ReadBytes(normal), box);
        }
        ASSERT_EQ(ZPDF2TextLineLocal(pdfPath.c_str(), xmlPath.c_str(), 0, 0, nullptr, 0), 0) << box;
        CMarkup xml;
        ASSERT_TRUE(xml.Load(xmlPath)) << box;
        EXPECT_EQ(Attributes(xml, "Pages/Page/text", "text"), expected) << box;
        // The page has the largest size the layout handles, and each line lies inside it.
        const std::vector<std::string> widths = Attributes(xml, "Pages/Page", "OriWidth");
        const std::vector<std::string> heights = Attributes(xml, "Pages/Page", "OriHeight");
        ASSERT_EQ(widths.size(), 3u) << box;
        const double w = std::stod(widths[0]), h = std::stod(heights[0]);
        EXPECT_GE(w, 595) << box;
        EXPECT_GE(h, 842) << box;
        EXPECT_EQ(std::max(w, h), 14400000.0) << box;
        for (const char* edge : {"xMin", "xMax", "yMin", "yMax"}) {
            const double limit = edge[0] == 'x' ? w : h;
            for (const std::string& v : Attributes(xml, "Pages/Page/text/rect", edge))
                EXPECT_TRUE(std::stod(v) >= 0 && std::stod(v) <= limit) << box << " " << edge << v;
        }
    }
}

TEST_F(TextLineExports, ChineseTextAndAnImagePage) {
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    pdf.text(72, 100, 14, "中文标题");
    pdf.addPage(595, 842);
    pdf.image(100, 200, 200, 150);
    CMarkup xml;
    ASSERT_EQ(Export(pdf, 0, 0, xml), 0);
    EXPECT_EQ(Attributes(xml, "Pages/Page/text", "text"), (std::vector<std::string>{"中文标题"}));
    EXPECT_EQ(Attributes(xml, "Pages/Page/image/rect", "xMin"),
              (std::vector<std::string>{"100.000"}));
    EXPECT_EQ(Attributes(xml, "Pages/Page/image/rect", "yMax"),
              (std::vector<std::string>{"350.000"}));
}

// Chinese text with Latin words, set in one CJK font whose space is about 0.3 em (narrower than
// the 0.4 em the gap rules ask for between Chinese and Latin words). A blank the document writes
// stays; where it writes none (runs that touch, a letter-spaced Chinese line) none is added.
TEST_F(TextLineExports, BlanksTheDocumentWritesBesideLatinWordsStay) {
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    const std::vector<std::string> written = {
        "本文使用 Transformer 模型进行实验", "在 GPU 上训练 BERT 和 GPT 模型",
        "见图 3 和表 2，共 12 组", "本文使用Transformer模型进行实验"};
    double y = 100;
    for (const std::string& line : written) {
        pdf.text(72, y, 12, line);
        y += 30;
    }
    // Latin runs in their own font, touching the Chinese around them.
    pdf.text(72, y, 12, "使用");
    pdf.text(96, y, 12, "BERT"); // Helvetica: 0.667 + 0.667 + 0.722 + 0.611 em
    pdf.text(96 + 2.667 * 12, y, 12, "模型");
    // A letter-spaced heading: every ideograph on its own, 0.3 em apart.
    for (int i = 0; i < 4; ++i)
        pdf.text(72 + i * 1.3 * 16, y + 40, 16,
                 std::vector<std::string>{"研", "究", "方", "法"}[i]);
    CMarkup xml;
    ASSERT_EQ(Export(pdf, 0, 0, xml), 0);
    std::vector<std::string> expected = written;
    expected.push_back("使用BERT模型");
    expected.push_back("研究方法");
    EXPECT_EQ(Attributes(xml, "Pages/Page/text", "text"), expected);
}

// Accents drawn as glyphs of their own, as TeX draws them (before or after the letter, raised
// over capitals, under it for a cedilla or an ogonek, in another font than the letter): every
// shape's line reads with each mark composed with its letter, and the composed letter is one
// character of its word.
TEST_F(TextLineExports, AccentsDrawnApartReadComposedWithTheirLetters) {
    const std::string pdfPath = m_dir / "accents.pdf";
    const std::string xmlPath = m_dir / "accents.xml";
    std::ofstream(pdfPath, std::ios::binary) << testsupport::accentShapesPdf();
    ASSERT_EQ(ZPDF2TextLineLocal(pdfPath.c_str(), xmlPath.c_str(), 0, 0, nullptr, 0), 0);
    CMarkup xml;
    ASSERT_TRUE(xml.Load(xmlPath));
    std::vector<std::string> expected;
    for (const testsupport::AccentShape& shape : testsupport::accentShapes())
        expected.push_back(shape.text);
    EXPECT_EQ(Attributes(xml, "Pages/Page/text", "text"), expected);
    const std::vector<std::string> chars = Attributes(xml, "Pages/Page/text/words/word/chars/char", "text");
    ASSERT_GE(chars.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(chars.begin(), chars.begin() + 7),
              (std::vector<std::string>{"G", "é", "r", "a", "r", "d", ""}));
}

TEST_F(TextLineExports, PageRangesAreNormalised) {
    testsupport::PdfFixture pdf;
    exporttest::EnglishPages(pdf, 3);
    const struct {
        int start, end;
        std::vector<std::string> pages;
    } cases[] = {
        {0, 0, {"1", "2", "3"}}, {5, 99, {"1", "2", "3"}}, {-1, -1, {"1", "2", "3"}},
        {2, 2, {"2"}},           {2, 0, {"2", "3"}},       {3, 2, {}},
    };
    for (const auto& c : cases) {
        CMarkup xml;
        ASSERT_EQ(Export(pdf, c.start, c.end, xml), 0) << c.start << "/" << c.end;
        EXPECT_EQ(Attributes(xml, "Pages/Page", "pageNum"), c.pages) << c.start << "/" << c.end;
        EXPECT_EQ(Attributes(xml, "Pages", "pageNum").size(), 1u); // "Pages" even when empty
    }
}

TEST_F(TextLineExports, ScannedDocumentsByExport) {
    testsupport::PdfFixture pdf;
    exporttest::ScannedPages(pdf);
    const std::string pdfPath = m_dir / "scan.pdf";
    const std::string out = m_dir / "scan.xml";
    pdf.save(pdfPath);
    // The file export keeps a scanned document's lines; the handle forms refuse it.
    ASSERT_EQ(ZPDF2TextLineLocal(pdfPath.c_str(), out.c_str(), 0, 0, nullptr, 0), 0);
    CMarkup xml;
    ASSERT_TRUE(xml.Load(out));
    EXPECT_EQ(Attributes(xml, "Pages/Page", "pageNum").size(), 2u);
    std::filesystem::remove(out);
    void* doc = docora_4(pdfPath.c_str());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(ZPDF2TextLineWithFileHandle2(doc, out.c_str(), 0, 0, 0), -2);
    EXPECT_FALSE(Exists(out));
    CMarkup into;
    EXPECT_EQ(ZPDF2TextLineWithFileHandle(doc, &into, 0, 0, 0), -2);
    EXPECT_FALSE(into.IsWellFormed());
    EXPECT_EQ(ZPDF2TextLineWithFileHandle(doc, nullptr, 0, 0, 0), -1);
    EXPECT_EQ(docora_9(doc), 2); // the caller's document stays open
    docora_7(doc);
}

TEST_F(TextLineExports, HandleFormAddsPagesAfterTheCurrentElement) {
    testsupport::PdfFixture pdf;
    exporttest::EnglishPages(pdf, 1);
    const std::string pdfPath = m_dir / "in.pdf";
    pdf.save(pdfPath);
    void* doc = docora_4(pdfPath.c_str());
    ASSERT_NE(doc, nullptr);
    CMarkup xml;
    xml.AddElem("Root");
    xml.IntoElem();
    xml.AddElem("Before");
    ASSERT_EQ(ZPDF2TextLineWithFileHandle(doc, &xml, 1, 1, 0), 0);
    EXPECT_EQ(xml.GetTagName(), "Pages");
    xml.AddElem("After");
    xml.ResetPos();
    xml.FindElem("Root");
    xml.IntoElem();
    std::string order;
    while (xml.FindElem())
        order += xml.GetTagName() + " ";
    EXPECT_EQ(order, "Before Pages After ");
    EXPECT_EQ(Attributes(xml, "Root/Pages/Page/text", "text").size(), 2u);
    docora_7(doc);
}

TEST_F(TextLineExports, FailuresLeaveNoFile) {
    testsupport::PdfFixture pdf;
    exporttest::EnglishPages(pdf, 1);
    const std::string pdfPath = m_dir / "in.pdf";
    pdf.save(pdfPath);
    const std::string out = m_dir / "out.xml";
    EXPECT_EQ(ZPDF2TextLineLocal((m_dir / "missing.pdf").c_str(), out.c_str(), 0, 0, nullptr, 0),
              -1);
    EXPECT_FALSE(Exists(out));
    const std::string noFolder = m_dir / "no/such/folder/out.xml";
    EXPECT_EQ(ZPDF2TextLineLocal(pdfPath.c_str(), noFolder.c_str(), 0, 0, nullptr, 0), -1);
    EXPECT_FALSE(Exists(noFolder));
    EXPECT_EQ(ZPDF2TextLineLocal(nullptr, out.c_str(), 0, 0, nullptr, 0), -1);
    EXPECT_EQ(ZPDF2TextLineLocal(pdfPath.c_str(), nullptr, 0, 0, nullptr, 0), -1);
}

TEST_F(TextLineExports, FormulaSwitchStaysOn) {
    testsupport::PdfFixture pdf;
    exporttest::EnglishPages(pdf, 1);
    const std::string pdfPath = m_dir / "in.pdf";
    const std::string out = m_dir / "out.xml";
    pdf.save(pdfPath);
    ASSERT_FALSE(g_formulaFlag);
    ASSERT_EQ(ZPDF2TextLineLocal(pdfPath.c_str(), out.c_str(), 0, 0, nullptr, 0), 0);
    EXPECT_FALSE(g_formulaFlag);
    ASSERT_EQ(ZPDF2TextLineLocal(pdfPath.c_str(), out.c_str(), 0, 0, nullptr, 1), 0);
    EXPECT_TRUE(g_formulaFlag);
    ASSERT_EQ(ZPDF2TextLineLocal(pdfPath.c_str(), out.c_str(), 0, 0, nullptr, 0), 0);
    EXPECT_TRUE(g_formulaFlag);
}

// The text-line XML of a document under a memory and time limit, in a child process; exits 0
// when it holds exactly `expected` pages numbered from 1.
[[noreturn]] void ExportUnderLimits(const std::string& folder, const std::string& pdfPath,
                                    int expected) {
    // The time limit only catches an export that would never end: far above any machine's need.
    testsupport::limitThisProcess(size_t(1) << 30, 120);
    const std::string xmlPath = folder + "/out.xml";
    CMarkup xml;
    bool ok = ZPDF2TextLineLocal(pdfPath.c_str(), xmlPath.c_str(), 0, 0, nullptr, 0) == 0 &&
              xml.Load(xmlPath);
    std::vector<std::string> numbers;
    for (int page = 1; page <= expected; ++page)
        numbers.push_back(std::to_string(page));
    ok = ok && Attributes(xml, "Pages/Page", "pageNum") == numbers;
    std::filesystem::remove_all(folder); // the child's own folder
    std::exit(ok ? 0 : 1);
}

// A page tree root claiming far more pages than it holds once kept the export busy for minutes
// on missing pages; the pages that exist are exported as usual.
TEST(TextLineExportsBadInput, AClaimedPageCountBeyondThePageTree) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder dir;
    const std::string paper = dir / "paper.pdf";
    testsupport::PdfFixture::savePaper(paper, 7);
    for (long long claim : {100000000LL, 2147483647LL}) {
        SCOPED_TRACE(claim);
        const std::string lying = dir / ("claims-" + std::to_string(claim) + ".pdf");
        testsupport::copyWithPageCount(paper, lying, claim);
        EXPECT_EXIT(ExportUnderLimits(dir.path(), lying, 7), testing::ExitedWithCode(0), "");
    }
}

// The text-line XML of one page under a memory and time limit, in a child process; exits 0 when
// the page holds exactly the text lines and as many pictures as expected, and, with logged,
// the engine's log says that.
[[noreturn]] void ExportPageUnderLimits(const std::string& folder, const std::string& pdfPath,
                                        const std::vector<std::string>& lines, size_t pictures,
                                        const char* logged = nullptr) {
    testsupport::limitThisProcess(size_t(1) << 30, 120);
    const std::string logPath = folder + "/engine.log";
    if (logged)
        docora_344(logPath.c_str(), 3);
    const std::string xmlPath = folder + "/out.xml";
    CMarkup xml;
    bool ok = ZPDF2TextLineLocal(pdfPath.c_str(), xmlPath.c_str(), 0, 0, nullptr, 0) == 0 &&
              xml.Load(xmlPath);
    const std::vector<std::string> found = Attributes(xml, "Pages/Page/text", "text");
    const size_t images = Attributes(xml, "Pages/Page/image/rect", "xMin").size();
    ok = ok && found == lines && images == pictures;
    if (!ok)
        std::fprintf(stderr, "%zu lines (%s ...), %zu pictures\n", found.size(),
                     found.empty() ? "" : found[0].c_str(), images);
    if (logged && exporttest::ReadBytes(logPath).find(logged) == std::string::npos) {
        std::fprintf(stderr, "the engine's log does not say \"%s\":\n%s\n", logged,
                     exporttest::ReadBytes(logPath).c_str());
        ok = false;
    }
    std::filesystem::remove_all(folder);
    std::exit(ok ? 0 : 1);
}

// A JPEG 2000 picture that cannot be decoded (one whose header claims 16384 x 16384 pixels, in
// its dictionary or only in its codestream or jp2 header, once decoded whole before it was
// refused; one whose data fails) once took its page's text with it. The page keeps its line and
// its other picture, and the left-out picture's place; a large one is refused before it is
// decoded, also behind 300 padding boxes (decoding it first failed only for want of memory).
TEST(TextLineExportsBadInput, APictureThatCannotBeDecodedLeavesItsPageWhole) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder dir;
    for (const auto& c : testsupport::kUndecodableJpx) {
        SCOPED_TRACE(c.name);
        const std::string pdfPath = dir / "jpx.pdf";
        {
            std::ofstream out(pdfPath, std::ios::binary | std::ios::trunc);
            out << c.bytes();
        }
        EXPECT_EXIT(ExportPageUnderLimits(dir.path(), pdfPath,
                                          {"A page of text above two pictures"}, 2,
                                          c.side > 8192 ? "too large to decode" : nullptr),
                    testing::ExitedWithCode(0), "");
    }
}

// The exports of one page, in a child process whose engine fails every allocation of a megabyte
// or more; exits 0 when each export returned its expected code.
[[noreturn]] void ExportWithFailingAllocations(const std::string& folder,
                                               const std::string& pdfPath, int textCode,
                                               int readingCode) {
    setenv("DOCORA_FAIL_ALLOCATIONS_FROM", "1048576", 1);
    const std::string out = folder + "/out.xml";
    const struct {
        const char* name;
        int code, expected;
    } exports[] = {
        {"text lines", ZPDF2TextLineLocal(pdfPath.c_str(), out.c_str(), 0, 0, nullptr, 0),
         textCode},
        {"sections", ZPDF2Section(pdfPath.c_str(), out.c_str(), 0, 0, 0), textCode},
        {"plain text", ZPDF2TEXT(pdfPath.c_str(), out.c_str(), 0, 0, 0), textCode},
        {"reading aids", ZPDF2AuxiliaryReadingXml(pdfPath.c_str(), out.c_str(), 127, 0, 0, 0, 0),
         readingCode},
    };
    bool ok = true;
    for (const auto& e : exports)
        if (e.code != e.expected) {
            std::fprintf(stderr, "%s: %d, not %d\n", e.name, e.code, e.expected);
            ok = false;
        }
    std::filesystem::remove_all(folder);
    std::exit(ok ? 0 : 1);
}

// The engine running out of memory as it reads a page's picture went on without the picture,
// and the exports wrote the page as if whole. They fail; the same page with a small picture, under
// the same failing allocations, is exported as usual.
TEST(TextLineExportsBadInput, APageTheEngineRunsOutOfMemoryOnFailsTheExport) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder dir;
    const struct {
        int side;
        int textCode, readingCode;
    } cases[] = {{64, 0, 0}, {1200, -1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        const std::string pdfPath = dir / "picture.pdf";
        {
            std::ofstream out(pdfPath, std::ios::binary | std::ios::trunc);
            out << testsupport::wholeGreyPicturePdf(c.side);
        }
        EXPECT_EXIT(ExportWithFailingAllocations(dir.path(), pdfPath, c.textCode, c.readingCode),
                    testing::ExitedWithCode(0), "");
    }
}

// A plot of a few rules and curves placed as a form thousands of times over a page of text: the
// reading order weighed every pair of the rules those places make (minutes, gigabytes, and an
// uncaught failed allocation under a memory limit). The page is exported within the limits, its
// text whole; so is a page of rules alone placed so often that the page is simplified as it is
// loaded.
TEST(TextLineExportsBadInput, AFigurePlacedThousandsOfTimes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder dir;
    const struct {
        int placements;
        double scale;
        bool curves;
    } cases[] = {{6000, 1.5, true}, {3000, 60.0, true}, {8000, 2.0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.placements << (c.curves ? " plots" : " rules"));
        const std::string pdf = dir / "plots.pdf";
        {
            std::ofstream out(pdf, std::ios::binary | std::ios::trunc);
            out << testsupport::repeatedFormPdf(c.placements, c.scale, c.curves);
        }
        EXPECT_EXIT(ExportPageUnderLimits(dir.path(), pdf,
                                          {"A plot placed many times", "over a page of a few lines",
                                           "whose text stays", "whatever the plot costs"},
                                          0),
                    testing::ExitedWithCode(0), "");
    }
}

// The text-line XML of one page under a memory and time limit, in a child process; exits 0 when
// every line label of placedOverTextPdf's columns ("Column one line 1" to "Column two line 28")
// stands in a text line of the page.
[[noreturn]] void ExportKeepsTheColumnsUnderLimits(const std::string& folder,
                                                   const std::string& pdfPath) {
    testsupport::limitThisProcess(size_t(1) << 30, 120);
    const std::string xmlPath = folder + "/out.xml";
    bool ok = ZPDF2TextLineLocal(pdfPath.c_str(), xmlPath.c_str(), 0, 0, nullptr, 0) == 0;
    const std::string xml = ok ? exporttest::ReadBytes(xmlPath) : std::string();
    for (const char* column : {"one", "two"})
        for (int line = 1; line <= 28 && ok; ++line) {
            const std::string label =
                std::string("Column ") + column + " line " + std::to_string(line) + " ";
            ok = xml.find(label) != std::string::npos;
            if (!ok)
                std::fprintf(stderr, "no text line holds \"%s\"\n", label.c_str());
        }
    std::filesystem::remove_all(folder);
    std::exit(ok ? 0 : 1);
}

// A short text (a form of one line) or a picture placed tens of thousands of times over a
// journal page: each place stays an element of its own past the bound of paired elements, and
// the layout then asked every line of the page for each small line, and every base for each
// block (the text placed 300,000 times took minutes). Each column line of the page is still
// read, within the limits, also in a page box that puts the text past 999 points down.
TEST(TextLineExportsBadInput, TextOrAPicturePlacedThousandsOfTimesOverAPageOfText) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder dir;
    const struct {
        testsupport::Placed what;
        int placements;
        double size;
        const char* box; // null: A4
    } cases[] = {{testsupport::Placed::Text, 300000, 6.0, nullptr},
                 {testsupport::Placed::TurnedPicture, 30000, 60.0, nullptr},
                 {testsupport::Placed::Picture, 3000, 2.0, nullptr},
                 {testsupport::Placed::Text, 50000, 6.0, "0 0 1200 1600"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.what) << " x " << c.placements);
        const std::string pdf = dir / "placed.pdf";
        {
            std::ofstream out(pdf, std::ios::binary | std::ios::trunc);
            const std::string bytes = testsupport::placedOverTextPdf(c.what, c.placements, c.size);
            out << (c.box != nullptr ? testsupport::withMediaBox(bytes, c.box) : bytes);
        }
        EXPECT_EXIT(ExportKeepsTheColumnsUnderLimits(dir.path(), pdf), testing::ExitedWithCode(0),
                    "");
    }
}

// The journal page with a short text placed 3,000 times below its columns, in page boxes that
// put most of it past 999 points down (or far past): its lines are those of the page on A4, in
// the same order. Every block of the layout reached back to 999 from past it, so that all such
// blocks overlapped: their lines were not joined side by side, bases went to blocks that did
// not hold them, and each base was weighed against thousands of blocks.
TEST_F(TextLineExports, APageOver999PointsReadsAsTheSamePageOnA4) {
    const std::string a4 = testsupport::placedOverTextPdf(testsupport::Placed::Text, 3000, 6.0);
    std::vector<std::string> expected[2];
    for (const char* box : {"0 0 595 842", "0 0 595 1600", "0 0 1200 1600", "0 0 50000 50000"}) {
        SCOPED_TRACE(box);
        const std::string pdfPath = m_dir / "page.pdf";
        const std::string xmlPath = m_dir / "page.xml";
        {
            std::ofstream out(pdfPath, std::ios::binary | std::ios::trunc);
            out << testsupport::withMediaBox(a4, box);
        }
        ASSERT_EQ(ZPDF2TextLineLocal(pdfPath.c_str(), xmlPath.c_str(), 0, 0, nullptr, 0), 0);
        CMarkup xml;
        ASSERT_TRUE(xml.Load(xmlPath));
        const std::vector<std::string> lines[2] = {Attributes(xml, "Pages/Page/text", "text"),
                                                   Attributes(xml, "Pages/Page/text", "count")};
        if (expected[0].empty()) {
            ASSERT_GT(lines[0].size(), 30u);
            expected[0] = lines[0];
            expected[1] = lines[1];
            continue;
        }
        EXPECT_EQ(lines[0], expected[0]);
        EXPECT_EQ(lines[1], expected[1]);
    }
}

// One shading clipped to a square placed thousands of times over a page of text: each
// placement was painted into a picture of its own and kept (1.7 GB at 5,000 placements of 300
// points; at 15,000 the export failed with no text). The page is exported within the limits,
// its line whole, its pictures the few the layout keeps of many alike (none of 20 points). An
// extended shading drawn without a clip covers the whole plane: painting it failed the page,
// which lost its text; it is left out.
TEST(TextLineExportsBadInput, AShadingPlacedThousandsOfTimes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder dir;
    const struct {
        int placements, side;
        size_t pictures;
    } cases[] = {{5000, 300, 128}, {15000, 300, 128}, {20000, 20, 0}, {1, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.placements << " x " << c.side);
        const std::string pdf = dir / "shadings.pdf";
        {
            std::ofstream out(pdf, std::ios::binary | std::ios::trunc);
            out << testsupport::repeatedShadingPdf(c.placements, c.side);
        }
        EXPECT_EXIT(ExportPageUnderLimits(dir.path(), pdf, {"Shaded tiles under a line of text"},
                                          c.pictures),
                    testing::ExitedWithCode(0), "");
    }
}

// Counts of engine entries in the engine's call record ("<entry> <arguments> -> <result>").
std::map<std::string, int> EntryCounts(const std::string& trace) {
    std::map<std::string, int> counts;
    std::stringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
        ++counts[line.substr(0, line.find_first_of(" -"))];
    return counts;
}

TEST_F(TextLineExports, EngineStartsAndDocumentsAreBalancedOnEveryPath) {
    testsupport::PdfFixture pdf;
    exporttest::EnglishPages(pdf, 2);
    const std::string pdfPath = m_dir / "in.pdf";
    const std::string out = m_dir / "out.xml";
    const std::string missing = m_dir / "missing.pdf";
    const std::string trace = m_dir / "trace.txt";
    pdf.save(pdfPath);
    docora_204(); // the host's own start, as runnel does
    void* doc = docora_4(pdfPath.c_str());
    ASSERT_NE(doc, nullptr);
    exporttest::ScopedTmpDir tmp(m_dir.path()); // for ZPDF2Section's log
    setenv("DOCORA_TRACE", trace.c_str(), 1);
    EXPECT_EQ(IsTranslationAllowed(pdfPath.c_str(), 2000, 0, 0), 0);
    EXPECT_EQ(IsTranslationAllowed(missing.c_str(), 2000, 0, 0), 3);
    EXPECT_EQ(ZPDF2TextLineLocal(pdfPath.c_str(), out.c_str(), 0, 0, u"/no/maps", 0), 0);
    EXPECT_EQ(ZPDF2TextLineLocal(missing.c_str(), out.c_str(), 0, 0, nullptr, 0), -1);
    EXPECT_EQ(ZPDF2Section(pdfPath.c_str(), out.c_str(), 0, 0, 0), 0);
    EXPECT_EQ(ZPDF2Section(missing.c_str(), out.c_str(), 0, 0, 0), -1);
    EXPECT_EQ(ZPDF2TEXT(pdfPath.c_str(), out.c_str(), 0, 0, 0), 0);
    unsetenv("DOCORA_TRACE");
    std::map<std::string, int> counts = EntryCounts(exporttest::ReadBytes(trace));
    EXPECT_EQ(counts["204"], 6);
    EXPECT_EQ(counts["125"], 6);
    EXPECT_EQ(counts["4"], 7);
    EXPECT_EQ(counts["7"], 4);   // the four documents that opened
    EXPECT_EQ(counts["361"], 1); // the repaired character maps of the one call that gave them
    // The host goes on rendering with its engine.
    int w = 0, h = 0, stride = 0;
    unsigned char* pixels = docora_360(doc, 2, 50, 72, 0, &w, &h, &stride);
    EXPECT_NE(pixels, nullptr);
    EXPECT_GT(w, 0);
    docora_365(0, pixels);
    docora_7(doc);
    docora_125();
}

} // namespace
