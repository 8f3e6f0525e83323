// The extraction driver, the anchor pass and the result element Extract. This file also runs
// against harrow's build of the extractor (EXTRACT_FOR_HARROW), where the result differs.
#include "extract/classify.h"
#include "extract/completeanchors.h"
#include "extract/extractdriver.h"
#include "extract/harrow.h"
#include "extract/layoutaccess.h"
#include "extract/resultwriter.h"
#include "markup.h"
#include "textlinexml.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

using namespace EXTRACT_NS;
using testsupport::TextLineXml;

namespace {

// One line per element: <Tag a="v" ...>data{children}</Tag>, attributes in document order.
std::string render(CMarkup& doc) {
    // Recursion follows the document's own cursor: FindElem steps through the siblings at the
    // current level, IntoElem makes the children the next level to search, and OutOfElem brings
    // the cursor back so the loop goes on with the following sibling. An element without children
    // adds an empty string between its tags.
    std::string out;
    while (doc.FindElem()) {
        const std::string tag = doc.GetTagName();
        out += "<" + tag;
        for (int i = 0;; ++i) {
            const std::string name = doc.GetAttribName(i);
            // An empty name marks the end of the attribute list, so the loop needs no count
            // beforehand.
            if (name.empty())
                break;
            out += " " + name + "=\"" + doc.GetAttrib(name) + "\"";
        }
        out += ">" + doc.GetData();
        doc.IntoElem();
        out += render(doc);
        doc.OutOfElem();
        out += "</" + tag + ">";
    }
    return out;
}

std::string renderAll(const CMarkup& doc) {
    // Rendering moves the cursor, so it works on a copy; the caller's document stays const and can
    // go on being used.
    CMarkup copy(doc);
    return render(copy);
}

void addBody(TextLineXml& x, int lines) {
    // Rows are 14 apart and 10.5 high, so neighbours never touch: row 0 spans 300 to 310.5 and row
    // 1 starts at 314. The row number in the text keeps the lines distinct.
    for (int i = 0; i < lines; ++i)
        x.text("本文研究了数据挖掘方法第" + std::to_string(i) + "行",
               {72, 300 + 14.0 * i, 520, 310.5 + 14.0 * i});
}

// A Chinese journal article; with `abstractHead` false it has no abstract head.
TextLineXml chinesePeriodical(bool abstractHead = true) {
    // Leaving out the abstract line does not shift the others: the keywords stay at y 170, so the
    // two variants differ in that single line only.
    TextLineXml x;
    x.page(1).text("中图分类号：TP391 文献标识码：A", {72, 60, 400, 70});
    x.text("基于深度学习的文本分类方法研究", {120, 90, 470, 110}, 18);
    x.text("张三，李四", {250, 120, 350, 130});
    if (abstractHead)
        x.text("摘要：本文提出一种文本分类方法。", {72, 150, 520, 160});
    x.text("关键词：深度学习；文本分类", {72, 170, 520, 180});
    addBody(x, 12);
    return x;
}

TextLineXml englishBook(int pages) {
    TextLineXml x;
    for (int p = 1; p <= pages; ++p)
        x.page(p).text("An English line", {72, 100, 300, 110});
    return x;
}

ExtractRect rectAt(double x, double y, int page, int id) {
    // The initializer order is xMin, xMax, yMin, yMax, page, id, which is not the order of the
    // parameters or of the written attributes. For example rectAt(72, 90, 1, 0) gives x 72 to 172
    // and y 90 to 100 on page 1 with id 0.
    return ExtractRect{x, x + 100, y, y + 10, page, id};
}

TextItem item(std::u16string_view text, const ExtractRect& rect) {
    // The result has exactly one rectangle; tests that need an item without rectangles build the
    // TextItem by hand.
    TextItem t;
    t.text.assign(text);
    t.rects.push_back(rect);
    return t;
}

// The writers in the driver's order, inside a new Extract.
std::string writeAll(const Harrow& h) {
    CMarkup doc;
    doc.AddElem("Extract");
    // The sections become children of Extract only because the cursor is inside it while the
    // writers run. The anchor pass is not part of this helper, so a test that wants borrowed
    // rectangles calls completeAnchors first.
    doc.IntoElem();
    writeTitleNode(h, doc);
    writeAuthorsNode(h, doc);
    writeAbstractNode(h, doc);
    writeKeyWordsNode(h, doc);
    writeReferencesNode(h, doc);
    writeCatalogsNode(h, doc);
    writeHrefsNode(h, doc);
    doc.OutOfElem();
    return renderAll(doc);
}

// Harrow's result for field bits 47 (1 + 2 + 4 + 8 + 32) when nothing was extracted. Title and
// Abstract carry a single space and one all-zero rectangle, while the list sections are bare
// elements.
const char* const kEmpty47 =
    "<Extract><Title pageNum=\"0\" OriWidth=\"0\" OriHeight=\"0\"><text> </text><rects><rect "
    "xMin=\"0\" yMin=\"0\" xMax=\"0\" yMax=\"0\"></rect></rects></Title><Authors></Authors>"
    "<Abstract pageNum=\"0\" OriWidth=\"0\" OriHeight=\"0\"><text> </text><rects><rect "
    "xMin=\"0\" yMin=\"0\" xMax=\"0\" yMax=\"0\"></rect></rects></Abstract><KeyWords></KeyWords>"
    "<Catalogs></Catalogs></Extract>";

} // namespace

