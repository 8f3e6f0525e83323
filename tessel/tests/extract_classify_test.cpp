// Language and paper-kind classification, page size and abstract heads on generated text-line
// XML.
#include "extract/classify.h"
#include "extract/harrow.h"
#include "extract/layoutaccess.h"
#include "textlinexml.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace EXTRACT_NS;
using testsupport::TextLineXml;
using testsupport::TlRect;

namespace {

// Body lines below the head of a page, each starting with an ideograph.
void addBody(TextLineXml& x, int lines, double top = 200) {
    // Lines stand 14 apart and are 10.5 tall: with the default top, 12 of them run from y 200 to
    // 364.5, which leaves room above for a head line and below for a footer.
    for (int i = 0; i < lines; ++i)
        x.text("研究方法与结果分析第" + std::to_string(i) + "段",
               {72, top + 14 * i, 520, top + 14 * i + 10.5});
}

// Passes the detected language straight on to the type test, so a document with too few
// ideograph-initial texts is judged by the English rules. The results seen below are 0 for no kind
// found, 1 for a periodical and 2 for a dissertation.
int kindOf(TextLineXml& x) {
    CMarkup doc = x.document();
    return DocumentOfType(doc, DocumentOfLanguage(doc));
}

// A Chinese document of `pages` pages without any cue.
TextLineXml plainChinese(int pages) {
    TextLineXml x;
    // Twelve ideograph-initial lines a page make even a one-page document count as Chinese, so a
    // test that adds a single cue sees the effect of that cue alone.
    for (int p = 1; p <= pages; ++p) {
        x.page(p);
        addBody(x, 12);
    }
    return x;
}

} // namespace

TEST(ExtractClassify, LanguageCountsIdeographInitialItemsOfTheFirstTenPages) {
    // Nine and ten are the two sides of the limit: nine ideograph-initial texts on pages 1 to 10
    // still give 2 (English), ten give 1 (Chinese).
    for (const int items : {9, 10}) {
        TextLineXml x;
        for (int p = 1; p <= 11; ++p) {
            x.page(p);
            if (p <= items)
                x.text("中文正文", {72, 100, 300, 110});
            x.text("English text", {72, 120, 300, 130});
            // A hundred ideograph lines on page 11 would turn the nine-item case Chinese if that
            // page were counted.
            if (p == 11)
                addBody(x, 100);
        }
        CMarkup doc = x.document();
        EXPECT_EQ(DocumentOfLanguage(doc), items == 10 ? 1 : 2) << items;
    }
    // A missing Pages root is an error, -1, while a Pages element without pages is a valid
    // document with no ideographs and so gives 2.
    CMarkup noPages("<Other/>");
    EXPECT_EQ(DocumentOfLanguage(noPages), -1);
    CMarkup empty("<Pages/>");
    EXPECT_EQ(DocumentOfLanguage(empty), 2);
}

TEST(ExtractClassify, PeriodicalByDocumentCodeAfterTheStartOfAText) {
    TextLineXml x;
    // The document code follows the classification number within one text. Its place matters:
    // atStart below has the same code as the first characters of its text and gets kind 0.
    x.page(1).text("中图分类号：TP391 文献标识码：A", {72, 80, 400, 90});
    addBody(x, 12);
    EXPECT_EQ(kindOf(x), 1);
    // The tests start from the top wherever the caller left the document (a writer leaves it
    // on Pages).
    CMarkup doc = x.document();
    ASSERT_TRUE(doc.FindElem("Pages"));
    EXPECT_EQ(DocumentOfLanguage(doc), 1);
    ASSERT_TRUE(doc.FindElem("Pages"));
    EXPECT_EQ(DocumentOfType(doc, 1), 1);
    ASSERT_TRUE(doc.FindElem("Pages"));
    // A Chinese periodical can be extracted, which is reported as 0; the refusals in the tests
    // below are -1.
    EXPECT_EQ(isCanBeExtractDoc(doc), 0);

    TextLineXml atStart;
    atStart.page(1).text("文献标识码：A", {72, 80, 400, 90});
    addBody(atStart, 12);
    EXPECT_EQ(kindOf(atStart), 0);
}

