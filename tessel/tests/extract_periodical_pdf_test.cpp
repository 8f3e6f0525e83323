// Journal articles as PDFs, through the text-line analysis and the extractor: a Chinese article's
// title, authors, abstract, keywords with their occurrences, and links; an English title page.
#include "api/tesselexports.h"
#include "exportfixture.h"
#include "extract/extractexports.h"
#include "markup.h"
#include "pdfedit.h"
#include "readingexport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using exporttest::RunReadingExport;
using exporttest::SectionTexts;
using exporttest::TempFolder;

void ChineseArticle(testsupport::PdfFixture& pdf) {
    pdf.addPage(595, 842);
    pdf.text(72, 50, 9, "计算机学报 第12卷 第3期 2020年");
    pdf.line(72, 56, 523, 56);
    pdf.text(187.5, 100, 20, "基于深度学习的文本分类");
    pdf.text(227.5, 128, 20, "方法研究与应用");
    pdf.text(245, 165, 12, "张三");
    pdf.text(270, 160, 7, "1");
    pdf.text(290, 165, 12, "李四");
    pdf.text(315, 160, 7, "2");
    pdf.text(72, 200, 10.5, "摘要：本文提出一种基于深度学习的文本分类方法，");
    pdf.text(72, 216, 10.5, "实验结果表明该方法在多个数据集上效果良好。");
    pdf.text(72, 240, 10.5, "关键词：深度学习；文本分类；数据挖掘");
    const char* body[] = {
        "文本分类是自然语言处理中的基本任务之一，",
        "数据挖掘技术为文本分类提供了大量的方法。",
        "近年来研究者提出了许多新的模型和算法，",
        "本文在大量实验中采用了深度",
        "学习的方法处理文本数据并取得了进展。",
        "实验部分在三个公开数据集上进行了验证，",
        "结果表明本文方法的准确率有明显提高，",
        "今后的工作将继续改进模型的训练过程，",
        "项目主页：http://www.example-",
        "data.org/text 欢迎访问和交流。",
        "最后对全文的工作进行了总结和展望。",
    };
    double y = 290;
    for (const char* line : body) {
        pdf.text(72, y, 10.5, line);
        y += 18;
    }
}

} // namespace

TEST(PeriodicalPdf, FrontMatterKeywordsAndLinks) {
    TempFolder dir;
    testsupport::PdfFixture pdf;
    ChineseArticle(pdf);
    ASSERT_EQ(RunReadingExport(dir, pdf, "article.pdf", 1 | 2 | 4 | 8 | 64), 0);
    CMarkup doc;
    ASSERT_TRUE(doc.Load(dir / "result.xml"));
    using V = std::vector<std::string>;
    EXPECT_EQ(SectionTexts(doc, "Title"), (V{"基于深度学习的文本分类方法研究与应用"}));
    EXPECT_EQ(SectionTexts(doc, "Authors"), (V{"张三", "李四"}));
    EXPECT_EQ(
        SectionTexts(doc, "Abstract"),
        (V{"本文提出一种基于深度学习的文本分类方法，实验结果表明该方法在多个数据集上效果良好。"}));
    EXPECT_EQ(SectionTexts(doc, "KeyWords"), (V{"深度学习", "文本分类", "数据挖掘"}));
    // The first keyword of the list found in a line wins: 数据挖掘 before 文本分类 in the second
    // body line is passed over. 深度学习 is split over two lines.
    EXPECT_EQ(SectionTexts(doc, "InnerKeyWords"), (V{"文本分类", "文本分类", "深度学习"}));
    EXPECT_EQ(SectionTexts(doc, "Hrefs"), (V{"http://www.exampledata.org/text"}));
}

// An English paper whose centred two-line title stands just above a short "Abstract" head at
// the left margin (closer than a gap line), over an abstract across the page; the head is
// drawn before the title. The reading order keeps the title first, so it is taken whole.
TEST(PeriodicalPdf, CentredTitleAboveAnAbstractHeadAtTheMargin) {
    TempFolder dir;
    testsupport::PdfFixture pdf;
    pdf.addPage(612, 792);
    pdf.text(54, 133, 10, "Abstract");
    pdf.text(246, 90, 20, "Sparse Codes for");
    pdf.text(156, 112, 20, "Efficient Document Retrieval");
    pdf.text(54, 146, 9,
             "This is a specimen of an abstract that runs across the width of the page");
    pdf.text(54, 157, 9, "and goes on in a second line that ends the paragraph of the abstract.");
    pdf.text(54, 190, 10, "1 Introduction");
    pdf.text(54, 205, 10, "Body text of the paper follows the abstract in its own paragraph.");
    ASSERT_EQ(RunReadingExport(dir, pdf, "paper.pdf", 1 | 4), 0);
    CMarkup doc;
    ASSERT_TRUE(doc.Load(dir / "result.xml"));
    using V = std::vector<std::string>;
    EXPECT_EQ(SectionTexts(doc, "Title"), (V{"Sparse Codes for Efficient Document Retrieval"}));

    const std::string lines = dir / "lines.xml";
    testing::internal::CaptureStdout();
    ASSERT_EQ(ZPDF2TextLineLocal((dir / "paper.pdf").c_str(), lines.c_str(), 0, 0, nullptr, 0), 0);
    testing::internal::GetCapturedStdout();
    CMarkup layout;
    ASSERT_TRUE(layout.Load(lines));
    const V texts = exporttest::Attributes(layout, "Pages/Page/text", "text");
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(V(texts.begin(), texts.begin() + 3),
              (V{"Sparse Codes for", "Efficient Document Retrieval", "Abstract"}));
}

