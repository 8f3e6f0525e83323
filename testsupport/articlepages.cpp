#include "articlepages.h"

#include <string>

namespace testsupport {
namespace {

constexpr double kPageWidth = 612;
constexpr double kPageHeight = 792;
constexpr double kLeft = 54;
constexpr double kRight = 558;
constexpr double kHangingIndent = 12;

// Helvetica's advance widths in thousandths of the size, for ASCII 32 to 126.
const short kHelvetica[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333,  278, 278, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667,
    611, 778, 722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667,  611, 722, 667, 944, 667,
    667, 611, 278, 278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278,  556, 556, 222, 222, 500,
    222, 833, 556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500,  500, 334, 260, 334, 584};

double helveticaWidth(const std::string& text, double size) {
    double width = 0;
    for (char c : text)
        width += c >= 32 && c <= 126 ? kHelvetica[c - 32] : 556;
    return width * size / 1000;
}

// Helvetica-Bold runs about 8 % wider than Helvetica.
double helveticaBoldWidth(const std::string& text, double size) {
    return helveticaWidth(text, size) * 1.08;
}

// A line of `size` centred on the page.
void centred(PdfFixture& pdf, double baseline, double size, const std::string& text) {
    pdf.text((kPageWidth - helveticaWidth(text, size)) / 2, baseline, size, text);
}

// The words of text in lines no wider than the text block, the next lines at the hanging
// indent: an entry set ragged right.
std::vector<std::string> wrapEntry(const std::string& text, double size) {
    std::vector<std::string> lines(1);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        const double width = kRight - kLeft - (lines.size() > 1 ? kHangingIndent : 0);
        std::string& line = lines.back();
        if (!line.empty() && helveticaWidth(line + " " + word, size) > width)
            lines.push_back(word);
        else
            line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    return lines;
}

// Draws the lines of an entry from baseline y, 8 pt on a 10 pt leading; the baseline after it.
double drawEntry(PdfFixture& pdf, double y, const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i, y += 10)
        pdf.text(kLeft + (i > 0 ? kHangingIndent : 0), y, 8, lines[i]);
    return y;
}

// A new page: the body's last line, and the list's heading at baseline y.
void listPage(PdfFixture& pdf, double y) {
    pdf.addPage(kPageWidth, kPageHeight);
    pdf.text(kLeft, 80, 10, "The body of the paper ends here.");
    pdf.text(kLeft, y, 10, "References");
}

const char* const kSurnames[] = {"Abbott", "Baker",  "Carver", "Dunlop", "Ellison", "Fischer",
                                 "Garner", "Holt",   "Ingram", "Jarvis", "Keller",  "Lindqvist",
                                 "Morrow", "Nash",   "Olsen",  "Pryce",  "Quinlan", "Rowe",
                                 "Sutton", "Thorne", "Upton",  "Vance",  "Webb",    "Yardley"};
const char* const kTopics[] = {"reading order", "page layout",  "text lines", "citations",
                               "mastheads",     "columns",      "footnotes",  "running heads",
                               "tables",        "formulas",     "ligatures",  "hyphenation",
                               "outlines",      "web archives", "fonts",      "page numbers"};

// A one-line entry whose letters differ from every other's, as real entries' do.
std::string entryText(int n) {
    const std::string first = kSurnames[n % 24];
    const std::string second = kSurnames[(n * 7 + 3) % 24];
    return "[" + std::to_string(n) + "] " + first.substr(0, 1) + ". " + first + " and " +
           second.substr(0, 1) + ". " + second + ", \"On " + kTopics[n % 16] + " and " +
           kTopics[(n * 5 + 1) % 16] + " in documents,\" J. Ex., vol. " + std::to_string(n) +
           ", pp. 1-9, 2020.";
}

// --- list endings ---

// A one-column list whose entry `broken` carries a web address broken inside it: the line
// before it runs to the right margin, the address's first part stands on a line of its own,
// far shorter, and its rest on the next.
ArticleCase webAddressInEntry(
    const std::string& name, int broken,
    const std::string& first = "https://www.example.org/proceedings/reading/2020/papers/",
    const std::string& rest = "aids-for-long-documents.html") {
    const std::string head = "] A. Author and B. Writer, \"Reading aids for long documents and "
                             "their readers,\" in Proc. Conf. on Reading, 2020. [Online]. "
                             "Available:";
    std::vector<std::string> expected;
    for (int n = 1; n <= 3; ++n)
        expected.push_back(n == broken ? "[" + std::to_string(n) + head + " " + first + rest
                                       : entryText(n));
    return {name,
            [=](PdfFixture& pdf) {
                listPage(pdf, 100);
                double y = 120;
                for (int n = 1; n <= 3; ++n)
                    y = drawEntry(
                        pdf, y,
                        n == broken
                            ? std::vector<std::string>{"[" + std::to_string(n) + head, first, rest}
                            : wrapEntry(entryText(n), 8));
            },
            expected};
}

// A list over three pages whose later pages carry a running head of the journal's page number
// ("111:2") just below the header band, and the authors at the right on its line; two entries
// run on over a page break. An appendix follows the list.
ArticleCase runningPageNumbers() {
    // An entry cut at its middle blank: its part on one page and its rest on the next.
    const auto brokenEntry = [](int n) {
        const std::string text = entryText(n);
        const size_t cut = text.rfind(' ', text.size() / 2);
        return std::vector<std::string>{text.substr(0, cut), text.substr(cut + 1)};
    };
    std::vector<std::string> expected;
    for (int n = 1; n <= 32; ++n)
        expected.push_back(entryText(n));
    return {"a running head of page numbers just below the header band, changing page by page",
            [=](PdfFixture& pdf) {
                listPage(pdf, 600);
                double y = 620;
                for (int n = 1; n <= 12; ++n)
                    y = drawEntry(pdf, y, {entryText(n)});
                pdf.text(kLeft, y, 8, brokenEntry(13)[0]);
                for (int page = 2; page <= 3; ++page) {
                    pdf.addPage(kPageWidth, kPageHeight);
                    pdf.text(kLeft, 74, 8, "111:" + std::to_string(page));
                    pdf.text(490, 74, 8, "A. Author et al.");
                    const int broken = page == 2 ? 13 : 29;
                    pdf.text(kLeft + kHangingIndent, 100, 8, brokenEntry(broken)[1]);
                    y = 110;
                    for (int n = broken + 1; n <= (page == 2 ? 28 : 32); ++n)
                        y = drawEntry(pdf, y, {entryText(n)});
                    if (page == 2)
                        pdf.text(kLeft, y, 8, brokenEntry(29)[0]);
                }
                pdf.text(kLeft, y + 30, 12, "A APPENDIX");
                pdf.text(kLeft, y + 50, 10, "The appendix follows the list in the body's type.");
            },
            expected};
}

// The list's last entry, a full line, and a centred note under the list.
ArticleCase centredNote() {
    const std::vector<std::string> texts = {
        entryText(1) + " A second sentence makes the entry run over two lines of the list.",
        entryText(2) + " A second sentence makes the entry run over two lines of the list.",
        entryText(3)};
    return {"a centred note under the list, shorter than its last line",
            [=](PdfFixture& pdf) {
                listPage(pdf, 100);
                double y = 120;
                for (const std::string& text : texts)
                    y = drawEntry(pdf, y, wrapEntry(text, 8));
                centred(pdf, y + 8, 8, "(Received: 12 March 2020; Accepted: 5 May 2020)");
            },
            texts};
}

// A Chinese thesis whose list breaks web addresses right after "https:", the address's rest
// running on into the entry's Chinese text without a blank.
ArticleCase chineseThesisLinks() {
    const std::vector<std::vector<std::string>> entries = {
        {"[1] 国务院．新一代人工智能发展规划[EB/OL]．(2017-07-20)[2021-03-04]．https:",
         "//www.gov.cn/zhengce/content/2017-07/20/content_5211996.htm，2017．"},
        {"[2] 张三．阅读辅助研究[D]．北京：某某大学，2019．"},
        {"[3] 李四．网页文本的阅读与检索研究[EB/OL]．(2020-01-02)[2021-03-04]．https:",
         "//www.example.cn/reading/aids.html，2020．"},
        {"[4] 王五．文本分类方法[M]．北京：示例出版社，2010．"},
    };
    std::vector<std::string> expected;
    for (const auto& lines : entries)
        expected.push_back(lines.size() > 1 ? lines[0] + lines[1] : lines[0]);
    return {"a Chinese thesis's list with web addresses broken after https:",
            [=](PdfFixture& pdf) {
                pdf.addPage(595, 842);
                pdf.text(180, 120, 22, "某某大学硕士学位论文");
                pdf.text(110, 220, 18, "基于深度学习的文本分类方法研究");
                pdf.text(200, 400, 14, "作者姓名：张明");
                pdf.addPage(595, 842);
                pdf.text(270, 80, 16, "摘要");
                pdf.text(72, 120, 12, "本文研究文本分类问题，提出一种结合注意力机制的深度学习方法");
                pdf.text(72, 160, 12, "关键词：文本分类；深度学习；注意力机制");
                pdf.addPage(595, 842);
                pdf.text(72, 120, 12, "正文内容第一行，文本分类是自然语言处理的基本任务");
                pdf.addPage(595, 842);
                pdf.text(250, 80, 16, "参考文献");
                double y = 120;
                for (const auto& lines : entries)
                    for (const std::string& line : lines) {
                        pdf.text(72, y, 10.5, line);
                        y += 16;
                    }
            },
            expected};
}

// A two-column page whose list runs down the left column and on at the right column's head,
// with an appendix heading in the left column right below the list's part there: the reading
// order takes the whole left column, heading included, before the right one.
ArticleCase appendixBelowTheLeftColumn() {
    const std::string fourthHead = "[4] D. Dunlop and E. Ellison, \"A title that runs on past";
    const std::string fourthRest = "the foot of the column,\" J. Ex., 2017.";
    return {
        "an appendix heading in the left column under a list that goes on in the right one",
        [=](PdfFixture& pdf) {
            pdf.addPage(kPageWidth, kPageHeight);
            for (int i = 0; i < 50; ++i) {
                pdf.text(kLeft, 80 + 12 * i, 9,
                         "Body text of the left column goes on, line " + std::to_string(i) + ".");
                pdf.text(318, 80 + 12 * i, 9,
                         "Body text of the right column goes on, line " + std::to_string(i) + ".");
            }
            pdf.addPage(kPageWidth, kPageHeight);
            pdf.text(kLeft, 80, 10, "References");
            pdf.text(kLeft, 96, 8, "[1] A. Abbott, \"First,\" J. Ex., 2020.");
            pdf.text(kLeft, 106, 8, "[2] B. Baker, \"Second,\" J. Ex., 2019.");
            pdf.text(kLeft, 116, 8, "[3] C. Carver, \"Third,\" J. Ex., 2018.");
            pdf.text(kLeft, 126, 8, fourthHead);
            pdf.text(318, 80, 8, fourthRest);
            pdf.text(318, 90, 8, "[5] F. Fischer, \"Fifth,\" J. Ex., 2016.");
            pdf.text(kLeft, 144, 10, "Appendix A");
            for (int i = 0; i < 30; ++i) {
                pdf.text(kLeft, 160 + 12 * i, 9,
                         "Appendix text of the left column, line " + std::to_string(i) + ".");
                pdf.text(318, 144 + 12 * i, 9,
                         "Appendix text of the right column, line " + std::to_string(i) + ".");
            }
        },
        {"[1] A. Abbott, \"First,\" J. Ex., 2020.", "[2] B. Baker, \"Second,\" J. Ex., 2019.",
         "[3] C. Carver, \"Third,\" J. Ex., 2018.", fourthHead + " " + fourthRest,
         "[5] F. Fischer, \"Fifth,\" J. Ex., 2016."}};
}

// A two-column proceedings paper of two pages, each with the proceedings' short name and the
// page number in its footer, centred under both columns; the list's last entry, at the foot of
// the right column, ends in a web address.
ArticleCase footerUnderLastEntry() {
    const std::vector<std::string> last = {
        "[4] D. Dunlop, \"Reading aids for long documents,\" 2019. [Online]. Available:",
        "https://www.example.org/reading/aids"};
    const auto footer = [](PdfFixture& pdf, int page) {
        centred(pdf, 760, 8, "ICDAR '19 " + std::to_string(340 + page));
    };
    return {"a page footer of the proceedings' short name and the page number under the last "
            "entry, which ends in a web address",
            [=](PdfFixture& pdf) {
                pdf.addPage(kPageWidth, kPageHeight);
                for (int i = 0; i < 50; ++i) {
                    pdf.text(kLeft, 80 + 12 * i, 9,
                             "Body text of the left column, line " + std::to_string(i) + ".");
                    pdf.text(318, 80 + 12 * i, 9,
                             "Body text of the right column, line " + std::to_string(i) + ".");
                }
                footer(pdf, 1);
                pdf.addPage(kPageWidth, kPageHeight);
                for (int i = 0; i < 50; ++i)
                    pdf.text(kLeft, 80 + 12 * i, 9,
                             "Body text of the left column, line " + std::to_string(i) + ".");
                pdf.text(318, 80, 10, "References");
                pdf.text(318, 96, 8, "[1] A. Abbott, \"First,\" J. Ex., 2020.");
                pdf.text(318, 106, 8, "[2] B. Baker, \"Second,\" J. Ex., 2019.");
                pdf.text(318, 116, 8, "[3] C. Carver, \"Third,\" J. Ex., 2018.");
                pdf.text(318, 126, 8, last[0]);
                pdf.text(330, 136, 8, last[1]);
                footer(pdf, 2);
            },
            {"[1] A. Abbott, \"First,\" J. Ex., 2020.", "[2] B. Baker, \"Second,\" J. Ex., 2019.",
             "[3] C. Carver, \"Third,\" J. Ex., 2018.", last[0] + " " + last[1]}};
}

// A one-column list of three one-line entries from baseline 120, and what `after` draws from
// the baseline after it: no entry's text, in another shape than the entries'.
ArticleCase listFollowedBy(const std::string& name,
                           const std::function<void(PdfFixture&, double)>& after) {
    const std::vector<std::string> texts = {entryText(1), entryText(2), entryText(3)};
    return {name,
            [=](PdfFixture& pdf) {
                listPage(pdf, 100);
                double y = 120;
                for (const std::string& text : texts)
                    y = drawEntry(pdf, y, {text});
                after(pdf, y);
            },
            texts};
}

// A biography after the list: the author's photo and, beside it and on under it, the lines of
// a paragraph about the author after a blank line's room.
void biographies(PdfFixture& pdf, double y) {
    const char* const lines[] = {
        "Jane Doe received the B.S. degree in computer science from the University of",
        "Examples in 2010 and the Ph.D. degree in 2016. She is a research scientist with",
        "the Reading Laboratory, where she works on the layout of long documents and on",
        "the aids that help their readers. Her interests include reading order, tables",
        "and the citations of scientific papers."};
    pdf.image(kLeft, y + 10, 60, 75);
    for (int i = 0; i < 5; ++i)
        pdf.text(kLeft + 70, y + 18 + 10 * i, 8, lines[i]);
}

// The list's last entry over three lines, the second falling short of the first, from
// baseline y; the baseline after it.
double raggedLastEntry(PdfFixture& pdf, double y) {
    pdf.text(kLeft, y, 8, "[3] C. Carver and D. Dunlop, \"A long title that runs over the width of the "
                          "list's column in a line,\"");
    pdf.text(kLeft + kHangingIndent, y + 10, 8, "Journal of Examples, vol. 3,");
    pdf.text(kLeft + kHangingIndent, y + 20, 8, "pp. 1-9, 2018.");
    return y + 30;
}

const std::string kRaggedLastEntry =
    "[3] C. Carver and D. Dunlop, \"A long title that runs over the width of the list's column "
    "in a line,\" Journal of Examples, vol. 3, pp. 1-9, 2018.";

// A list whose last entry, over three lines, ends at baseline `foot`, its second line falling
// short of its first, and what `after` draws after it.
ArticleCase raggedListEndingAt(const std::string& name, double foot,
                               const std::function<void(PdfFixture&, double)>& after) {
    return {name,
            [=](PdfFixture& pdf) {
                listPage(pdf, foot - 60);
                double y = drawEntry(pdf, foot - 40, {entryText(1)});
                y = drawEntry(pdf, y, {entryText(2)});
                after(pdf, raggedLastEntry(pdf, y));
            },
            {entryText(1), entryText(2), kRaggedLastEntry}};
}

// --- list heads ---

// A page of body text ending at baseline 160, the head `head` (none when empty) in `headSize`,
// and a list of four one-line entries at the left margin under it, the third over two lines.
ArticleCase listUnderHead(const std::string& name, const std::string& head, double headSize) {
    std::vector<std::string> expected;
    for (int n = 1; n <= 4; ++n)
        expected.push_back(entryText(n) +
                           (n == 3 ? " A second sentence runs the entry over a second line." : ""));
    return {name,
            [=](PdfFixture& pdf) {
                pdf.addPage(kPageWidth, kPageHeight);
                for (int i = 0; i < 6; ++i)
                    pdf.text(kLeft, 80 + 16 * i, 10,
                             "The body of the paper runs over the page in full lines, line " +
                                 std::to_string(i) + ".");
                double y = 180;
                if (!head.empty()) {
                    pdf.text(kLeft, y, headSize, head);
                    y += 20;
                }
                for (const std::string& text : expected)
                    y = drawEntry(pdf, y, wrapEntry(text, 8));
            },
            expected};
}

// --- titles ---

// Authors, an abstract under its head and body lines, from baseline y of the first page.
void frontMatter(PdfFixture& pdf, double y, double authorSize) {
    centred(pdf, y, authorSize, "Jane Doe and John Roe");
    pdf.text(kLeft, y + 36, 10, "Abstract");
    pdf.text(kLeft, y + 50, 9,
             "This is a specimen of an abstract that runs across the width of the page and");
    pdf.text(kLeft, y + 61, 9, "goes on in a second line that ends the paragraph of the abstract.");
    pdf.text(kLeft, y + 90, 10, "1 Introduction");
    for (int i = 0; i < 20; ++i)
        pdf.text(kLeft, y + 105 + 14 * i, 10,
                 "Body text of the paper follows the abstract in its own paragraph, line " +
                     std::to_string(i) + ".");
}

// A later page: its running head at the top, then body lines.
void laterPage(PdfFixture& pdf, const std::string& runningHead, double size = 9) {
    pdf.addPage(kPageWidth, kPageHeight);
    pdf.text(kLeft, 40, size, runningHead);
    for (int i = 0; i < 40; ++i)
        pdf.text(kLeft, 80 + 14 * i, 10,
                 "Body text of a later page goes on in its own paragraph, line " +
                     std::to_string(i) + ".");
}

// A paper of `pages` pages whose first page's top `top` draws, with authors in `authorSize`
// from baseline `authors` and the rest of the front matter under them; each later page carries
// the running head head(page) in `headSize`.
struct TitlePage {
    std::function<void(PdfFixture&)> top;
    double authors;
    double authorSize;
    int pages;
    std::function<std::string(int)> head;
    double headSize;
};

ArticleCase titleCase(const std::string& name, const std::string& title, const TitlePage& paper) {
    return {name,
            [=](PdfFixture& pdf) {
                pdf.addPage(kPageWidth, kPageHeight);
                paper.top(pdf);
                frontMatter(pdf, paper.authors, paper.authorSize);
                for (int page = 2; page <= paper.pages; ++page)
                    laterPage(pdf, paper.head(page), paper.headSize);
            },
            {title}};
}

ArticleCase mastheadInRunningHeads() {
    const std::string title = "On Reading Aids";
    const auto top = [=](PdfFixture& pdf) {
        centred(pdf, 120, 33.9, "Examples Quarterly");
        centred(pdf, 175, 29.9, title);
    };
    const auto head = [](int page) {
        return "Examples Quarterly 12 (2020) " + std::to_string(page);
    };
    return titleCase("a masthead larger than the title, its name in the running heads with the "
                     "volume",
                     title, {top, 210, 12, 3, head, 9});
}

ArticleCase mastheadOverRule() {
    const std::string title = "On Reading Aids for Long Documents";
    const auto top = [=](PdfFixture& pdf) {
        pdf.text(kLeft, 64, 24, "JOURNAL OF EXAMPLES");
        pdf.text(kLeft, 86, 10, "A Quarterly of Reading Research");
        pdf.text(kLeft, 100, 9, "Vol. 12, No. 3, 2020");
        pdf.line(kLeft, 112, kRight, 112);
        centred(pdf, 160, 18, title);
    };
    const auto head = [](int) { return std::string("J. Doe and J. Roe"); };
    return titleCase("a masthead over a rule with the volume and issue, larger than the title",
                     title, {top, 190, 12, 2, head, 9});
}

ArticleCase titleInBodySize() {
    const std::string title = "On Reading Aids for Long Documents";
    const auto head = [](int page) {
        return "Journal of Examples 12 (2020) " + std::to_string(page);
    };
    const auto top = [=](PdfFixture& pdf) {
        pdf.text(kLeft, 40, 10, head(1));
        pdf.boldText((kPageWidth - helveticaBoldWidth(title, 10)) / 2, 100, 10, title);
    };
    return titleCase("a title in the body's size under a running head of the same size", title,
                     {top, 118, 9, 3, head, 10});
}

// A title in letter-spaced small capitals: each letter drawn apart, a word's first letter in
// `size` and the others smaller, the words further apart than the letters. With `rule`, a rule
// across the page under it, and the later pages' running heads repeat the title.
ArticleCase letterSpacedTitle(const std::string& name, bool rule) {
    const std::string title = "ON READING AIDS";
    const double size = 20;
    const auto top = [=](PdfFixture& pdf) {
        const double letterGap = 4;
        const double wordGap = 14;
        double x = 150;
        bool wordStart = true;
        for (char c : title) {
            if (c == ' ') {
                x += wordGap - letterGap;
                wordStart = true;
                continue;
            }
            const double letterSize = wordStart ? size : size * 0.8;
            pdf.text(x, 150, letterSize, std::string(1, c));
            x += helveticaWidth(std::string(1, c), letterSize) + letterGap;
            wordStart = false;
        }
        if (rule)
            pdf.line(kLeft, 160, kRight, 160);
    };
    const auto head = [=](int page) {
        return rule ? "On Reading Aids " + std::to_string(page)
                    : "J. Doe and J. Roe, page " + std::to_string(page);
    };
    return titleCase(name, title, {top, 190, 12, 3, head, 9});
}

// A title on centred lines 18 apart in 14 points, the last ending in footnote marks `marks`
// raised over it, the line centred on its words; with `apart` the marks stand a blank after the
// last word, as a note attached after a space is set.
ArticleCase centredTitleWithMarks(const std::string& name, const std::vector<std::string>& lines,
                                  const std::string& marks, bool apart) {
    std::string title;
    for (const std::string& line : lines)
        title += (title.empty() ? "" : " ") + line;
    const double last = 130 + 18 * double(lines.size() - 1);
    const auto top = [=](PdfFixture& pdf) {
        for (size_t i = 0; i < lines.size(); ++i)
            centred(pdf, 130 + 18 * double(i), 14, lines[i]);
        const double gap = apart ? helveticaWidth(" ", 14) : 1;
        pdf.text((kPageWidth + helveticaWidth(lines.back(), 14)) / 2 + gap, last - 5, 8, marks);
    };
    const auto head = [](int page) { return "J. Doe and J. Roe, page " + std::to_string(page); };
    return titleCase(name, title + (apart ? " " : "") + marks,
                     {top, last + 32, 12, 2, head, 9});
}

// A title on two centred lines broken after a colon, the second ending in footnote marks.
ArticleCase titleBrokenAfterColon(const std::string& name, const std::string& marks) {
    return centredTitleWithMarks(name, {"Reading Aids for Long Documents:", "A Study of Readers"},
                                 marks, false);
}

// A proceedings paper's first page: the proceedings' block at the right margin in small bold
// lines, under it the paper's number `number` in bold larger than the title, then the title
// centred in bold capitals.
ArticleCase titleUnderPaperNumber(const std::string& name, const std::string& number) {
    const std::string title = "ON READING AIDS FOR LONG DOCUMENTS";
    const auto top = [=](PdfFixture& pdf) {
        const char* block[] = {"Proceedings of the Examples Conference 2020",
                               "International Congress on Reading", "EXC2020",
                               "June 1-5, 2020, Sampletown"};
        for (int i = 0; i < 4; ++i)
            pdf.boldText(kRight - helveticaBoldWidth(block[i], 9), 40 + 12 * i, 9, block[i]);
        pdf.boldText(kRight - helveticaBoldWidth(number, 14.5), 100, 14.5, number);
        pdf.boldText((kPageWidth - helveticaBoldWidth(title, 12)) / 2, 150, 12, title);
    };
    const auto head = [](int page) { return "J. Doe and J. Roe, page " + std::to_string(page); };
    return titleCase(name, title, {top, 180, 10, 2, head, 9});
}

// A face of the fixture's: what draws it and its base-14 font, which measures it.
struct LineFace {
    void (PdfFixture::*draw)(double, double, double, const std::string&);
    const char* font;
};
const LineFace kSans{&PdfFixture::text, "Helvetica"};
const LineFace kSansBold{&PdfFixture::boldText, "Helvetica-Bold"};
const LineFace kSansOblique{&PdfFixture::obliqueText, "Helvetica-Oblique"};
const LineFace kLogoFace{&PdfFixture::logoText, "Courier-Bold"};
const LineFace kSerifBold{&PdfFixture::serifBoldText, "Times-Bold"};
const LineFace kSerifItalic{&PdfFixture::serifItalicText, "Times-Italic"};

// A title in 14 points, all at the left margin or all centred: its lines but the last in
// `titleFace` a leading of 18 apart, the last in `lastFace` a leading and `extraLeading` under
// them.
ArticleCase titleEndingInFace(const std::string& name, const std::vector<std::string>& lines,
                              bool centredLines, LineFace titleFace, LineFace lastFace,
                              double extraLeading = 0) {
    const double last = 130 + 18 * double(lines.size() - 1) + extraLeading;
    const auto top = [=](PdfFixture& pdf) {
        const auto x = [&](const std::string& line, const LineFace& face) {
            return centredLines ? (kPageWidth - pdf.latinWidth(14, line, face.font)) / 2 : kLeft;
        };
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            (pdf.*titleFace.draw)(x(lines[i], titleFace), 130 + 18 * double(i), 14, lines[i]);
        (pdf.*lastFace.draw)(x(lines.back(), lastFace), last, 14, lines.back());
    };
    std::string title;
    for (const std::string& line : lines)
        title += (title.empty() ? "" : " ") + line;
    const auto head = [](int page) { return "J. Doe and J. Roe, page " + std::to_string(page); };
    return titleCase(name, title, {top, last + 34, 12, 2, head, 9});
}

// A journal's masthead over the title: its name, larger than the title, and under it its
// volume and number; the running heads name the authors only.
ArticleCase mastheadOfNameAndIssue() {
    const std::string title = "On Reading Aids for Long Documents";
    const auto top = [=](PdfFixture& pdf) {
        centred(pdf, 70, 22, "Examples Quarterly");
        centred(pdf, 88, 10, "Volume 12, Number 3");
        centred(pdf, 150, 17, title);
    };
    const auto head = [](int) { return std::string("J. Doe and J. Roe"); };
    return titleCase("a masthead of the journal's name over its volume and number, larger than "
                     "the title",
                     title, {top, 180, 12, 2, head, 9});
}

// A report's cover: its title the largest text, over the authors and the report's number; the
// abstract on page 2, under a running head of the report's number and the page's Roman number,
// which the later pages repeat with theirs.
ArticleCase reportWithCover() {
    const std::string title = "Reading Aids for Long Documents";
    return {"a report's cover, the abstract under a running head with a Roman page number",
            [=](PdfFixture& pdf) {
                pdf.addPage(kPageWidth, kPageHeight);
                centred(pdf, 260, 24, title);
                centred(pdf, 310, 14, "Jane Doe and John Roe");
                centred(pdf, 520, 12, "Technical Report TR-2020-17");
                centred(pdf, 540, 12, "Examples Laboratory, June 2020");
                const char* roman[] = {"ii", "iii", "iv"};
                for (int page = 0; page < 3; ++page) {
                    pdf.addPage(kPageWidth, kPageHeight);
                    pdf.text(kLeft, 40, 9,
                             std::string("Technical Report TR-2020-17 ") + roman[page]);
                    double y = 90;
                    if (page == 0) {
                        pdf.text(kLeft, y, 10, "Abstract");
                        pdf.text(kLeft, y + 14, 9,
                                 "This is a specimen of an abstract that runs across the width of "
                                 "the page and ends here.");
                        y += 40;
                    }
                    for (int i = 0; i < 30; ++i)
                        pdf.text(kLeft, y + 14 * i, 10,
                                 "Body text of the report goes on in its own paragraph, line " +
                                     std::to_string(i) + ".");
                }
            },
            {title}};
}

// A journal's band across the top of the first page: its logo, its name, volume and ISSN at
// the left and two blocks of small lines beside them, seventeen items in all, so that the title
// starts among the page's first twenty items and runs on past them; under it a narrow left
// column holding the title over five lines, left-aligned, and the authors, and the body in the
// right column. The abstract has no head.
ArticleCase titleInNarrowColumn() {
    const std::vector<std::string> lines = {"Reading Aids for Long", "Documents Set in Narrow",
                                            "Columns and a Study of", "Their Readers over Five",
                                            "Printed Lines"};
    const std::vector<std::string> middle = {"Contents lists available online",
                                             "Journal homepage:",
                                             "www.example.org/eq",
                                             "Editor: A. Editor",
                                             "Examples Press",
                                             "Sampletown, Exampleland",
                                             "Open access"};
    const std::vector<std::string> right = {
        "Received 1 May 2020", "Revised 2 June 2020", "Accepted 9 June 2020", "Online 1 July 2020",
        "Section: Reading",    "Article no. 101",     "Pages 101-118"};
    std::string title;
    for (const std::string& line : lines)
        title += (title.empty() ? "" : " ") + line;
    return {"a title over five lines in a narrow left column under a journal's band of many items",
            [=](PdfFixture& pdf) {
                pdf.addPage(kPageWidth, kPageHeight);
                pdf.image(kLeft, 34, 40, 40);
                pdf.text(100, 52, 12, "Examples Quarterly");
                pdf.text(100, 66, 8, "Volume 12, Issue 3");
                pdf.text(100, 78, 8, "ISSN 1234-5678");
                for (size_t i = 0; i < middle.size(); ++i) {
                    pdf.text(250, 40 + 9 * i, 7, middle[i]);
                    pdf.text(440, 40 + 9 * i, 7, right[i]);
                }
                double y = 130;
                for (const std::string& line : lines) {
                    pdf.text(kLeft, y, 16, line);
                    y += 20;
                }
                pdf.text(kLeft, y + 10, 10, "Jane Doe, John Roe");
                pdf.text(kLeft, y + 24, 8, "Examples Laboratory, Sampletown");
                for (int i = 0; i < 40; ++i)
                    pdf.text(280, 130 + 14 * i, 9,
                             "Body text in the right column, line " + std::to_string(i) + ".");
                for (int page = 2; page <= 3; ++page)
                    laterPage(pdf, "Examples Quarterly 12 (2020) " + std::to_string(page + 100));
            },
            {title}};
}

// A conference's band across the top of the first page between two rules: the title in it, and
// under the title the conference's name and year.
ArticleCase titleInConferenceBand() {
    const std::string title = "On Reading Aids for Long Documents";
    const auto top = [=](PdfFixture& pdf) {
        pdf.line(0, 40, kPageWidth, 40);
        centred(pdf, 72, 18, title);
        centred(pdf, 92, 9, "Examples Conference on Reading 2020, Sampletown");
        pdf.line(0, 102, kPageWidth, 102);
    };
    const auto head = [](int page) {
        return "Examples Conference 2020, page " + std::to_string(page);
    };
    return titleCase("a title in a conference's ruled band, over the conference's name and year",
                     title, {top, 140, 12, 3, head, 9});
}

// A journal's masthead: its name at the top, larger than the title, a citation line under it
// that starts with the name and carries the volume and year, an ISSN line; the title further
// down. The running heads name the authors only.
ArticleCase titleUnderCitationMasthead() {
    const std::string title = "On Reading Aids for Long Documents";
    const auto top = [=](PdfFixture& pdf) {
        pdf.text(kLeft, 50, 24, "Examples Quarterly");
        pdf.text(kLeft, 66, 8, "Examples Quarterly 12 (2020) 101-118");
        pdf.text(kLeft, 77, 8, "ISSN 1234-5678");
        centred(pdf, 150, 18, title);
    };
    const auto head = [](int) { return std::string("J. Doe and J. Roe"); };
    return titleCase("a masthead of the journal's name over a citation line of the name, volume "
                     "and year and an ISSN line, larger than the title",
                     title, {top, 180, 12, 3, head, 9});
}

// A magazine's article: the citation running head, a centred band of the section's name in
// capitals at the title's size, an "edited by" line and the editor's name over a rule across
// the page, then the real title on two bold lines that carry the journal's name, in a size
// under 1.3 times the body's. The later pages' running heads name the section at the left and
// cite the journal at the right.
ArticleCase titleUnderSectionBand() {
    const std::string first = "The Examples Quarterly Guide";
    const std::string second = "to Reading Long Documents";
    const auto top = [=](PdfFixture& pdf) {
        pdf.text(kLeft, 40, 9, "Examples Quarterly 12 (2020) 101-118");
        centred(pdf, 100, 12, "READING AIDS");
        centred(pdf, 114, 9, "edited by");
        centred(pdf, 127, 10, "Jane Editor");
        pdf.line(kLeft, 134, kRight, 134);
        pdf.boldText((kPageWidth - helveticaBoldWidth(first, 12)) / 2, 160, 12, first);
        pdf.boldText((kPageWidth - helveticaBoldWidth(second, 12)) / 2, 176, 12, second);
    };
    return {"a section's band of its name, an edited-by line and a name over a rule, the title "
            "under it in the band's size carrying the journal's name",
            [=](PdfFixture& pdf) {
                pdf.addPage(kPageWidth, kPageHeight);
                top(pdf);
                frontMatter(pdf, 200, 11);
                for (int page = 2; page <= 3; ++page) {
                    laterPage(pdf, "Reading Aids");
                    pdf.text(380, 40, 9,
                             "Examples Quarterly 12 (2020) " + std::to_string(100 + page));
                }
            },
            {first + " " + second}};
}

} // namespace