// The code and the document are checked separately because they are independent: both builds
// create the Extract element, yet only harrow's build reports 0 for it.
TEST(ExtractDriver, NoFieldBitsGiveAnEmptyExtract) {
    CMarkup layout = chinesePeriodical().document();
    CMarkup result;
    const int32_t code = extractInfomation(layout, result, 0);
    EXPECT_EQ(code, kForHarrow ? 0 : -1);
    EXPECT_EQ(renderAll(result), "<Extract></Extract>");
}

TEST(ExtractDriver, ANonPaperIsRefused) {
    CMarkup layout = englishBook(51).document(); // an English dissertation
    CMarkup result("<Keep/>");
    // Both builds return -2, but they treat the caller's document differently: tessel's build
    // leaves it as it was, while harrow's appends an empty Extract after the existing Keep
    // element.
    EXPECT_EQ(extractInfomation(layout, result, 47), -2);
    EXPECT_EQ(renderAll(result),
              kForHarrow ? std::string("<Keep></Keep>") + kEmpty47 : std::string("<Keep></Keep>"));

    // A layout without a Pages root gives -1 rather than -2, and harrow's build still writes the
    // same empty form.
    CMarkup noPages("<Other/>");
    CMarkup none;
    EXPECT_EQ(extractInfomation(noPages, none, 47), -1);
    EXPECT_EQ(renderAll(none), kForHarrow ? kEmpty47 : "");
}

TEST(ExtractDriver, AnEarlierExtractIsReplaced) {
    CMarkup layout = chinesePeriodical().document();
    CMarkup result("<Extract><Old/></Extract>");
    // The keywords dispatcher of an article with an abstract head succeeds even when no list is
    // found.
    EXPECT_EQ(extractInfomation(layout, result, 8), 0);
    // The second call meets the Extract left by the first, so replacement is checked for a foreign
    // element as well as for the driver's own output.
    EXPECT_EQ(extractInfomation(layout, result, 8), 0);
    const std::string rendered = renderAll(result);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; the next search starts at 1 to look for a second Extract.
    EXPECT_EQ(rendered.rfind("<Extract>", 0), 0u);
    EXPECT_EQ(rendered.find("<Extract>", 1), std::string::npos);
    EXPECT_EQ(rendered.find("<Old>"), std::string::npos);
    EXPECT_NE(rendered.find("<KeyWords>"), std::string::npos);
}