namespace {

// How the title of SolidTitlePage is drawn.
struct SolidTitle {
    bool upperFirst;  // the content draws the upper title line first, else the lower one
    const char* star; // the star's size and rise
    size_t lines;     // text lines the title is read in
    const char* why;
};

// A title page in one font (Helvetica): a centred two-line title in 17-pt capitals set solid
// (17 pt from baseline to baseline), the lower line ending in a raised star whose box reaches
// far into the line above; then authors, an abstract and body text.
std::string SolidTitlePage(const SolidTitle& title) {
    const bool upperFirst = title.upperFirst;
    const std::string upper = "1 0 0 1 200.8 700 Tm (PREPARATION OF PAPERS) Tj";
    const std::string lower = "1 0 0 1 171.4 683 Tm (FOR THE IEEE CONFERENCES) Tj " +
                              std::string(title.star) + " (*) Tj 0 Ts /F1 17 Tf";
    const std::string content =
        "BT /F1 17 Tf " + (upperFirst ? upper + " " + lower : lower + " " + upper) + " ET\n" +
        "BT /F1 12 Tf 1 0 0 1 250 650 Tm (Jane Doe and John Roe) Tj ET\n"
        "BT /F1 10 Tf 1 0 0 1 54 600 Tm (Abstract) Tj ET\n"
        "BT /F1 9 Tf 1 0 0 1 54 586 Tm (This is a specimen of an abstract that runs across the "
        "width of the page and) Tj 0 -11 Td (goes on in a second line that ends the paragraph "
        "of the abstract.) Tj ET\n"
        "BT /F1 10 Tf 1 0 0 1 54 540 Tm (1 Introduction) Tj 0 -14 Td (Body text of the paper "
        "follows the abstract in its own paragraph.) Tj ET\n"
        "BT /F1 8 Tf 1 0 0 1 54 60 Tm (* Work supported by a grant.) Tj ET\n";
    return testsupport::pdfOfObjects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        testsupport::streamObject(content),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    });
}

} // namespace

// The two lines of such a title came out as one text line read lower line first (drawn upper
// line first, the reading order put the wider lower line ahead and the join kept that order),
// or with the two lines' words interleaved (drawn lower line first, the raised star carried the
// lower line's row into the upper one). Either way the title reads top to bottom.
TEST(PeriodicalPdf, SolidSetTitleInCapitalsReadsTopToBottom) {
    const SolidTitle titles[] = {
        {true, "/F1 17 Tf 5.6 Ts", 1, "upper line first, full-size star"},
        {false, "/F1 17 Tf 5.6 Ts", 1, "lower line first, full-size star"},
        {false, "/F1 10 Tf 8.5 Ts", 2, "lower line first, small star"},
    };
    for (const SolidTitle& title : titles) {
        SCOPED_TRACE(title.why);
        TempFolder dir;
        const std::string pdfPath = dir / "paper.pdf";
        std::ofstream(pdfPath, std::ios::binary) << SolidTitlePage(title);

        const std::string lines = dir / "lines.xml";
        testing::internal::CaptureStdout();
        ASSERT_EQ(ZPDF2TextLineLocal(pdfPath.c_str(), lines.c_str(), 0, 0, nullptr, 0), 0);
        testing::internal::GetCapturedStdout();
        CMarkup layout;
        ASSERT_TRUE(layout.Load(lines));
        const std::vector<std::string> texts =
            exporttest::Attributes(layout, "Pages/Page/text", "text");
        ASSERT_GE(texts.size(), title.lines);
        std::string read;
        for (size_t i = 0; i < title.lines; ++i)
            read += (i > 0 ? " " : "") + texts[i];
        EXPECT_EQ(read, "PREPARATION OF PAPERS FOR THE IEEE CONFERENCES*");

        const std::string out = dir / "result.xml";
        testing::internal::CaptureStdout();
        ASSERT_EQ(ZPDF2AuxiliaryReadingXml(pdfPath.c_str(), out.c_str(), 1 | 4, 0, 0, 0, 0), 0);
        testing::internal::GetCapturedStdout();
        CMarkup doc;
        ASSERT_TRUE(doc.Load(out));
        EXPECT_EQ(SectionTexts(doc, "Title"),
                  (std::vector<std::string>{"PREPARATION OF PAPERS FOR THE IEEE CONFERENCES*"}));
    }
}

// A first page whose largest line at the top is a running head or a journal's masthead: the
// title is the largest line below it. A title in letter-spaced small capitals keeps its word
// breaks, one broken after a colon keeps both lines, a long one in a narrow column all its
// lines, one whose last line is in its font's oblique, a name in its logo's lettering or, under
// a bold roman title, in the italic of another face that line too, a centred one whose footnote
// marks stand apart its last line, and one in a conference's band is no masthead; a proceedings
// paper's number above the title is none.
TEST(PeriodicalPdf, TitleUnderARunningHeadOrMasthead) {
    for (const auto* table : {&testsupport::titlesUnderMastheads(), &testsupport::titleShapes()})
        for (const testsupport::ArticleCase& c : *table) {
            SCOPED_TRACE(c.name);
            TempFolder dir;
            CMarkup doc;
            ASSERT_TRUE(exporttest::RunArticleCase(dir, c, 1, doc));
            EXPECT_EQ(SectionTexts(doc, "Title"), c.expected);
        }
}