const std::vector<ArticleCase>& listEndings() {
    static const std::vector<ArticleCase> cases{
        webAddressInEntry("a web address broken in an entry the next number follows", 1),
        webAddressInEntry("a web address broken in the list's last entry", 3),
        runningPageNumbers(),
        centredNote(),
        chineseThesisLinks(),
        appendixBelowTheLeftColumn(),
        footerUnderLastEntry(),
        webAddressInEntry("a wiki address broken after an underscore in the list's last entry", 3,
                          "https://en.wikipedia.org/wiki/Gutenberg_", "Bible"),
        webAddressInEntry("a wiki address broken after an underscore in an entry the next "
                          "number follows",
                          2, "https://en.wikipedia.org/wiki/Gutenberg_", "Bible"),
        listFollowedBy("an author's biography beside a photo after the list", biographies),
        listFollowedBy("a plot's axis label turned upright on the next page",
                       [](PdfFixture& pdf, double) {
                           pdf.addPage(kPageWidth, kPageHeight);
                           pdf.turnedText(kLeft + 6, 200, 8, "Amplitude in dB");
                           pdf.image(kLeft + 20, 80, 300, 150);
                           pdf.text(kLeft, 260, 10, "The body of the paper's appendix goes on.");
                       }),
        listFollowedBy("line numbers in the margin of the next page",
                       [](PdfFixture& pdf, double) {
                           pdf.addPage(kPageWidth, kPageHeight);
                           // Small numbers far out in the margin, half a line off the lines'
                           // baselines, so that the layout keeps them items of their own.
                           for (int i = 1; i <= 5; ++i) {
                               pdf.text(kLeft - 40, 86 + 12 * i, 6, std::to_string(i));
                               pdf.text(kLeft, 80 + 12 * i, 10,
                                        "A line of the appendix, " + std::to_string(i) + ".");
                           }
                       }),
        listFollowedBy("a footnote under a rule at the foot of the page",
                       [](PdfFixture& pdf, double) {
                           pdf.line(kLeft, 700, kLeft + 150, 700, 0.5);
                           pdf.text(kLeft, 712, 8,
                                    "1 This work was supported by the Foundation for Examples.");
                       }),
        listFollowedBy("the page footer's number and date",
                       [](PdfFixture& pdf, double) {
                           pdf.text(kLeft, 765, 8, "Page 7 of 7    Published 12 March 2020");
                       }),
        raggedListEndingAt("the last entry's last line above a signature block", 200,
                           [](PdfFixture& pdf, double y) {
                               pdf.text(400, y + 30, 9, "Signed: Jane Doe");
                               pdf.text(400, y + 42, 9, "Editor, Journal of Examples");
                           }),
        raggedListEndingAt("the last entry's last line at the foot of the page", 740,
                           [](PdfFixture&, double) {}),
        raggedListEndingAt("a footnote in a smaller size under a rule just below the last "
                           "entry, over the page footer",
                           700,
                           [](PdfFixture& pdf, double y) {
                               pdf.line(kLeft, y - 4, kLeft + 150, y - 4, 0.4);
                               pdf.text(kLeft + 4, y + 2, 4.5, "1");
                               pdf.text(kLeft + 7, y + 5, 6.5,
                                        "Supported by the Foundation for Examples under grant 12.");
                               centred(pdf, 760, 8, "7");
                           }),
    };
    return cases;
}

