// Full-text paragraphs: turns text-line XML (Pages > Page > text | line, each with a rect) into
// reading paragraphs, one `Paragraphs` element per page with one `Paragraph` per paragraph.
//
// Running heads at the top of a page, footnote blocks under a short rule at the bottom and bare
// page numbers are dropped; consecutive lines are joined by their geometry; a paragraph that
// runs on after a page break or a jump to the next column is marked connectPara="true".
//
// Everything works on the caller's documents; nothing is loaded, saved or kept between calls.
// Diagnostics ("not find rect node" and the like) go to standard output.
#pragma once

#include <string>
#include <vector>

class CMarkup;

namespace harrow {

struct ItemRect {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    int page = 0;
    int id = 0;
};

struct PageMargins {
    double headerBottom = 0; // 0: no running head
    double footerTop = 0;    // 0: no footnote block or page number
};

// The builder. `output` is positioned inside the container the caller added and entered
// (Extract > FullTextParagraphs); one `Paragraphs` element per input page is appended there.
// With `normalise` set, ideographic spaces and full-width ASCII forms become plain ASCII.
void buildFullTextParagraphs(CMarkup& input, CMarkup& output, int normalise);

// Margins of every page in document order; returns -1 when an item has no rect (the list then
// ends before that page), else 0. `bodyFontSize` is the document's most used word size.
int findPageMargins(CMarkup& input, double bodyFontSize, std::vector<PageMargins>& margins);

// The word font size carrying the most characters (counting stops once a size passes 5000
// characters; ties go to the smaller size). 0 without words.
double findBodyFontSize(CMarkup& input);

bool isPageNumberText(const std::u16string& text);
void cleanLineSpaces(std::u16string& line);
void appendLine(std::u16string& paragraph, const std::u16string& line);
void extendRect(ItemRect& paragraph, const ItemRect& r);
bool isParagraphContinuation(double pageWidth, const ItemRect& r, const ItemRect& prev,
                             const std::u16string& line, double pageLeftEdge);
void writeParagraph(CMarkup& output, const std::u16string& text, const ItemRect& rect,
                    bool continued);
void addParagraphsElement(CMarkup& output, double pageWidth, double pageHeight, int pageNum);

// A number as six significant digits of a single-precision value, "%g" style, in any locale
// ("56.6929", "842", "1.23457e+06").
std::string numberText(double value);

} // namespace harrow