TEST(ExtractClassify, DissertationByCoverOrContentsHeading) {
    TextLineXml cover;
    cover.page(1).text("硕士学位论文", {200, 100, 400, 120}, 22);
    addBody(cover, 12);
    EXPECT_EQ(kindOf(cover), 2);

    struct Case {
        std::string heading;
        int id;
        int kind;
    };
    // Both the id and the wording decide. The heading counts with id 3 but not with id 6, and a
    // row of dots after it spoils it, while a roman page number such as "I" or "ii" does not.
    for (const Case& c : {Case{"目 录", 3, 2}, Case{"目 录", 6, 0}, Case{"目录............", 3, 0},
                          Case{"CONTENTS", 0, 2}, Case{"Table of Contents", 2, 2},
                          Case{"目录 I", 3, 2}, Case{"Contents ii", 1, 2}}) {
        // Four pages without a cue come first, so the heading stands on the last of five pages.
        // That is far too short for the length rule, and a result of 2 can come from the heading
        // alone.
        TextLineXml x = plainChinese(4);
        x.page(5).nextId(c.id).text(c.heading, {250, 80, 350, 95});
        addBody(x, 3);
        EXPECT_EQ(kindOf(x), c.kind) << c.heading << " id " << c.id;
    }
}

TEST(ExtractClassify, LongChineseDocumentsAreDissertations) {
    // Sixty pages and forty lie on either side of the length limit for Chinese documents; the
    // exact limit is not pinned here.
    TextLineXml sixty = plainChinese(60);
    EXPECT_EQ(kindOf(sixty), 2);
    TextLineXml forty = plainChinese(40);
    EXPECT_EQ(kindOf(forty), 0);
}

TEST(ExtractClassify, VolumeLinesMarkJournalPages) {
    // At the top of a page above a ruling line.
    TextLineXml ruled;
    // The rule lies at y 56, just under the text that ends at y 50, and this pair is enough on a
    // single page.
    ruled.page(1).text("第12卷 第3期", {72, 40, 200, 50}).line({72, 56, 520, 56});
    addBody(ruled, 12);
    EXPECT_EQ(kindOf(ruled), 1);
    // The same top line without the rule is not enough on one page...
    TextLineXml unruled;
    unruled.page(1).text("第12卷 第3期", {72, 40, 200, 50});
    // The body has to come after the volume line here. Without it the line would also be the last
    // text of the page and would match as a footer.
    addBody(unruled, 12);
    EXPECT_EQ(kindOf(unruled), 0);
    // ...but it is on two pages.
    TextLineXml twoPages;
    for (int p = 1; p <= 2; ++p) {
        twoPages.page(p).text("第12卷 第3期", {72, 40, 200, 50});
        addBody(twoPages, 12);
    }
    EXPECT_EQ(kindOf(twoPages), 1);
    // As the last text of a page (the footer).
    TextLineXml footer;
    // The body goes in first because the footer is recognised as the page's last text; added
    // before the body, this line would not be last.
    footer.page(1);
    addBody(footer, 12);
    footer.text("2019年第3期", {72, 800, 200, 810});
    EXPECT_EQ(kindOf(footer), 1);
}

TEST(ExtractClassify, EnglishDocumentsByLength) {
    // The English limit is 50 pages: 12 pages give 1 and 51 give 2. Extraction is refused for
    // both, since the language rules it out whatever the kind.
    for (const int pages : {12, 51}) {
        TextLineXml x;
        for (int p = 1; p <= pages; ++p)
            x.page(p).text("An English line", {72, 100, 300, 110});
        CMarkup doc = x.document();
        ASSERT_EQ(DocumentOfLanguage(doc), 2);
        EXPECT_EQ(DocumentOfType(doc, 2), pages > 50 ? 2 : 1) << pages;
        EXPECT_EQ(isCanBeExtractDoc(doc), -1);
    }
    // Without pages the kind follows the language passed in, 1 for English and 0 for Chinese;
    // without a Pages root the result is -1.
    CMarkup empty("<Pages/>");
    EXPECT_EQ(DocumentOfType(empty, 2), 1);
    EXPECT_EQ(DocumentOfType(empty, 1), 0);
    CMarkup noPages("<Other/>");
    EXPECT_EQ(DocumentOfType(noPages, 1), -1);
}