const std::vector<ArticleCase>& listHeads() {
    static const std::vector<ArticleCase> cases{
        listUnderHead("a head in small capitals, given in lower case at a small size", "references",
                      7),
        listUnderHead("no head: the numbered entries right after the body", "", 0),
        listUnderHead("a head in other words than the usual ones", "Literature and Sources", 10),
    };
    return cases;
}

const std::vector<ArticleCase>& titlesUnderMastheads() {
    static const std::vector<ArticleCase> cases{
        mastheadInRunningHeads(),
        mastheadOverRule(),
        titleInBodySize(),
        titleUnderCitationMasthead(),
    };
    return cases;
}

const std::vector<ArticleCase>& titleShapes() {
    static const std::vector<ArticleCase> cases{
        letterSpacedTitle("a title in letter-spaced small capitals", false),
        letterSpacedTitle("a title in letter-spaced small capitals over a rule, repeated in the "
                          "running heads",
                          true),
        titleBrokenAfterColon("a title on two lines broken after a colon, with footnote marks",
                              "*,**"),
        mastheadOfNameAndIssue(),
        reportWithCover(),
        titleInNarrowColumn(),
        titleBrokenAfterColon("a title on two lines broken after a colon, with footnote numbers "
                              "hanging out of its centred line",
                              "1,2"),
        titleInConferenceBand(),
        titleUnderSectionBand(),
        titleEndingInFace("a title whose last line is in its font's oblique",
                          {"Reading Aids for Long Documents", "in the Digital Library,",
                           "Reading Rooms and Their Readers"},
                          false, kSans, kSansOblique),
        centredTitleWithMarks(
            "a centred title on three lines whose last ends in footnote marks "
            "set a blank after its last word",
            {"Reading Aids for Long Documents", "in the Digital Library and", "Their Readers"},
            "*,**", true),
        titleEndingInFace(
            "a centred title whose last line is a name in its logo's lettering",
            {"Reading Aids for Long Documents", "in the Digital Library of", "EXAMPLEWARE"}, true,
            kSans, kLogoFace),
        titleEndingInFace(
            "a title at the left margin whose last line is a name in its logo's "
            "lettering",
            {"Reading Aids for Long Documents", "in the Digital Library of", "EXAMPLEWARE"}, false,
            kSans, kLogoFace),
        titleEndingInFace("a bold serif title of one line over a line at its size in a sans "
                          "oblique",
                          {"Reading Aids for Long Documents", "A Study of Their Readers"}, false,
                          kSerifBold, kSansOblique),
        titleEndingInFace("a centred bold serif title of one line over a line at its size in "
                          "the serif's italic",
                          {"Reading Aids for Long Documents", "A Study of Their Readers"}, true,
                          kSerifBold, kSerifItalic),
        titleEndingInFace("a bold sans title over a line at its size in a serif italic, set a "
                          "little further down",
                          {"Reading Aids for Long Documents", "in the Digital Library",
                           "A Study of Their Readers"},
                          false, kSansBold, kSerifItalic, 5),
        titleEndingInFace("a centred bold serif title over a line at its size in a sans "
                          "oblique, set a little further down",
                          {"Reading Aids for Long Documents", "in the Digital Library",
                           "A Study of Their Readers"},
                          true, kSerifBold, kSansOblique, 5),
        titleUnderPaperNumber("a proceedings paper's number as a code above the title, larger "
                              "than it",
                              "EXC2020-1234"),
        titleUnderPaperNumber("a proceedings paper's number after its label above the title, "
                              "larger than it",
                              "Paper No. 123"),
        titleUnderPaperNumber("a bare proceedings paper's number above the title, larger than it",
                              "1234"),
    };
    return cases;
}

} // namespace testsupport
