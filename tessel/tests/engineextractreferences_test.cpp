// References and the outline of a generated Chinese article, end to end: PDF, engine, text-line
// XML, extractor, result file.
#include "exportfixture.h"
#include "extract/extractexports.h"
#include "markup.h"
#include "readingexport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using exporttest::Attributes;
using exporttest::RunReadingExport;
using exporttest::TempFolder;

// Two pages: a document code, an abstract head, three numbered 12-point headings over 10.5-point
// body text that cites [1] and [2-3] in 7 points, and a 9-point list under 参考文献 whose
// entries run over two lines each.
void TwoPageArticle(testsupport::PdfFixture& pdf) {
    pdf.addPage(595, 842);
    pdf.text(72, 50, 9, "中图分类号：TP391 文献标识码：A");
    pdf.text(120, 100, 18, "基于深度学习的文本分类方法研究");
    pdf.text(250, 130, 10.5, "张三，李四");
    pdf.text(72, 160, 10.5, "摘要：本文提出一种文本分类方法，并在公开数据上验证其效果。");
    pdf.text(72, 180, 10.5, "关键词：深度学习；文本分类");
    pdf.text(72, 220, 12, "1 引言");
    pdf.text(72, 245, 10.5, "文本分类是自然语言处理的基本任务之一已有大量研究");
    pdf.text(324, 241, 7, "[1]");
    pdf.text(72, 265, 10.5, "近年来深度学习方法在文本分类任务上取得了显著进展");
    pdf.text(72, 305, 12, "2 方法");
    pdf.text(72, 330, 10.5, "本文方法由编码器和分类器两部分组成并采用联合训练");
    pdf.text(324, 326, 7, "[2-3]");
    pdf.text(72, 350, 10.5, "编码器使用多层注意力结构对输入文本进行表示学习");
    pdf.addPage(595, 842);
    pdf.text(72, 50, 9, "示例学报 2020年第12卷");
    pdf.text(72, 100, 12, "3 结果");
    pdf.text(72, 125, 10.5, "实验结果表明本文方法在三个公开数据集上均优于基线");
    pdf.text(72, 145, 10.5, "消融实验进一步验证了各个模块对最终效果的贡献程度");
    pdf.text(72, 185, 12, "参考文献");
    pdf.text(72, 210, 9,
             "[1] 张三，李四．阅读辅助研究[J]．示例学报，2019(5)：12-18．另有补充说明文字");
    pdf.text(72, 224, 9, "附录内容．");
    pdf.text(72, 240, 9,
             "[2] 王五．文本挖掘导论[M]．北京：示例出版社，2010：1-20．另有补充说明文字内容");
    pdf.text(72, 254, 9, "第二版．");
    pdf.text(72, 270, 9, "[3] 赵六．深度学习方法[M]．上海：示例出版社，2015．");
}

struct Reference {
    std::string upon;
    std::string uponXMin;
    std::string text;
    int rects = 0;
    std::string detail; // type|authors|title|name|place|date|number|pages
};

std::vector<Reference> References(CMarkup& result) {
    std::vector<Reference> out;
    result.ResetPos();
    result.FindElem("Extract");
    result.IntoElem();
    if (!result.FindElem("References"))
        return out;
    result.IntoElem();
    while (result.FindElem("Reference")) {
        Reference r;
        result.IntoElem();
        result.FindElem("uponText");
        r.upon = result.GetData();
        result.FindElem("uponRect");
        r.uponXMin = result.GetAttrib("xMin");
        result.FindElem("text");
        r.text = result.GetData();
        result.FindElem("rects");
        while (result.FindChildElem("rect"))
            ++r.rects;
        result.FindElem("DetailInfos");
        result.IntoElem();
        result.FindElem("DetailInfo");
        while (result.FindChildElem())
            r.detail += (r.detail.empty() ? "" : "|") + result.GetChildAttrib("text");
        result.OutOfElem();
        result.OutOfElem();
        out.push_back(r);
    }
    return out;
}

std::vector<std::string> CatalogTexts(CMarkup& result) {
    std::vector<std::string> out;
    result.ResetPos();
    result.FindElem("Extract");
    result.IntoElem();
    result.FindElem("Catalogs");
    result.IntoElem();
    while (result.FindElem("Catalog")) {
        result.FindChildElem("text");
        out.push_back(result.GetChildData());
    }
    return out;
}

