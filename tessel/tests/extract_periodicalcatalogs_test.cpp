// The outline of an article: body and largest font size, the Chinese and English workers, and
// the dispatcher. This file also runs against harrow's build of the extractor.
#include "extract/harrow.h"
#include "extract/standardfontsize.h"
#include "extract/workers.h"
#include "markup.h"
#include "model/codepage.h"
#include "textlinexml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace EXTRACT_NS;
using testsupport::TextLineXml;

namespace {

// Builds pages line by line from the top, so that every line lies below the one before.
class Article {
public:
    // Page 1: the running head (id 0), the title, the abstract head (id 2; English: id 5, after
    // the front matter that the English worker passes over) and a body line.
    explicit Article(bool english = false) : m_english(english) {
        m_x.page(1).text(english ? "Journal of Examples Vol 12" : "中图分类号：TP391 文献标识码：A",
                         {72, 40, 400, 50}, 9, font());
        line(english ? "A Study of Examples" : "基于深度学习的文本分类方法研究", 18);
        if (english)
            line("Zhang San").line("Example University").line("Received 2020");
        line(english ? "Abstract This paper studies examples."
                     : "摘 要 本文提出一种文本分类方法。");
        m_abstractHead = {1, m_x.lastId()};
        body(1);
    }
    Article& line(const std::string& text, double size = 10.5, double width = 448,
                  const std::string& fontName = "") {
        m_x.text(text, {72, m_y, 72 + width, m_y + size}, size,
                 fontName.empty() ? font() : fontName);
        m_y += size + 6;
        return *this;
    }
    Article& heading(const std::string& text, double size = 12, double width = 200) {
        return line(text, size, width, m_english ? "Times-Bold" : "");
    }
    Article& body(int lines) {
        for (int i = 0; i < lines; ++i)
            line(m_english ? "Body text of the article runs over the whole line here."
                           : "正文内容在这一行中连续展开并占满整个版面宽度的文字");
        return *this;
    }
    // A new page whose first line is the running head.
    Article& page(int pageNum, const std::string& head = "示例学报 2020年第12卷", double size = 9) {
        m_x.page(pageNum).text(head, {72, 40, 400, 40 + size}, size, font());
        m_y = 80;
        return *this;
    }
    TextLineXml& xml() { return m_x; }
    TextPosition abstractHead() const { return m_abstractHead; }

private:
    std::string font() const { return m_english ? "Times-Roman" : "SimSun"; }

    TextLineXml m_x;
    bool m_english;
    double m_y = 80;
    TextPosition m_abstractHead;
};

std::vector<std::string> entries(const std::vector<CatalogItem>& catalogs) {
    std::vector<std::string> out;
    for (const CatalogItem& c : catalogs) {
        out.push_back(std::to_string(c.nodeID) + " " + Utf16ToUtf8(c.text.str()));
        EXPECT_EQ(c.parentID, 0);
    }
    return out;
}

std::vector<std::string> chineseOutline(Article& a) {
    CMarkup layout = a.xml().document();
    std::vector<CatalogItem> catalogs;
    EXPECT_EQ(extractPeriodicalCatalogs_Ch(layout, catalogs, a.abstractHead(), 1), 0);
    return entries(catalogs);
}

// Moves the document onto the text item `id` of the page-th Page (counted from 1).
void enterItem(CMarkup& doc, int page, int id) {
    doc.ResetPos();
    doc.FindElem("Pages");
    doc.IntoElem();
    for (int p = 0; p < page; ++p)
        doc.FindElem("Page");
    doc.IntoElem();
    for (int i = 0; i <= id; ++i)
        doc.FindElem("text");
}

void setWordFont(CMarkup& doc, int page, int id, int word, const std::string& name) {
    enterItem(doc, page, id);
    doc.IntoElem();
    doc.FindElem("words");
    doc.IntoElem();
    for (int w = 0; w <= word; ++w)
        doc.FindElem("word");
    doc.FindChildElem("fontInfo");
    doc.SetChildAttrib("name", name);
}

} // namespace

