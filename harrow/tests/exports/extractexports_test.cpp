// The extraction exports through the shared library, with tessel's own extraction export in the
// same process: each library answers with its own build of the extractor.
#include "extract/extractexports.h"
#include "harrow.h"
#include "markup.h"
#include "pdffixture.h"
#include "streamedcheck.h"
#include "tempfolder.h"
#include "textlinexml.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TempFolder : testsupport::TempFolder {
    TempFolder() : testsupport::TempFolder("harrow-extract-") {}
};

// Tags of the children of the first top-level Extract, in order; empty without Extract.
std::vector<std::string> ExtractSections(CMarkup& doc, int* extractCount = nullptr) {
    std::vector<std::string> tags;
    doc.ResetPos();
    int count = 0;
    while (doc.FindElem("Extract")) {
        if (count++ > 0)
            continue;
        doc.IntoElem();
        while (doc.FindElem())
            tags.push_back(doc.GetTagName());
        doc.OutOfElem();
    }
    if (extractCount)
        *extractCount = count;
    return tags;
}

const std::vector<std::string> kEmptyForm47 = {"Title", "Authors", "Abstract", "KeyWords",
                                               "Catalogs"};

// Twelve Chinese body lines: Chinese by the language test, but no paper marks.
testsupport::TextLineXml ChineseNotes() {
    testsupport::TextLineXml x;
    x.page(1);
    for (int i = 0; i < 12; ++i)
        x.text("会议纪要第" + std::to_string(i + 1) + "条内容记录",
               {72, 100.0 + 20 * i, 400, 112.0 + 20 * i});
    return x;
}

// The same body under a journal's document code: a Chinese periodical article.
testsupport::TextLineXml ChineseArticle() {
    testsupport::TextLineXml x;
    x.page(1).text("中图分类号：TP391 文献标识码：A", {72, 50, 400, 60});
    for (int i = 0; i < 12; ++i)
        x.text("正文第" + std::to_string(i + 1) + "行研究数据与分析结果",
               {72, 100.0 + 20 * i, 400, 112.0 + 20 * i});
    return x;
}

testsupport::TextLineXml EnglishArticle() {
    testsupport::TextLineXml x;
    x.page(1);
    for (int i = 0; i < 12; ++i)
        x.text("Body line " + std::to_string(i + 1) + " of the study",
               {72, 100.0 + 20 * i, 400, 112.0 + 20 * i});
    return x;
}

TEST(HarrowExtractExports, EmptyDocumentGivesThePlaceholderFormOnce) {
    CMarkup empty, result;
    EXPECT_EQ(HarrowAuxReadingInfos2(&empty, &result, 47), -1);
    EXPECT_EQ(HarrowAuxReadingInfos2(&empty, &result, 47), -1);
    int extracts = 0;
    EXPECT_EQ(ExtractSections(result, &extracts), kEmptyForm47);
    EXPECT_EQ(extracts, 1);
    EXPECT_EQ(HarrowAuxReadingInfos2(nullptr, &result, 47), -1);
    EXPECT_EQ(HarrowAuxReadingInfos2(&empty, nullptr, 47), -1);
}

TEST(HarrowExtractExports, ClassifiedDocumentsGiveTheRequestedSectionsOnly) {
    CMarkup notes = ChineseNotes().document();
    CMarkup article = ChineseArticle().document();
    CMarkup result;
    EXPECT_EQ(HarrowAuxReadingInfos2(&notes, &result, 47), -2);
    EXPECT_EQ(ExtractSections(result), kEmptyForm47);
    // A paper: the sections of the requested bits (the keywords the anchors complete bring their
    // occurrences along), and 0.
    EXPECT_EQ(HarrowAuxReadingInfos2(&article, &result, 1 | 8), 0);
    int extracts = 0;
    EXPECT_EQ(ExtractSections(result, &extracts),
              (std::vector<std::string>{"Title", "KeyWords", "InnerKeyWords"}));
    EXPECT_EQ(extracts, 1);
}

// Pages of English body lines under the given numbers.
testsupport::TextLineXml NumberedEnglishPages(std::initializer_list<int> numbers) {
    testsupport::TextLineXml x;
    for (int p : numbers)
        x.page(p).text("Page " + std::to_string(p) + " of the English study", {72, 100, 400, 112});
    return x;
}

// Pages of English body lines (more than 50 read as a dissertation and are not extracted).
testsupport::TextLineXml EnglishPages(int pages) {
    testsupport::TextLineXml x;
    for (int p = 1; p <= pages; ++p)
        x.page(p).text("Page " + std::to_string(p) + " of the English study", {72, 100, 400, 112});
    return x;
}

