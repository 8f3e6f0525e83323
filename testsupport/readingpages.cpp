#include "readingpages.h"

#include <algorithm>
#include <sstream>
#include <string>

namespace testsupport {
namespace {

constexpr double kPageWidth = 595;
constexpr double kPageHeight = 842;

// A line of part `part` about `width` points wide in Helvetica of `size` (a little under half
// the size a character), its words starting at a place of their own for every k.
std::string lineOf(const std::string& part, int k, double width, double size)
{
    static const std::string words = "the reading order of a page follows its columns from top "
                                     "to bottom and then goes on with the next column to the right ";
    const size_t length = static_cast<size_t>(std::max(0.0, width / (0.5 * size)));
    std::string text = part + " " + std::to_string(k) + " ";
    size_t from = (static_cast<size_t>(k) * 17) % words.size();
    from = words.find(' ', from) + 1; // start on a word
    while (text.size() < length) {
        text += words.substr(from, length - text.size());
        from = 0;
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// `lines` lines of `part` at x, the first baseline at `baseline`.
void column(PdfFixture& pdf, const std::string& part, double x, double width, double baseline,
            int lines, double size = 10, double leading = 12)
{
    for (int k = 0; k < lines; ++k)
        pdf.text(x, baseline + leading * k, size, lineOf(part, k, width, size));
}

// A line of `size` centred on the page's middle (Helvetica's characters average a little under
// half the size).
void centred(PdfFixture& pdf, double baseline, double size, const std::string& text)
{
    pdf.text(kPageWidth / 2 - 0.47 * size * text.size() / 2, baseline, size, text);
}

// A line of part `part` at x in 10 pt: a web address that runs on to a few points before the
// page's edge (its characters average 4.6 pt).
std::string webAddressLine(const std::string& part, double x)
{
    std::string text = part + " https://www.example.org/reading";
    const size_t length = static_cast<size_t>((kPageWidth - 3 - x) / 4.6);
    for (int k = 0; text.size() < length; ++k)
        text += "/order" + std::to_string(k);
    return text.substr(0, std::max(length, part.size() + 20));
}

// Two columns with a gutter of 25: the right one's first paragraph R1 starts 60 pt above the
// left column L, the rest of the right column R2 beside L. The right column is drawn first.
// urlIn names the part ("R1", "R2") one of whose lines is a web address reaching to the page's
// edge.
ReadingPage twoColumns(const std::string& name, double leftWidth, double rightWidth,
                       const std::string& urlIn = "")
{
    return {name, {"L", "R1", "R2"}, [=](PdfFixture& pdf) {
                pdf.addPage(kPageWidth, kPageHeight);
                const double left = 50;
                const double right = left + leftWidth + 25;
                column(pdf, "R1", right, rightWidth, 100, urlIn == "R1" ? 3 : 4);
                if (urlIn == "R1")
                    pdf.text(right, 136, 10, webAddressLine("R1", right));
                column(pdf, "R2", right, rightWidth, 166, 26);
                if (urlIn == "R2")
                    pdf.text(right, 166 + 12 * 26, 10, webAddressLine("R2", right));
                column(pdf, "L", left, leftWidth, 160, 30);
            }};
}

// One column: a centred title of two lines just above a short head "Abstract" at the left
// margin (closer than an empty band), the abstract across the page, then the body. The head
// is drawn first.
ReadingPage titleOverHead()
{
    return {"a centred title over a short head at the left margin", {"T", "H", "A", "B"},
            [](PdfFixture& pdf) {
                pdf.addPage(kPageWidth, kPageHeight);
                pdf.text(54, 133, 10, "H Abstract");
                centred(pdf, 90, 20, "T Sparse Codes for");
                centred(pdf, 112, 20, "T Efficient Document Retrieval");
                column(pdf, "A", 54, 487, 146, 3, 9, 11);
                column(pdf, "B", 54, 487, 190, 10);
            }};
}

// Two columns under a centred title across the gutter; a short head at the top of the left
// column stands apart from the column under it, level with the right column's first line.
ReadingPage titleOverTwoColumns()
{
    return {"a centred title across two columns over a short head", {"T", "H", "L", "R"},
            [](PdfFixture& pdf) {
                pdf.addPage(kPageWidth, kPageHeight);
                pdf.text(50, 132, 10, "H Abstract");
                column(pdf, "R", 310, 235, 132, 28);
                column(pdf, "L", 50, 235, 162, 26);
                centred(pdf, 80, 20, "T Reading Order of");
                centred(pdf, 104, 20, "T Two Column Pages");
            }};
}

// The first page of a two-column paper whose abstract stands in the left column only, beside
// the right column's first paragraph: a centred title, the abstract (9 pt) with its head, then
// the Introduction's head and the left column's body. The blank before that head meets the blank
// after the right column's first paragraph, so that a band across the page stays empty. The
// right column is drawn first.
ReadingPage abstractBesideRightColumn()
{
    return {"an abstract in the left column beside the right column's first paragraph",
            {"T", "A", "I", "L", "R"},
            [](PdfFixture& pdf) {
                pdf.addPage(kPageWidth, kPageHeight);
                column(pdf, "R", 310, 235, 150, 13);
                column(pdf, "R", 310, 235, 330, 36);
                centred(pdf, 90, 18, "T Reading Order Beside an Abstract");
                pdf.text(50, 150, 9, "A Abstract");
                column(pdf, "A", 50, 235, 162, 12, 9, 11);
                pdf.text(50, 330, 10, "I 1 Introduction");
                column(pdf, "L", 50, 235, 348, 37);
            }};
}

// A thesis page of one column whose notes, in small type in a side margin at y 392-420, are
// drawn right after the body line at y 207 that they belong to, as a typesetter emits them;
// the body goes on at y 223.
ReadingPage thesisWithMarginNotes(const std::string& name, double notesX)
{
    return {name, {"B", "N"}, [=](PdfFixture& pdf) {
                pdf.addPage(kPageWidth, kPageHeight);
                for (int k = 0; k < 38; ++k) {
                    const double y = 111 + 16 * k;
                    pdf.text(k == 7 ? 114 : 90, y, 10.5, lineOf("B", k, k == 6 ? 200 : 410, 10.5));
                    if (y == 207) {
                        pdf.text(notesX, 398, 8, "N a margin note");
                        pdf.text(notesX, 408, 8, "N in small type");
                        pdf.text(notesX, 418, 8, "N of three lines");
                    }
                }
            }};
}

// The first page of a two-column paper: a centred title, then a row of two authors on the
// columns' left edges, the right one's affiliation two lines longer, so that the left column
// starts beside its last lines. The columns are drawn first.
ReadingPage authorsAcrossTwoColumns()
{
    return {"a row of authors over two columns, the right one reaching beside the left column",
            {"T", "A", "L", "R"}, [](PdfFixture& pdf) {
                pdf.addPage(kPageWidth, kPageHeight);
                column(pdf, "L", 50, 235, 172, 48);
                column(pdf, "R", 310, 235, 210, 45);
                centred(pdf, 90, 20, "T Reading Order of Author Rows");
                pdf.text(50, 130, 11, "A Jane Doe");
                pdf.text(50, 144, 9, "A Examples University");
                pdf.text(50, 155, 9, "A Reading Town");
                pdf.text(310, 130, 11, "A John Roe");
                pdf.text(310, 144, 9, "A Department of Reading");
                pdf.text(310, 155, 9, "A Examples Institute");
                pdf.text(310, 166, 9, "A Reading Town");
                pdf.text(310, 177, 9, "A john at example org");
            }};
}

// A contents page: rows of entries, chapters and their sections indented, each with leader
// dots to the page numbers at the right, the rows close enough for the numbers to stack; the
// rows are read down the page and the numbers after them, a sub-row among the rows.
ReadingPage contentsWithPageNumbers()
{
    return {"a contents page, its page numbers at the right beside rows close together",
            {"T", "C", "PG"}, [](PdfFixture& pdf) {
                pdf.addPage(kPageWidth, kPageHeight);
                centred(pdf, 140, 16, "T Contents");
                const struct {
                    double x;
                    const char* text;
                    const char* page;
                } rows[] = {{71, "C Abstract", "PG I"},
                            {71, "C 1 Introduction", "PG 1"},
                            {89, "C 1.1 Reading order", "PG 1"},
                            {116, "C 1.1.1 Columns", "PG 1"},
                            {89, "C 1.2 Open questions", "PG 2"},
                            {71, "C 2 Method", "PG 3"},
                            {71, "C 3 Results", "PG 5"},
                            {71, "C References", "PG 7"}};
                double y = 208;
                for (const auto& row : rows) {
                    std::string line = row.text;
                    line += " ";
                    while (pdf.latinWidth(11, line + " .") < 490 - row.x)
                        line += " .";
                    pdf.text(row.x, y, 11, line);
                    pdf.text(518, y, 11, row.page);
                    y += row.x == 71 && y > 290 ? 24 : 16;
                }
            }};
}

// The first page of a two-column paper whose title, author and the abstract's head stand at the
// top of the left column, over the abstract, beside a figure at the top of the right column: a
// panel's name level with the title and its labels stacked close under it, the last beside the
// column's first lines, the caption, then the right column's text.
ReadingPage titleBesideFigure()
{
    return {"a title block at the top of the left column beside a figure in the right column",
            {"T", "A", "L", "F", "R"}, [](PdfFixture& pdf) {
                pdf.addPage(kPageWidth, kPageHeight);
                pdf.text(50, 90, 16, "T Reading Order");
                pdf.text(50, 110, 11, "A Jane Doe");
                pdf.text(50, 136, 10, "L Abstract");
                column(pdf, "L", 50, 235, 150, 50);
                pdf.image(400, 60, 110, 40);
                pdf.text(310, 90, 16, "F Panel");
                for (int k = 0; k < 6; ++k)
                    pdf.text(310, 104 + 10 * k, 8, "F label " + std::to_string(k));
                pdf.text(310, 190, 9, "F Figure 1. Labels of the figure.");
                column(pdf, "R", 310, 235, 214, 45);
            }};
}

// A manual's page of one column with command names in the left margin: the body, then the
// paragraph that introduces a listing, the names of the commands it explains in the margin level
// with its first line, and the listing close under it at the foot of the page, its monospaced
// lines inside a frame of four rules. The listing follows its paragraph; the notes in the margin
// come after the body, as a thesis page's do.
ReadingPage framedListingUnderItsIntroduction()
{
    return {"a framed listing at the foot under the paragraph that introduces it",
            {"B", "P", "L", "M"}, [](PdfFixture& pdf) {
                pdf.addPage(kPageWidth, kPageHeight);
                column(pdf, "B", 136, 417, 100, 28);
                column(pdf, "P", 136, 417, 456, 2);
                pdf.text(136, 480, 10, "P with one call as the listing below shows:");
                pdf.text(60, 458, 9, "M \\cref");
                pdf.text(60, 470, 9, "M \\crefrange");
                pdf.line(136, 488, 553, 488, 0.4);
                pdf.line(136, 756, 553, 756, 0.4);
                pdf.line(136, 488, 136, 756, 0.4);
                pdf.line(553, 488, 553, 756, 0.4);
                for (int k = 0; k < 22; ++k)
                    pdf.logoText(146, 500 + 11.5 * k, 9,
                                 "L " + std::string(k % 4 == 0 ? "" : "  ") + "ref(eq" +
                                     std::to_string(k) + ") = count(" + std::to_string(k) + ")");
            }};
}

} // namespace

const std::vector<ReadingPage>& readingPages()
{
    static const std::vector<ReadingPage> pages{
        twoColumns("equal columns", 235, 235),
        twoColumns("a right column 50 pt wider", 210, 260),
        twoColumns("a left column 50 pt wider", 260, 210),
        twoColumns("equal columns, a web address in R2 reaching the page's edge", 235, 235, "R2"),
        twoColumns("equal columns, a web address in R1 reaching the page's edge", 235, 235, "R1"),
        titleOverHead(),
        titleOverTwoColumns(),
        abstractBesideRightColumn(),
        thesisWithMarginNotes("margin notes at the left of a thesis page", 25),
        thesisWithMarginNotes("margin notes at the right of a thesis page", 515),
        authorsAcrossTwoColumns(),
        contentsWithPageNumbers(),
        titleBesideFigure(),
        framedListingUnderItsIntroduction(),
    };
    return pages;
}

std::vector<std::string> partsInOrder(const std::vector<std::string>& texts,
                                      const std::vector<std::string>& parts)
{
    std::vector<std::string> order;
    for (const std::string& text : texts) {
        std::istringstream words(text);
        for (std::string word; words >> word;)
            if (std::find(parts.begin(), parts.end(), word) != parts.end() &&
                (order.empty() || order.back() != word))
                order.push_back(word);
    }
    return order;
}

} // namespace testsupport