TEST(PeriodicalCatalogsCh, AbstractNumberedHeadingsAndReferences) {
    Article a;
    a.heading("1 引言").body(3).heading("2 方法").body(3);
    a.page(2).heading("3 结果").body(3).heading("参考文献：");
    a.heading("4 附录"); // the rest of the reference heading's page is the list
    a.line("[1]张三．阅读辅助研究[J]．示例学报，2019．", 9);
    CMarkup layout = a.xml().document();
    std::vector<CatalogItem> catalogs;
    EXPECT_EQ(extractPeriodicalCatalogs_Ch(layout, catalogs, a.abstractHead(), 1), 0);
    EXPECT_EQ(entries(catalogs), (std::vector<std::string>{"1 摘 要", "2 1 引言", "3 2 方法",
                                                           "4 3 结果", "5 参考文献"}));
    // The abstract entry ends after its head, the word that completes two characters.
    ASSERT_EQ(catalogs.size(), 5u);
    const double glyph = 448.0 / 17; // 摘 要 本文提出一种文本分类方法。: 17 characters
    EXPECT_NEAR(catalogs[0].rect.xMax, 72 + 3 * glyph, 0.01);
    EXPECT_EQ(catalogs[0].rect.pageNum, 1);
    EXPECT_EQ(catalogs[0].rect.id, 2);
    EXPECT_EQ(catalogs[3].rect.pageNum, 2);
    // English heads give "Abstract" for language 2.
    catalogs.clear();
    extractPeriodicalCatalogs_Ch(layout, catalogs, a.abstractHead(), 2);
    EXPECT_EQ(entries(catalogs).front(), "1 Abstract");
}

TEST(PeriodicalCatalogsCh, FirstHeadingIsNumberedZeroOrOne) {
    struct Case {
        std::string first;
        std::vector<std::string> expected;
    } cases[] = {
        {"1 引言", {"1 摘 要", "2 1 引言", "3 参考文献"}},
        {"0 前言", {"1 摘 要", "2 0 前言", "3 参考文献"}},
        {"一、绪论", {"1 摘 要", "2 一、绪论", "3 参考文献"}},
        {"１ 引言", {"1 摘 要", "2 １ 引言", "3 参考文献"}},
        // Rejected: the abstract is never stored, the reference heading keeps its count.
        {"2 背景", {"2 参考文献"}},
        {"10 讨论", {"2 参考文献"}},
    };
    for (const Case& c : cases) {
        Article a;
        a.heading(c.first).body(4).heading("参考文献");
        EXPECT_EQ(chineseOutline(a), c.expected) << c.first;
    }
}

TEST(PeriodicalCatalogsCh, OrderSizeHeaderAndContinuation) {
    // 10 does not follow 9: only the first characters are compared.
    Article nine;
    for (int i = 1; i <= 10; ++i)
        nine.heading(std::to_string(i) + " 第" + std::to_string(i) + "节").body(2);
    const std::vector<std::string> outline = chineseOutline(nine);
    ASSERT_EQ(outline.size(), 10u);
    EXPECT_EQ(outline.back(), "10 9 第9节");

    // A larger heading size starts the outline again from the abstract.
    Article larger;
    larger.heading("1 引言", 11).body(3).heading("2 方法", 11).body(3);
    larger.heading("1 总体框架", 13).body(3).heading("2 实验", 13).body(3);
    EXPECT_EQ(chineseOutline(larger),
              (std::vector<std::string>{"1 摘 要", "2 1 总体框架", "3 2 实验"}));

    // Headings in the running head and level with it are never taken.
    Article header;
    header.heading("1 引言").body(5);
    header.page(2, "2 示例学报", 12);
    header.xml().text("3 结果", {300, 41, 400, 53}, 12);
    header.heading("2 方法").body(5);
    EXPECT_EQ(chineseOutline(header),
              (std::vector<std::string>{"1 摘 要", "2 1 引言", "3 2 方法"}));

    // One wrapped line joins its heading; a second one does not, nor a wider one.
    Article wrapped;
    wrapped.heading("1 引言与相关", 12, 200).heading("工作综述", 12, 150).heading("之三", 12, 100);
    wrapped.body(3).heading("2 方法", 12, 200).heading("较宽的延续行", 12, 250).body(3);
    EXPECT_EQ(chineseOutline(wrapped),
              (std::vector<std::string>{"1 摘 要", "2 1 引言与相关工作综述", "3 2 方法"}));
}