TEST(ExtractReferencesEndToEnd, CitedReferencesAndTheOutlineOfAnArticle) {
    TempFolder dir;
    testsupport::PdfFixture pdf;
    TwoPageArticle(pdf);
    ASSERT_EQ(RunReadingExport(dir, pdf, "article.pdf", 16 | 32), 0);
    CMarkup result;
    ASSERT_TRUE(result.Load(dir / "result.xml"));

    // One item per cited number, in body order: [2-3] cites entries [2] and [3].
    const std::vector<Reference> references = References(result);
    ASSERT_EQ(references.size(), 3u);
    EXPECT_EQ(references[0].upon, "[1]");
    EXPECT_EQ(references[0].uponXMin, "324"); // where the mark was drawn
    EXPECT_EQ(references[0].text.rfind("[1] 张三，李四．阅读辅助研究[J]", 0), 0u);
    EXPECT_EQ(references[0].rects, 2);
    EXPECT_EQ(references[0].detail, "J| 张三，李四|阅读辅助研究|示例学报|null|2019|(5)|12-18");
    EXPECT_EQ(references[1].upon, "[2-3]");
    EXPECT_EQ(references[1].text.rfind("[2] 王五．文本挖掘导论[M]", 0), 0u);
    EXPECT_EQ(references[1].rects, 2);
    EXPECT_EQ(references[1].detail, "M| 王五|文本挖掘导论|null|北京：示例出版社|2010|null|1-20");
    EXPECT_EQ(references[2].upon, "[2-3]");
    EXPECT_EQ(references[2].text.rfind("[3]", 0), 0u);
    EXPECT_EQ(Attributes(result, "Extract/References/Reference", "pageNum"),
              (std::vector<std::string>{"2", "2", "2"}));

    EXPECT_EQ(CatalogTexts(result),
              (std::vector<std::string>{"摘 要", "1 引言", "2 方法", "3 结果", "参考文献"}));
    EXPECT_EQ(Attributes(result, "Extract/Catalogs/Catalog", "nodeID"),
              (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Attributes(result, "Extract/Catalogs/Catalog", "pageNum"),
              (std::vector<std::string>{"1", "1", "1", "2", "2"}));
}

// An English paper's last page in two columns: the list under References runs down the left
// column, ragged on the right, its last entry goes on at the head of the right column, and an
// appendix follows under its own heading.
TEST(ExtractReferencesEndToEnd, AnEnglishListInTwoColumns) {
    TempFolder dir;
    testsupport::PdfFixture pdf;
    pdf.addPage(612, 792);
    pdf.text(54, 80, 10, "The body of the paper ends here.");
    pdf.text(54, 100, 10, "References");
    double y = 120;
    for (int i = 1; i <= 17; ++i) {
        pdf.text(54, y, 8,
                 "[" + std::to_string(i) + "] A. Author and B. Writer, \"A Software Package for");
        pdf.text(66, y + 10, 8, "Things,\" in Proc. Conf., 2020. Free to copy and sell, or");
        pdf.text(66, y + 20, 8, "give away.");
        y += 32;
    }
    pdf.text(54, y, 8, "[18] C. Last, \"The entry at the foot of the left column runs on");
    pdf.text(66, y + 10, 8, "and on");
    pdf.text(318, 80, 8, "into the right column,\" J. Things, 2019.");
    pdf.text(318, 92, 8, "[19] D. Next, \"Another entry,\" J. Things, 2018.");
    pdf.text(318, 120, 10, "Appendix A");
    pdf.text(318, 140, 10, "The appendix starts here with a formula:");
    pdf.text(380, 160, 8, "[0, 1] = f(x)");
    ASSERT_EQ(RunReadingExport(dir, pdf, "paper.pdf", 16), 0);
    CMarkup result;
    ASSERT_TRUE(result.Load(dir / "result.xml"));
    const std::vector<Reference> references = References(result);
    ASSERT_EQ(references.size(), 19u);
    EXPECT_EQ(references[0].upon, "null");
    EXPECT_EQ(references[0].text,
              "[1] A. Author and B. Writer, \"A Software Package for Things,\" in Proc. Conf., "
              "2020. Free to copy and sell, or give away.");
    EXPECT_EQ(references[17].text, "[18] C. Last, \"The entry at the foot of the left column runs "
                                   "on and on into the right column,\" J. Things, 2019.");
    EXPECT_EQ(references[17].rects, 3);
    EXPECT_EQ(references[18].text, "[19] D. Next, \"Another entry,\" J. Things, 2018.");
}

void ExpectEntries(const std::vector<testsupport::ArticleCase>& cases) {
    for (const testsupport::ArticleCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        CMarkup result;
        ASSERT_TRUE(exporttest::RunArticleCase(dir, c, 16, result));
        std::vector<std::string> texts;
        for (const Reference& reference : References(result))
            texts.push_back(reference.text);
        EXPECT_EQ(texts, c.expected);
    }
}

// Lists that end or run on in their own ways, one document each: every entry whole, and nothing
// of the page around the list in any of them.
TEST(ExtractReferencesEndToEnd, ListEndings) {
    ExpectEntries(testsupport::listEndings());
}

// Lists under a head in small capitals, in other words, or none: a run of entries numbered
// from [1] at the list's left edge is the list.
TEST(ExtractReferencesEndToEnd, ListHeads) {
    ExpectEntries(testsupport::listHeads());
}

} // namespace
