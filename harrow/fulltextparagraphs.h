// Full-text paragraphs: turns text-line XML (Pages > Page > text | line, each with a rect) into
// reading paragraphs, one `Paragraphs` element per page with one `Paragraph` per paragraph.
//
// Running heads at the top of a page, bare page numbers and footnote blocks (under a short rule
// at the bottom of a column; the other column runs on below the rule) are dropped; consecutive
// lines are joined by their geometry; a paragraph that runs on after a page
// break or a jump to the next column is marked connectPara="true". A document of one or two
// pages has no running heads (its few lines may all stand at the top of its pages), and a
// document whose every line would be dropped so keeps them all: it never loses all its text.
//
// Everything works on the caller's documents; nothing is loaded, saved or kept between calls,
// and nothing is written to standard output: a page whose item lacks its rect ends early, an
// item without a font size keeps 0.
#pragma once

#include <map>
#include <memory>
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
    double footerTop = 0;    // 0: no page number at the bottom
    // The footnote blocks: the part of the page a footnote rule stands in (its half of a
    // two-column page, or the whole width), from the rule's top down.
    std::vector<ItemRect> footnotes;
    // The right edges at which three or more text lines of the page end: the edges of justified
    // columns, whose lines continue each other wherever the column stands.
    std::vector<double> justifiedRights;
};

// How a document's margins are taken.
enum class Margins {
    All,            // running heads, page numbers and footnotes are dropped
    NoRunningHeads, // a short document: its top lines are text
    None,           // every line would be dropped: all are kept
};

// Margins::All for a document of three or more pages, else NoRunningHeads.
Margins marginsForPageCount(int pages);

// The builder for input read a page at a time. `output` is positioned as for
// buildFullTextParagraphs; pageWidth and firstPageHeight are the first page's, bodyFontSize is
// findBodyFontSize's (or BodyFontSize's over the first pages), margins marginsForPageCount's.
class ParagraphWriter {
public:
    ParagraphWriter(CMarkup& output, double pageWidth, double firstPageHeight, double bodyFontSize,
                    int normalise, Margins margins);
    ~ParagraphWriter();
    // Appends the paragraphs of the page at the input's main position (a `Page`); false once the
    // build has ended at an item without rect (that page's element stays, empty).
    bool addPage(CMarkup& input);
    // Some page so far gave a paragraph. When none did by the end although a line was read, the
    // document is built again with Margins::None.
    bool wroteParagraph() const;
    // Some page so far held a text line, dropped or not.
    bool readText() const;

private:
    struct State;
    CMarkup& m_out;
    double m_h0;
    double m_bodyFontSize;
    int m_normalise;
    Margins m_margins;
    bool m_ended = false;
    std::unique_ptr<State> d;
};

// The body font size counted page by page, as findBodyFontSize counts it.
class BodyFontSize {
public:
    // Counts the words of the page at the main position; true once the size is decided.
    bool addPage(CMarkup& page);
    double result() const;

private:
    std::map<double, long> m_chars; // ordered, so a tie keeps the smaller size
    bool m_done = false;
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
                             const std::u16string& line, double pageLeftEdge,
                             const std::vector<double>& justifiedRights = {});
void writeParagraph(CMarkup& output, const std::u16string& text, const ItemRect& rect,
                    bool continued);
void addParagraphsElement(CMarkup& output, double pageWidth, double pageHeight, int pageNum);

// The number an attribute of the text-line XML holds; 0 for anything that is not one.
double toNumber(const std::string& text);

// A number as six significant digits of a single-precision value, "%g" style, in any locale
// ("56.6929", "842", "1.23457e+06").
std::string numberText(double value);

} // namespace harrow