TEST(PeriodicalCatalogsCh, MissingRectOrFontEndsTheWalk) {
    Article a;
    a.heading("1 引言").body(3).heading("2 方法").body(3);
    CMarkup layout = a.xml().document();
    enterItem(layout, 1, 8); // 2 方法
    layout.IntoElem();
    layout.FindElem("rect");
    layout.RemoveElem();
    std::vector<CatalogItem> catalogs;
    EXPECT_EQ(extractPeriodicalCatalogs_Ch(layout, catalogs, a.abstractHead(), 1), -1);
    EXPECT_EQ(entries(catalogs), (std::vector<std::string>{"1 摘 要", "2 1 引言"}));

    layout = a.xml().document();
    enterItem(layout, 1, 8);
    layout.IntoElem();
    layout.FindElem("words");
    layout.IntoElem();
    layout.FindElem("word");
    layout.FindChildElem("fontInfo");
    layout.RemoveChildElem();
    catalogs.clear();
    EXPECT_EQ(extractPeriodicalCatalogs_Ch(layout, catalogs, a.abstractHead(), 1), -1);
    EXPECT_EQ(catalogs.size(), 2u);

    CMarkup noPages("<Other/>");
    EXPECT_EQ(extractPeriodicalCatalogs_Ch(noPages, catalogs, a.abstractHead(), 1), -1);
    EXPECT_EQ(extractPeriodicalCatalogs_En(noPages, catalogs, a.abstractHead(), 2), -1);
}

TEST(PeriodicalCatalogsEn, BoldHeadingsInOrder) {
    Article a(true);
    a.heading("1 Introduction").body(2).heading("2 Related Work").body(2);
    a.heading("3 Method Overview").body(1); // mixed: one word in the body font
    const int mixedId = a.xml().lastId() - 1;
    a.heading("3 Method").body(1);
    a.line("4 Experiments", 12, 200).body(1); // not bold
    a.heading("4 Results").body(1).heading("5 Setup").body(1);
    a.heading("6 Analysis of").heading("the Results", 12, 150).heading("and More", 12, 100);
    a.body(1).heading("7 Limits").body(1);
    a.page(2, "Journal of Examples Vol 12");
    a.heading("8 Discussion").body(1).heading("3 Misplaced").body(1);
    a.heading("9 Conclusion").body(1).heading("10 Outlook").body(1);
    CMarkup layout = a.xml().document();
    setWordFont(layout, 1, mixedId, 2, "Times-Roman");
    std::vector<CatalogItem> catalogs;
    EXPECT_EQ(extractPeriodicalCatalogs_En(layout, catalogs, a.abstractHead(), 2), 0);
    EXPECT_EQ(entries(catalogs),
              (std::vector<std::string>{"1 Abstract", "2 1 Introduction", "3 2 Related Work",
                                        "4 3 Method", "5 4 Results", "6 5 Setup",
                                        "7 6 Analysis ofthe Resultsand More", "8 7 Limits",
                                        "9 8 Discussion", "10 9 Conclusion", "11 10 Outlook"}));
}

TEST(PeriodicalCatalogsEn, PagesAfterTheReferencesAreNotRead) {
    Article a(true);
    a.body(3).heading("1 Introduction").body(2).heading("References").body(1);
    a.page(2, "Journal of Examples Vol 12").heading("2 Appendix").body(2);
    CMarkup layout = a.xml().document();
    std::vector<CatalogItem> catalogs;
    EXPECT_EQ(extractPeriodicalCatalogs_En(layout, catalogs, a.abstractHead(), 2), 0);
    EXPECT_EQ(entries(catalogs),
              (std::vector<std::string>{"1 Abstract", "2 1 Introduction", "3 References"}));
}