// The article followed by pages of plain Chinese text, numbered past where the type test stops.
testsupport::TextLineXml LongChineseArticle() {
    testsupport::TextLineXml x = ChineseArticle();
    for (int p = 2; p <= 60; ++p)
        x.page(p).text("第" + std::to_string(p) + "页正文研究内容", {72, 100, 400, 112});
    return x;
}

// The Chinese article's first page followed by pages of Chinese text under the given numbers.
testsupport::TextLineXml NumberedChinesePages(std::initializer_list<int> numbers) {
    testsupport::TextLineXml x = ChineseArticle();
    for (int p : numbers)
        if (p > 1)
            x.page(p).text("第" + std::to_string(p) + "页正文研究内容", {72, 100, 400, 112});
    return x;
}

// Chinese notes over pages: past page 50 the type test takes them for a dissertation.
testsupport::TextLineXml ChineseNotePages(int pages) {
    testsupport::TextLineXml x = ChineseNotes();
    for (int p = 2; p <= pages; ++p)
        x.page(p).text("第" + std::to_string(p) + "页会议记录内容", {72, 100, 400, 112});
    return x;
}

// The file form classifies from the file read a page at a time: every outcome is the one the
// loaded document gives, byte for byte.
TEST(HarrowExtractExports, FileFormGivesWhatTheLoadedDocumentGives) {
    TempFolder dir;
    const struct {
        const char* name;
        std::string text; // empty: no file
    } cases[] = {
        {"article", ChineseArticle().document().GetDoc()},
        {"long-article", LongChineseArticle().document().GetDoc()},
        {"notes", ChineseNotes().document().GetDoc()},
        {"notes-50", ChineseNotePages(50).document().GetDoc()},
        {"notes-51", ChineseNotePages(51).document().GetDoc()},
        {"english-short", EnglishArticle().document().GetDoc()},
        {"english-50", EnglishPages(50).document().GetDoc()},
        {"english-51", EnglishPages(51).document().GetDoc()},
        {"english-numbered-past-50", NumberedEnglishPages({1, 2, 3, 70, 71}).document().GetDoc()},
        {"chinese-numbered-past-10", NumberedChinesePages({1, 2, 12, 13, 55, 56}).document().GetDoc()},
        {"broken", "<Pages><Page pageNum=\"1\">"},
        {"other-top", "<Other><Page pageNum=\"1\"/></Other>"},
        {"empty-pages", "<Pages />"},
        {"missing", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        if (!c.text.empty()) {
            std::FILE* f = std::fopen(path.c_str(), "w");
            std::fputs(c.text.c_str(), f);
            std::fclose(f);
        }
        CMarkup expected;
        expectStreamedMatchesLoaded(path, expected);
    }
    // A page malformed inside, or the file cut off, past the pages the classification reads is
    // never read there: the result is still the loaded document's, and so is the code of a
    // paper, which loads the whole file; another document keeps the code its first pages give.
    const struct {
        const char* name;
        testsupport::TextLineXml pages;
        bool cut; // else broken inside
        int code;
    } lateBreaks[] = {
        {"late-break-paper", LongChineseArticle(), false, -1},
        {"late-break-english", EnglishPages(60), false, -2},
        {"cut-off-paper", LongChineseArticle(), true, -1},
        {"cut-off-english", EnglishPages(60), true, -2},
    };
    for (const auto& c : lateBreaks) {
        SCOPED_TRACE(c.name);
        std::string text = c.pages.document().GetDoc();
        const size_t page55 = text.find("pageNum=\"55\"");
        ASSERT_NE(page55, std::string::npos);
        if (c.cut)
            text.resize(text.find('>', page55) + 1);
        else
            text.insert(text.find('>', page55) + 1, "<Broken>");
        const std::string path = dir / c.name;
        std::FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
        CMarkup loaded, expected, result;
        EXPECT_FALSE(loaded.Load(path));
        HarrowAuxReadingInfos2(&loaded, &expected, 47);
        EXPECT_EQ(HarrowAuxReadingInfosFromFile(path.c_str(), &result, 47), c.code);
        EXPECT_EQ(result.GetDoc(), expected.GetDoc());
    }
    CMarkup result;
    EXPECT_EQ(HarrowAuxReadingInfosFromFile(nullptr, &result, 47), -1);
    EXPECT_EQ(HarrowAuxReadingInfosFromFile((dir / "missing").c_str(), nullptr, 47), -1);
}

TEST(HarrowExtractExports, PathFormSavesEveryOutcomeAndReportsFailedSaves) {
    TempFolder dir;
    const std::string article = dir / "文章.xml";
    const std::string out = dir / "结果.xml";
    ASSERT_TRUE(ChineseArticle().save(article));
    EXPECT_EQ(HarrowAuxReadingInfos(article, out, 47), 0);
    CMarkup saved;
    ASSERT_TRUE(saved.Load(out));
    EXPECT_EQ(ExtractSections(saved), (std::vector<std::string>{"Title", "Authors", "Abstract",
                                                                "KeyWords", "InnerKeyWords",
                                                                "Catalogs"}));

    const std::string notes = dir / "notes.xml";
    ASSERT_TRUE(ChineseNotes().save(notes));
    fs::remove(out);
    EXPECT_EQ(HarrowAuxReadingInfos(notes, out, 2), -2);
    ASSERT_TRUE(saved.Load(out));
    EXPECT_EQ(ExtractSections(saved), (std::vector<std::string>{"Authors"}));

    const std::string broken = dir / "broken.xml";
    std::FILE* f = std::fopen(broken.c_str(), "w");
    std::fputs("<Pages><Page>", f);
    std::fclose(f);
    fs::remove(out);
    EXPECT_EQ(HarrowAuxReadingInfos(broken, out, 47), -1);
    EXPECT_EQ(HarrowAuxReadingInfos(dir / "missing.xml", out, 47), -1);
    EXPECT_FALSE(fs::exists(out));
    // Callers take 0 for "file written": a save that fails is -1.
    EXPECT_EQ(HarrowAuxReadingInfos(article, dir / "no-folder/out.xml", 47), -1);
}

TEST(HarrowExtractExports, ExtractionTestAcceptsChinesePapersOnly) {
    TempFolder dir;
    CMarkup article = ChineseArticle().document();
    CMarkup notes = ChineseNotes().document();
    CMarkup english = EnglishArticle().document();
    CMarkup empty;
    EXPECT_TRUE(IsExtractAuxReadingAllowed2(&article));
    EXPECT_FALSE(IsExtractAuxReadingAllowed2(&notes));
    EXPECT_FALSE(IsExtractAuxReadingAllowed2(&english));
    EXPECT_FALSE(IsExtractAuxReadingAllowed2(&empty));
    EXPECT_FALSE(IsExtractAuxReadingAllowed2(nullptr));
    const std::string path = dir / "article.xml";
    ASSERT_TRUE(ChineseArticle().save(path));
    EXPECT_TRUE(IsExtractAuxReadingAllowed(path.c_str()));
    EXPECT_FALSE(IsExtractAuxReadingAllowed((dir / "missing.xml").c_str()));
    EXPECT_FALSE(IsExtractAuxReadingAllowed(nullptr));
}

// One process with both libraries, as runnel has them: tessel's export gives no `Extract` for a
// Chinese document that is not a paper, harrow's writes its empty-section form.
TEST(HarrowExtractExports, BothLibrariesKeepTheirOwnBuilds) {
    TempFolder dir;
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    for (int i = 0; i < 12; ++i)
        pdf.text(72, 100 + 20 * i, 10.5, "会议纪要第" + std::to_string(i + 1) + "条内容记录");
    const std::string pdfPath = dir / "纪要.pdf";
    pdf.save(pdfPath);
    const std::string tesselOut = dir / "tessel.xml";
    testing::internal::CaptureStdout();
    EXPECT_EQ(ZPDF2AuxiliaryReadingXml(pdfPath.c_str(), tesselOut.c_str(), 47, 0, 0, 0, 0), -2);
    const std::string lines = dir / "lines.xml";
    ASSERT_EQ(ZPDF2TextLineLocal(pdfPath.c_str(), lines.c_str(), 0, 0, nullptr, 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    CMarkup tesselResult;
    tesselResult.Load(tesselOut);
    EXPECT_TRUE(ExtractSections(tesselResult).empty());
    tesselResult.ResetPos();
    EXPECT_FALSE(tesselResult.FindElem("Extract"));

    CMarkup textLines, result;
    ASSERT_TRUE(textLines.Load(lines));
    EXPECT_EQ(HarrowAuxReadingInfos2(&textLines, &result, 47), -2);
    EXPECT_EQ(ExtractSections(result), kEmptyForm47);
}

} // namespace