TEST(ExtractDriver, ResultCodesFollowTheDispatchers) {
    struct Case {
        // Expected code for tessel's build only; harrow's build is expected to return 0 in each
        // case. The last case's bits add up to 117, which is 127 without 2 (authors) and 8
        // (keywords).
        bool abstractHead;
        int bits;
        int32_t tessel;
    };
    // Without an abstract head the authors dispatcher has nothing to do and reports success;
    // with one it finds the authors below the title.
    for (const Case& c :
         {Case{false, 2, 0}, Case{true, 2, 0}, Case{true, 1 | 4 | 16 | 32 | 64, 0}}) {
        // Layout and result are created anew for each case, so no case sees an Extract written by
        // the one before.
        CMarkup layout = chinesePeriodical(c.abstractHead).document();
        CMarkup result;
        EXPECT_EQ(extractInfomation(layout, result, c.bits), kForHarrow ? 0 : c.tessel) << c.bits;
    }
    // The fixture holds no abstract, keyword or reference head, yet asking for all seven bits
    // still gives 0. A code of 0 therefore does not mean that each requested section was found.
    TextLineXml thesis;
    thesis.page(1).text("硕士学位论文", {200, 100, 400, 120}, 22);
    addBody(thesis, 12);
    CMarkup layout = thesis.document();
    CMarkup result;
    // The lines after the marker give the thesis a title.
    EXPECT_EQ(extractInfomation(layout, result, 127), 0);
}

#if EXTRACT_FOR_HARROW
TEST(ExtractDriver, HarrowWritesTheRequestedSectionsWithTheirEmptyForms) {
    CMarkup layout = chinesePeriodical().document();
    CMarkup result;
    EXPECT_EQ(extractInfomation(layout, result, 127), 0);
    // Every requested section in the writers' order, an empty one in its empty form; empty
    // References and Hrefs stay out.
    const std::string rendered = renderAll(result);
    size_t at = 0;
    for (const char* tag : {"<Title ", "<Authors>", "<Abstract ", "<KeyWords>", "<Catalogs>"}) {
        // Each search starts at the previous hit, which is what checks the order as well as the
        // presence. Once a tag is missing, the position stays at npos and the later searches fail
        // too, so the first failure is the one to read. Title and Abstract are matched with a
        // trailing space because they carry attributes.
        at = rendered.find(tag, at);
        EXPECT_NE(at, std::string::npos) << tag;
    }
    // The loop would also accept a filled Catalogs element; this pins down the empty one.
    EXPECT_NE(rendered.find("<Catalogs></Catalogs>"), std::string::npos);
    EXPECT_EQ(rendered.find("<References"), std::string::npos);
    EXPECT_EQ(rendered.find("<Hrefs"), std::string::npos);
}
#endif

TEST(ExtractDriver, PathFormLoadsAndSaves) {
    const std::string dir = ::testing::TempDir();
    const std::string layoutPath = dir + "extract_driver_版面.xml";
    const std::string resultPath = dir + "extract_driver_结果.xml";
    // A file left by an earlier run would defeat the existence checks below, so it is removed
    // first. The return value is ignored because the file is usually absent.
    std::remove(resultPath.c_str());
    // A layout file that cannot be loaded ends the call before anything is saved, in harrow's
    // build too. That differs from the document form, where harrow's build fills in the empty
    // sections even with code -1.
    EXPECT_EQ(extractInfomation(dir + "missing.xml", resultPath, 8), -1);
    EXPECT_FALSE(std::ifstream(resultPath).good());

    ASSERT_TRUE(englishBook(51).save(layoutPath));
    EXPECT_EQ(extractInfomation(layoutPath, resultPath, 47), -2);
    EXPECT_EQ(std::ifstream(resultPath).good(), kForHarrow); // harrow saves its empty form
    // Clears the empty form harrow's build has just saved, so that the file loaded further down
    // can only come from the successful call.
    std::remove(resultPath.c_str());

    ASSERT_TRUE(chinesePeriodical().save(layoutPath));
    EXPECT_EQ(extractInfomation(layoutPath, resultPath, 8), 0);
    CMarkup saved;
    ASSERT_TRUE(saved.Load(resultPath));
    // Puts the cursor before the first element, so that FindElem searches from the top of the
    // loaded document.
    saved.ResetPos();
    EXPECT_TRUE(saved.FindElem("Extract"));
    // A result that cannot be written is reported.
    EXPECT_EQ(extractInfomation(layoutPath, dir + "no-such-folder/r.xml", 8), -1);
    std::remove(layoutPath.c_str());
    std::remove(resultPath.c_str());
}

