/*
 * Draws small synthetic theses from plain data and holds the tables of that data, each shape
 * paired with the catalog its document should give. A caller takes a shape from one of the lists
 * and passes it with a fixture to drawContentsShape, which appends a cover, one contents page and
 * the body pages in that order. The drawing code never reads a shape's name or catalog: the
 * catalog is written out by hand beside the rows and headings, so a change to the page order or to
 * a heading must be carried into it. The lists are built on first call and shared by reference
 * after that.
 */
#include "contentsshapes.h"

#include <algorithm>

namespace testsupport {

namespace {

// A4 in points; every position below is set by hand for this size.
constexpr double kWidth = 595;
constexpr double kHeight = 842;
constexpr const char* kLeaders = "……………………";
// Used as a heading's before text. The cover and the first school-name shape spell the same words
// out themselves, so a change here does not reach them.
constexpr const char* kSchool = "某某大学硕士学位论文";

void cover(PdfFixture& pdf) {
    pdf.addPage(kWidth, kHeight);
    pdf.text(180, 120, 22, "某某大学硕士学位论文");
    pdf.text(150, 220, 18, "文本分类方法研究");
}

// Sets every row on a single page with no page break, since the catalogs count on the contents
// taking exactly one page. A shape therefore needs few enough rows for the 28-point steps from y
// 130 to stay above the page number at 810.
void contentsPage(PdfFixture& pdf, const ContentsShape& shape) {
    pdf.addPage(kWidth, kHeight);
    pdf.text(270, 80, 16, shape.head);
    double y = 130;
    if (shape.twoColumns) {
        // Left column from 60, its page numbers ending at 277; the right column starts a gutter
        // further.
        const size_t half = (shape.rows.size() + 1) / 2;
        // Empty for bare rows, so that only white lies between a title and its number.
        const std::string after = shape.leaders ? std::string(" ") + kLeaders : std::string();
        // With the default gutter of 15 the right column starts at 292 and its numbers at 520,
        // where the single column also has them; a gutter of 9 moves them to 286 and 514.
        const double right = 277 + shape.gutter;
        // Rows run down the left column first, then down the right. An odd count leaves the extra
        // row on the left: nine rows give a half of 5, so row 0 stands beside row 5 and row 4
        // stands alone.
        for (size_t i = 0; i < half; ++i) {
            const ContentsShape::Row& left = shape.rows[i];
            pdf.text(60 + 12 * left.level, y, 12, left.title + after);
            // Set back by its own width so that numbers of any length end at 277, which keeps the
            // gutter's white exact.
            pdf.text(277 - pdf.latinWidth(12, left.page), y + shape.numberDrop, 12, left.page);
            if (half + i < shape.rows.size()) {
                const ContentsShape::Row& row = shape.rows[half + i];
                pdf.text(right + 12 * row.level, y, 12, row.title + after);
                pdf.text(right + 228, y + shape.numberDrop, 12, row.page);
            }
            y += 28;
        }
        pdf.text(290, 810, 9, "I");
        return;
    }
    // The single column always draws leaders and ignores numberDrop and gutter.
    for (const ContentsShape::Row& row : shape.rows) {
        pdf.text(72 + 24 * row.level, y, 12, row.title + " " + kLeaders);
        pdf.text(520, y, 12, row.page);
        y += 28;
    }
    pdf.text(290, 810, 9, "I");
}

// Draws printed pages from 1 to one past the last heading's, including those without a heading.
// Cover and contents come first, so printed page p is page p + 2 of the document: a heading on 5
// is expected on 7.
void bodyPages(PdfFixture& pdf, const ContentsShape& shape) {
    int last = 1;
    for (const ContentsShape::Heading& h : shape.headings)
        last = std::max(last, h.page + 1);
    for (int printed = 1; printed <= last; ++printed) {
        pdf.addPage(kWidth, kHeight);
        double y = 90;
        // The whole list is scanned for each page, so headings sharing a page stack in list order,
        // 40 points apart: with two of them the second sits at 130 and the text starts at 180.
        for (const ContentsShape::Heading& h : shape.headings)
            if (h.page == printed) {
                if (h.before.empty()) {
                    pdf.text(72, y, h.size, h.text);
                } else {
                    // Ten ideographs a full em wide at 10.5 points end near 177, leaving a gap
                    // before the heading at 200.
                    pdf.text(72, y, 10.5, h.before);
                    pdf.text(200, y, h.size, h.text);
                }
                y += 40;
            }
        pdf.text(72, y + 10, 12, "本章说明研究的问题与所用的方法。");
        pdf.text(72, y + 32, 12, "正文内容的一行文字，说明了方法的细节。");
        pdf.text(290, 810, 9, std::to_string(printed));
    }
}

} // namespace

void drawContentsShape(PdfFixture& pdf, const ContentsShape& shape) {
    cover(pdf);
    contentsPage(pdf, shape);
    bodyPages(pdf, shape);
}

// The catalog takes the heading's wording, not the row's: a row "1 简介" over a heading "第一章 简介"
// gives "第一章简介". Rows of level 1 are drawn but not expected, and in the last shape the row
// numbered 2 meets a heading numbered 3, so that chapter is left out.
const std::vector<ContentsShape>& contentsLabelShapes() {
    static const std::vector<ContentsShape> shapes = {
        {"1 简介 rows, 第一章 简介 headings",
         "目录",
         {{"1 简介", "1"},
          {"1.1 背景", "1", 1},
          {"2 方法", "3"},
          {"3 实验", "5"},
          {"参考文献", "7"}},
         {{1, "第一章 简介"},
          {1, "1.1 背景", 14},
          {3, "第二章 方法"},
          {5, "第三章 实验"},
          {7, "参考文献"}},
         {{"第一章简介", 3}, {"第二章方法", 5}, {"第三章实验", 7}, {"参考文献", 9}}},
        {"第1章 简介 rows, 1 简介 headings",
         "目录",
         {{"第1章 简介", "1"}, {"第2章 方法", "3"}, {"第3章 实验", "5"}},
         {{1, "1 简介"}, {3, "2 方法"}, {5, "3 实验"}},
         {{"1 简介", 3}, {"2 方法", 5}, {"3 实验", 7}}},
        {"Chapter 1 rows, 1 Introduction headings",
         "Contents",
         {{"Chapter 1 Introduction", "1"},
          {"Chapter 2 Methods", "3"},
          {"Chapter 3 Results", "5"},
          {"References", "7"}},
         {{1, "1 Introduction"}, {3, "2 Methods"}, {5, "3 Results"}, {7, "References"}},
         {{"1 Introduction", 3}, {"2 Methods", 5}, {"3 Results", 7}, {"References", 9}}},
        {"一、简介 rows, 第一章 简介 headings",
         "目录",
         {{"一、简介", "1"}, {"二、方法", "3"}, {"三、实验", "5"}},
         {{1, "第一章 简介"}, {3, "第二章 方法"}, {5, "第三章 实验"}},
         {{"第一章简介", 3}, {"第二章方法", 5}, {"第三章实验", 7}}},
        {"附录 A rows, 附录A headings",
         "目录",
         {{"第一章 简介", "1"}, {"第二章 方法", "3"}, {"附录 A 数据", "5"}, {"附录 B 代码", "6"}},
         {{1, "第一章 简介"}, {3, "第二章 方法"}, {5, "附录A 数据"}, {6, "附录B 代码"}},
         {{"第一章简介", 3}, {"第二章方法", 5}, {"附录A 数据", 7}, {"附录B 代码", 8}}},
        {"1.1 背景 on both sides",
         "目录",
         {{"1 简介", "1"}, {"1.1 背景", "1", 1}, {"2 方法", "3"}},
         {{1, "1 简介"}, {1, "1.1 背景", 14}, {3, "2 方法"}},
         {{"1 简介", 3}, {"2 方法", 5}}},
        {"a heading numbered otherwise than its row",
         "目录",
         {{"1 简介", "1"}, {"2 方法", "3"}, {"3 实验", "5"}},
         {{1, "第一章 简介"}, {3, "第三章 方法"}, {5, "第三章 实验"}},
         {{"第一章简介", 3}, {"第三章实验", 7}}},
    };
    return shapes;
}

// The name stands either inside the heading's text at its full size or apart from it through
// before; the expected entries leave it out both ways.
const std::vector<ContentsShape>& contentsSchoolNameShapes() {
    static const std::vector<ContentsShape> shapes = {
        {"the school's name in the heading's own run",
         "目录",
         {{"第一章 简介", "1"}, {"第二章 方法", "3"}, {"第三章 实验", "5"}},
         {{1, "某某大学硕士学位论文 第一章 简介"},
          {3, "某某大学硕士学位论文 第二章 方法"},
          {5, "某某大学硕士学位论文 第三章 实验"}},
         {{"第一章简介", 3}, {"第二章方法", 5}, {"第三章实验", 7}}},
        {"a running head with the school's name on the heading's line",
         "目录",
         {{"第一章 简介", "1"}, {"第二章 方法", "3"}, {"第三章 实验", "5"}},
         {{1, "第一章 简介", 18, kSchool},
          {3, "第二章 方法", 18, kSchool},
          {5, "第三章 实验", 18, kSchool}},
         {{"第一章简介", 3}, {"第二章方法", 5}, {"第三章实验", 7}}},
        {"the school's name before a heading labelled otherwise than its row",
         "目录",
         {{"1 简介", "1"}, {"2 方法", "3"}, {"3 实验", "5"}},
         {{1, "第一章 简介", 18, kSchool},
          {3, "第二章 方法", 18, kSchool},
          {5, "第三章 实验", 18, kSchool}},
         {{"第一章简介", 3}, {"第二章方法", 5}, {"第三章实验", 7}}},
    };
    return shapes;
}

// Where row and heading disagree on the page, the heading's counts: the bibliography is listed on
// 5 but stands on 6, so 8 is expected. Glosses in parentheses stay in the entry although the row
// lacks them.
const std::vector<ContentsShape>& contentsRowShapes() {
    static const std::vector<ContentsShape> shapes = {
        {"a bibliography opening the page after its row's",
         "目录",
         {{"第一章 简介", "1"}, {"第二章 方法", "3"}, {"参考文献", "5"}},
         {{1, "第一章 简介"}, {3, "第二章 方法"}, {6, "参考文献"}},
         {{"第一章简介", 3}, {"第二章方法", 5}, {"参考文献", 8}}},
        {"an index opening the page after its row's, behind an appendix",
         "目录",
         {{"第一章 简介", "1"}, {"第二章 方法", "3"}, {"附录 A 数据", "5"}, {"索引", "7"}},
         {{1, "第一章 简介"}, {3, "第二章 方法"}, {5, "附录A 数据"}, {8, "索引"}},
         {{"第一章简介", 3}, {"第二章方法", 5}, {"附录A 数据", 7}, {"索引", 10}}},
        {"headings glossing their terms in parentheses",
         "目录",
         {{"第一章 卷积网络与注意力", "1"}, {"第二章 实验", "3"}},
         {{1, "第一章 卷积网络（Convolution）与注意力（Attention）"},
          {3, "第二章 实验（Experiments）"}},
         {{"第一章卷积网络（Convolution）与注意力（Attention）", 3},
          {"第二章实验（Experiments）", 5}}},
        {"a contents headed Table of Contents",
         "Table of Contents",
         {{"第一章 简介", "1"}, {"第二章 方法", "3"}, {"第三章 实验", "5"}},
         {{1, "第一章 简介"}, {3, "第二章 方法"}, {5, "第三章 实验"}},
         {{"第一章简介", 3}, {"第二章方法", 5}, {"第三章实验", 7}}},
        {"a contents head with the page's number beside it",
         "目录 I",
         {{"第一章 简介", "1"}, {"第二章 方法", "3"}, {"第三章 实验", "5"}},
         {{1, "第一章 简介"}, {3, "第二章 方法"}, {5, "第三章 实验"}},
         {{"第一章简介", 3}, {"第二章方法", 5}, {"第三章实验", 7}}},
        {"a contents head with the page's Roman number after it",
         "Contents ii",
         {{"第一章 简介", "1"}, {"第二章 方法", "3"}, {"第三章 实验", "5"}},
         {{1, "第一章 简介"}, {3, "第二章 方法"}, {5, "第三章 实验"}},
         {{"第一章简介", 3}, {"第二章方法", 5}, {"第三章实验", 7}}},
    };
    return shapes;
}

const std::vector<ContentsShape>& contentsColumnShapes() {
    // Nine chapters on consecutive pages, so the catalog runs from 3 to 11 and only the column
    // layout varies between the shapes.
    const auto shape = [](std::string name, double numberDrop) {
        ContentsShape s{std::move(name),
                        "目录",
                        {{"第一章 简介", "1"},
                         {"第二章 相关", "2"},
                         {"第三章 方法", "3"},
                         {"第四章 数据", "4"},
                         {"第五章 实验", "5"},
                         {"第六章 分析", "6"},
                         {"第七章 讨论", "7"},
                         {"第八章 结论", "8"},
                         {"参考文献", "9"}},
                        {{1, "第一章 简介"},
                         {2, "第二章 相关"},
                         {3, "第三章 方法"},
                         {4, "第四章 数据"},
                         {5, "第五章 实验"},
                         {6, "第六章 分析"},
                         {7, "第七章 讨论"},
                         {8, "第八章 结论"},
                         {9, "参考文献"}},
                        {{"第一章简介", 3},
                         {"第二章相关", 4},
                         {"第三章方法", 5},
                         {"第四章数据", 6},
                         {"第五章实验", 7},
                         {"第六章分析", 8},
                         {"第七章讨论", 9},
                         {"第八章结论", 10},
                         {"参考文献", 11}}};
        s.twoColumns = true;
        s.numberDrop = numberDrop;
        return s;
    };
    // Rebuilt on each call, but copied into the list only on the first, so it must be complete
    // before the static below.
    ContentsShape bare = shape("two columns of rows without leaders, a gutter of under an em", 0);
    bare.gutter = 9; // three quarters of the rows' em
    bare.leaders = false;
    static const std::vector<ContentsShape> shapes = {
        shape("two columns with a narrow gutter", 0),
        shape("two columns, each page number 2 points below its title", 2),
        bare,
    };
    return shapes;
}

// The contents page lists itself as its first row, under a Roman number and with no heading in the
// body; the catalog starts at the first chapter.
const std::vector<ContentsShape>& contentsHeadShapes() {
    static const std::vector<ContentsShape> shapes = {
        {"目录",
         "目录",
         {{"目录", "I"}, {"第一章 简介", "1"}, {"第二章 方法", "3"}, {"第三章 实验", "5"}},
         {{1, "第一章 简介"}, {3, "第二章 方法"}, {5, "第三章 实验"}},
         {{"第一章简介", 3}, {"第二章方法", 5}, {"第三章实验", 7}}},
        {"目 录",
         "目 录",
         {{"目 录", "I"}, {"第一章 简介", "1"}, {"第二章 方法", "3"}, {"第三章 实验", "5"}},
         {{1, "第一章 简介"}, {3, "第二章 方法"}, {5, "第三章 实验"}},
         {{"第一章简介", 3}, {"第二章方法", 5}, {"第三章实验", 7}}},
        {"Contents",
         "Contents",
         {{"Contents", "i"},
          {"Chapter 1 Introduction", "1"},
          {"Chapter 2 Methods", "3"},
          {"Chapter 3 Results", "5"}},
         {{1, "Chapter 1 Introduction"}, {3, "Chapter 2 Methods"}, {5, "Chapter 3 Results"}},
         {{"Chapter 1 Introduction", 3}, {"Chapter 2 Methods", 5}, {"Chapter 3 Results", 7}}},
    };
    return shapes;
}

} // namespace testsupport