TEST(ExtractClassify, ATextWithoutRectIsPassedOverQuietly) {
    CMarkup doc("<Pages><Page pageNum=\"1\"><text id=\"0\" text=\"第12卷\"/></Page></Pages>");
    testing::internal::CaptureStdout();
    EXPECT_EQ(DocumentOfType(doc, 1), 1); // the volume line is the page's last text
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(ExtractClassify, ExtractionTestOnFiles) {
    TextLineXml x;
    x.page(1).text("中图分类号：TP391 文献标识码：A", {72, 80, 400, 90});
    addBody(x, 12);
    // The name holds non-ASCII characters, so the path form also has to open such files. Once the
    // file is removed the same path gives -1.
    const std::string path = ::testing::TempDir() + "extract_classify_论文.xml";
    ASSERT_TRUE(x.save(path));
    EXPECT_EQ(isCanBeExtract(path), 0);
    std::remove(path.c_str());
    EXPECT_EQ(isCanBeExtract(path), -1);
}

TEST(ExtractLayout, PageSizeAndAbstractHeads) {
    TextLineXml x;
    x.page(1).text("A Study of Something", {72, 80, 400, 95});
    x.text("Abstract: We study things.", {72, 120, 520, 130});
    // The second page has another size, so the 595.276 by 841.89 expected below shows that the
    // size is read from the first page.
    x.page(2, 612, 792).text("摘要：没有", {72, 80, 400, 95});
    CMarkup doc = x.document();
    Harrow h;
    ASSERT_TRUE(doc.FindElem("Pages"));
    EXPECT_EQ(getPageSize(doc, h.oriWidth, h.oriHeight), 0);
    EXPECT_FLOAT_EQ(h.oriWidth, 595.276f); // three decimals in the file
    EXPECT_FLOAT_EQ(h.oriHeight, 841.89f);
    // English: the search stops after the page with the English head.
    ASSERT_TRUE(doc.FindElem("Pages"));
    EXPECT_EQ(h.getAbstractPosition(doc, 2), 0);
    EXPECT_EQ(h.abstractCount, 1);
    EXPECT_EQ(h.abstractPosEn.pageNum, 1);
    // Ids count from 0 on each page: the title is 0 and the abstract head 1. On page 2 the Chinese
    // head is the first text and has id 0.
    EXPECT_EQ(h.abstractPosEn.id, 1);
    EXPECT_TRUE(h.abstractPosCh.isZero());
    // Chinese: both heads are looked for.
    Harrow c;
    EXPECT_EQ(c.getAbstractPosition(doc, 1), 0);
    EXPECT_EQ(c.abstractCount, 2);
    EXPECT_EQ(c.abstractPosCh.pageNum, 2);
    EXPECT_EQ(c.abstractPosCh.id, 0);

    CMarkup empty("<Pages/>");
    Harrow e;
    // A value other than zero beforehand shows that a document without pages resets the size to 0
    // and does not just leave it alone.
    e.oriWidth = 5;
    EXPECT_EQ(getPageSize(empty, e.oriWidth, e.oriHeight), 0);
    EXPECT_EQ(e.oriWidth, 0.0f);
    EXPECT_EQ(e.getAbstractPosition(empty, 1), 0);
    EXPECT_EQ(e.abstractCount, 0);
    CMarkup none("<Other/>");
    EXPECT_EQ(getPageSize(none, e.oriWidth, e.oriHeight), -1);
    EXPECT_EQ(e.getAbstractPosition(none, 1), -1);
}