TEST(ExtractDriver, MalformedNumbersReadAsZero) {
    const char* const fixture =
        "<Pages><Page pageNum=\"abc\" OriWidth=\"nan\" OriHeight=\"1e999\">"
        "<text id=\"\" text=\"文献标识码在前\"><rect xMin=\"x\" yMin=\"-\" xMax=\"++1\"/></text>"
        "<text id=\"99999999999999\" text=\"第12卷\"/>"
        "<line id=\"1.5e3\"/>"
        "<text id=\"2\" text=\"摘要：正文\"><rect yMax=\"inf\"/></text>"
        "</Page><Page pageNum=\"9999999999999\"><text id=\"-\" text=\"本文\"/></Page></Pages>";
    // The fixture mixes several kinds of bad number: empty or non-numeric text, a lone sign, a
    // doubled sign, nan and inf, and values too large for their type. Some attributes are missing
    // altogether, such as yMax on the first rect and both sizes on the second page.
    CMarkup layout(fixture);
    // Parsing must also stay silent. The capture runs until GetCapturedStdout at the end, and
    // Google Test allows only one stdout capture at a time.
    testing::internal::CaptureStdout();
    EXPECT_EQ(DocumentOfLanguage(layout), 2);
    EXPECT_EQ(DocumentOfType(layout, 1), 1);
    Harrow h;
    // The call reports 0 although both sizes come out as zero, so its return value alone does not
    // show that the page size is usable.
    EXPECT_EQ(getPageSize(layout, h.oriWidth, h.oriHeight), 0);
    EXPECT_EQ(h.oriWidth, 0.0f);
    EXPECT_EQ(h.oriHeight, 0.0f);
    // Read as a short English article: nothing is found, nothing crashes.
    for (const int bits : {0, 47, 127}) {
        CMarkup result;
        EXPECT_EQ(extractInfomation(layout, result, bits), kForHarrow ? 0 : -1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(ExtractAnchors, AnEnglishTitleAloneAnchorsTheOtherSections) {
    Harrow h;
    h.language = 2;
    h.oriWidth = 612;
    h.oriHeight = 792;
    // This is the only usable rectangle in the record, so each anchor in the output has to come
    // from it.
    h.titleEn = item(u"A Study of Things", rectAt(72, 90, 1, 0));
    h.titleCh = item(u"", rectAt(1, 1, 1, 9)); // an empty text loses its rectangle
    completeAnchors(h);
    EXPECT_TRUE(h.titleCh.rects.empty());
    const std::string at = "<rects><rect xMin=\"72\" yMin=\"90\" xMax=\"172\" yMax=\"100\"></rect>"
                           "</rects>";
    const std::string attrs = " pageNum=\"1\" OriWidth=\"612\" OriHeight=\"792\">";
    // The borrowed entries keep an empty text and repeat the title's rectangle, 72, 90, 172, 100.
    // Their pageNum of 1 comes with that rectangle, while the page size comes from the Harrow
    // record.
    EXPECT_EQ(writeAll(h), "<Extract><Title" + attrs + "<text>A Study of Things</text>" + at +
                               "</Title><Authors><Author" + attrs + "<text></text>" + at +
                               "</Author></Authors><Abstract" + attrs + "<text></text>" + at +
                               "</Abstract><KeyWords><KeyWord" + attrs + "<text></text>" + at +
                               "</KeyWord></KeyWords><InnerKeyWords></InnerKeyWords>" +
                               (kForHarrow ? "<Catalogs></Catalogs>" : "") + "</Extract>");
}

TEST(ExtractAnchors, MissingSectionsBorrowFromTheirNeighbours) {
    // A title that was not found takes the first author's place.
    Harrow a;
    a.language = 1;
    a.authorsCh.push_back(item(u"张三", rectAt(250, 120, 1, 2)));
    completeAnchors(a);
    ASSERT_EQ(a.titleCh.rects.size(), 1u);
    // The ids serve as provenance marks: each source rectangle has its own id, so the id of a
    // borrowed one tells where it was taken from.
    EXPECT_EQ(a.titleCh.rects[0].id, 2);
    EXPECT_TRUE(a.titleCh.text.empty());

    // A keyword list that was not found is anchored at the abstract.
    Harrow k;
    k.language = 1;
    k.titleCh = item(u"标题", rectAt(120, 90, 1, 1));
    k.abstractCh.text.assign(u"摘要：本文");
    k.abstractCh.rects = {rectAt(72, 150, 1, 3), rectAt(72, 164, 1, 4)};
    completeAnchors(k);
    ASSERT_EQ(k.keyWordsCh.size(), 1u);
    EXPECT_TRUE(k.keyWordsCh[0].text.empty());
    // Title (id 1) and abstract (ids 3 and 4) are both available, and the keywords start with the
    // abstract's first rectangle. The missing authors take id 1 from the title instead.
    EXPECT_EQ(k.keyWordsCh[0].rects.at(0).id, 3);
    ASSERT_EQ(k.authorsCh.size(), 1u);
    EXPECT_EQ(k.authorsCh[0].rects.at(0).id, 1);

    // Nothing found and nothing to borrow from: nothing is added.
    Harrow n;
    n.language = 1;
    completeAnchors(n);
    EXPECT_TRUE(n.titleCh.rects.empty() && n.authorsCh.empty() && n.keyWordsCh.empty());

    // A source entry without rectangles supplies nothing.
    Harrow s;
    s.language = 1;
    TextItem bare;
    bare.text.assign(u"李四");
    s.authorsCh.push_back(bare);
    completeAnchors(s);
    // The author has a text but no place, so neither the title nor the abstract gets an anchor; a
    // source is judged by its rectangles, not by its text.
    EXPECT_TRUE(s.titleCh.rects.empty());
    EXPECT_TRUE(s.abstractCh.rects.empty());
}

TEST(ExtractResult, SectionsAttributesAndNumberForms) {
    Harrow h;
    h.language = 1;
    // Numbers are written with six significant digits and no trailing zeros: 595.2756 becomes
    // 595.276 and 841.8898 becomes 841.89. In the title's rectangle below, 56.69999 becomes 56.7
    // and 1234567 switches to exponent form, 1.23457e+06.
    h.oriWidth = 595.2756f;
    h.oriHeight = 841.8898f;
    h.titleCh = item(u"数据 & <挖掘>", ExtractRect{56.69999, 1234567.0, 90, 110, 1, 1});
    h.titleEn = item(u"Ignored", rectAt(0, 0, 1, 2));
    h.authorsCh = {item(u"张三", rectAt(250, 120, 1, 3)), item(u"李四", rectAt(300, 120, 1, 3))};
    TextItem noRect;
    noRect.text.assign(u"王五");
    // An author without rectangles is still written, with pageNum 0 and an empty rects element,
    // but with the normal page size.
    h.authorsCh.push_back(noRect);
    h.abstractCh.text.assign(u"摘要");
    // The two rectangles lie on pages 1 and 2. The section's pageNum is taken from the first, and
    // the second is listed without a page of its own.
    h.abstractCh.rects = {rectAt(72, 150, 1, 4), rectAt(72, 164, 2, 0)};
    h.keyWordsCh = {item(u"深度学习", rectAt(72, 170, 1, 5))};
    ReferenceItem r;
    r.text.assign(u"[1] 张三. 论文[J]. 2019.");
    r.uponText.assign(u"上文");
    // The page numbers differ on purpose: the written pageNum is 9, from the reference's own
    // rectangle, and page 3 of uponRect does not appear in the output.
    r.uponRect = rectAt(10, 20, 3, 7);
    r.rects = {rectAt(72, 700, 9, 12)};
    // Only the type is filled in; the other detail fields are expected as elements with an empty
    // text attribute, not left out.
    r.detail.type.assign(u"J");
    h.references.push_back(r);
    CatalogItem c;
    c.text.assign(u"1 引言");
    // A catalog entry holds a single rectangle rather than a list, but it is written inside a
    // rects element like the other sections.
    c.rect = rectAt(72, 300, 4, 2);
    c.nodeID = 1;
    c.parentID = -1;
    h.catalogs.push_back(c);
    h.hrefs = {item(u"http://example.org", rectAt(72, 800, 2, 30))};

    const std::string size = " OriWidth=\"595.276\" OriHeight=\"841.89\"";
    // Mirrors rectAt by adding 100 and 10 to the corner, so rect("72", "150") ends at 172 and 160.
    // It handles whole numbers only, which is why the title's rectangle is spelled out by hand.
    auto rect = [](const char* x, const char* y) {
        return std::string("<rect xMin=\"") + x + "\" yMin=\"" + y + "\" xMax=\"" +
               std::to_string(std::stoi(x) + 100) + "\" yMax=\"" +
               std::to_string(std::stoi(y) + 10) + "\"></rect>";
    };
    // The ampersand and angle brackets appear unescaped because render prints the decoded data;
    // the expected string is for comparison and is not itself valid XML.
    const std::string expected =
        "<Extract>"
        "<Title pageNum=\"1\"" +
        size +
        "><text>数据 & <挖掘></text><rects>"
        "<rect xMin=\"56.7\" yMin=\"90\" xMax=\"1.23457e+06\" yMax=\"110\"></rect></rects></Title>"
        "<Authors><Author pageNum=\"1\"" +
        size + "><text>张三</text><rects>" + rect("250", "120") +
        "</rects></Author><Author pageNum=\"1\"" + size + "><text>李四</text><rects>" +
        rect("300", "120") + "</rects></Author><Author pageNum=\"0\"" + size +
        "><text>王五</text><rects></rects></Author></Authors>"
        "<Abstract pageNum=\"1\"" +
        size + "><text>摘要</text><rects>" + rect("72", "150") + rect("72", "164") +
        "</rects></Abstract>"
        "<KeyWords><KeyWord pageNum=\"1\"" +
        size + "><text>深度学习</text><rects>" + rect("72", "170") +
        "</rects></KeyWord></KeyWords><InnerKeyWords></InnerKeyWords>"
        "<References><Reference pageNum=\"9\"" +
        size +
        "><uponText>上文</uponText>"
        "<uponRect xMin=\"10\" yMin=\"20\" xMax=\"110\" yMax=\"30\"></uponRect>"
        "<text>[1] 张三. 论文[J]. 2019.</text><rects>" +
        rect("72", "700") +
        "</rects>"
        "<DetailInfos><DetailInfo><type text=\"J\"></type><authors text=\"\"></authors>"
        "<title text=\"\"></title><name text=\"\"></name><place text=\"\"></place>"
        "<date text=\"\"></date><number text=\"\"></number><pages text=\"\"></pages></DetailInfo>"
        "</DetailInfos></Reference></References>"
        "<Catalogs><Catalog nodeID=\"1\" parentID=\"-1\" pageNum=\"4\"" +
        size + "><text>1 引言</text><rects>" + rect("72", "300") +
        "</rects></Catalog></Catalogs>"
        "<Hrefs><Href pageNum=\"2\"" +
        size + "><text>http://example.org</text><rects>" + rect("72", "800") +
        "</rects></Href></Hrefs>"
        "</Extract>";
    EXPECT_EQ(writeAll(h), expected);
}

TEST(ExtractResult, EmptyListsAndOtherLanguages) {
    Harrow h;
    h.language = 2;
    h.titleCh = item(u"中文标题", rectAt(72, 90, 1, 0)); // the Chinese slot is not written
    // Set for both builds, yet absent from harrow's expected output and, while the language is 2,
    // from tessel's as well.
    h.innerKeyWords = {item(u"词", rectAt(72, 400, 3, 8))};
    if (kForHarrow) {
        const std::string placeholder =
            " pageNum=\"0\" OriWidth=\"0\" OriHeight=\"0\"><text> </text><rects><rect xMin=\"0\" "
            "yMin=\"0\" xMax=\"0\" yMax=\"0\"></rect></rects>";
        EXPECT_EQ(writeAll(h), "<Extract><Title" + placeholder +
                                   "</Title><Authors></Authors>"
                                   "<Abstract" +
                                   placeholder +
                                   "</Abstract><KeyWords></KeyWords>"
                                   "<Catalogs></Catalogs></Extract>");
    } else {
        EXPECT_EQ(writeAll(h), "<Extract></Extract>");
        // Without a known language the keyword occurrences stand alone.
        h.language = 0;
        // The page number 3 comes from the rectangle, whereas the sizes are 0 because this record
        // was never given a page size.
        EXPECT_EQ(writeAll(h),
                  "<Extract><InnerKeyWords><KeyWord pageNum=\"3\" OriWidth=\"0\" OriHeight=\"0\">"
                  "<text>词</text><rects><rect xMin=\"72\" yMin=\"400\" xMax=\"172\" yMax=\"410\">"
                  "</rect></rects></KeyWord></InnerKeyWords></Extract>");
    }
}