TEST(PeriodicalCatalogs, DispatcherWantsTwoEntries) {
    TextLineXml x;
    x.page(1).text("中图分类号：TP391 文献标识码：A", {72, 40, 400, 50}, 9);
    x.text("基于深度学习的文本分类方法研究", {120, 80, 470, 100}, 18);
    for (int i = 0; i < 12; ++i)
        x.text("正文内容在这一行中连续展开第" + std::to_string(i) + "行",
               {72, 120.0 + 16 * i, 520, 130.5 + 16 * i});
    x.text("参考文献", {72, 320, 150, 332}, 12);
    CMarkup layout = x.document();
    Harrow h;
    EXPECT_EQ(h.getPeriodicalCatalogs(layout), -1);
    EXPECT_EQ(entries(h.catalogs), std::vector<std::string>{"1 参考文献"}); // kept all the same

    x.text("[1]张三．题名[J]．学报，2019．", {72, 340, 520, 350}, 9);
    Harrow h2;
    CMarkup two = x.document();
    // A numbered heading before the list makes two entries.
    enterItem(two, 1, 5);
    two.SetAttrib("text", "1 引言");
    two.IntoElem();
    two.FindElem("words");
    two.IntoElem();
    two.FindElem("word");
    two.FindChildElem("fontInfo");
    two.SetChildAttrib("size", "12");
    EXPECT_EQ(h2.getPeriodicalCatalogs(two), 0);
    EXPECT_EQ(entries(h2.catalogs), (std::vector<std::string>{"1 1 引言", "2 参考文献"}));
}

TEST(StandardFontSize, BodyAndLargestSize) {
    const auto sizes = [](const TextLineXml& x, float max = 0, float body = 0) {
        CMarkup layout = x.document();
        findStandardFontSize(layout, max, body);
        return std::to_string(max).substr(0, 4) + " " + std::to_string(body).substr(0, 4);
    };
    const std::string line100(100, 'a');
    // 5000 characters of one size: reading goes on; more than that: it stops.
    for (const int lines : {50, 51}) {
        TextLineXml x;
        x.page(1);
        for (int i = 0; i < lines; ++i)
            x.text(line100, {72, 10.0 + i, 520, 11.0 + i}, 10);
        x.page(2).text("Large", {72, 10, 520, 40}, 30);
        for (int i = 0; i < 60; ++i)
            x.text(line100, {72, 50.0 + i, 520, 51.0 + i}, 8);
        EXPECT_EQ(sizes(x), lines == 50 ? "30.0 8.00" : "10.0 10.0") << lines;
    }
    // A tie goes to the smaller size; a larger size passed in stays.
    TextLineXml tie;
    tie.page(1).text("abcd", {72, 10, 520, 20}, 12).text("efgh", {72, 30, 520, 40}, 9);
    EXPECT_EQ(sizes(tie), "12.0 9.00");
    EXPECT_EQ(sizes(tie, 20, 1), "20.0 9.00");
    // No words, or no Pages: both stay.
    TextLineXml empty;
    empty.page(1);
    EXPECT_EQ(sizes(empty, 3, 4), "3.00 4.00");
    CMarkup noPages("<Other/>");
    float max = 3, body = 4;
    findStandardFontSize(noPages, max, body);
    EXPECT_EQ(max + body, 7);
}

TEST(StandardFontSize, AWordWithoutFontIsNotCounted) {
    TextLineXml x;
    x.page(1).text("abc defgh", {72, 10, 520, 20}, 12);
    CMarkup layout = x.document();
    enterItem(layout, 1, 0);
    layout.IntoElem();
    layout.FindElem("words");
    layout.IntoElem();
    layout.FindElem("word");
    layout.FindElem("word");
    layout.FindChildElem("fontInfo");
    layout.RemoveChildElem();
    float max = 0, body = 0;
    testing::internal::CaptureStdout();
    findStandardFontSize(layout, max, body);
    // Noted in tessel's log (harrow's build has none), never on standard output.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(max, 12);
    EXPECT_EQ(body, 12);
}
