// Text-line XML for tests, built in code: pages with their size, text lines with their words,
// fonts, rectangles and glyph positions, ruling lines and images, in the form tessel's
// text-line writer produces (numbers with three decimals, no declaration).
//
//     TextLineXml x;
//     x.page(1).text("摘要：本文研究……", {72, 100, 520, 112}).line({72, 120, 520, 120});
//     CMarkup doc = x.document();
//
// Text is UTF-8. Item ids count from 0 on every page unless nextId() says otherwise; a line's
// words are its blank-separated pieces, laid out over the line's rectangle with evenly spaced
// glyphs. The builder owns its document; document() and xml() hand out copies. Nothing here
// throws except std::bad_alloc.
#pragma once

#include "markup.h"

#include <string>

namespace testsupport {

struct TlRect {
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
};

class TextLineXml {
public:
    TextLineXml();

    // Starts a new Page; the items after it go onto that page.
    TextLineXml& page(int pageNum, double width = 595.2756, double height = 841.8898);
    // The id of the next item; later items count on from it.
    TextLineXml& nextId(int id);
    // A text line with its words (`wordType` "normal").
    TextLineXml& text(const std::string& text, const TlRect& rect, double fontSize = 10.5,
                      const std::string& fontName = "SimSun");
    // A ruling line.
    TextLineXml& line(const TlRect& rect, bool horizontal = true);
    TextLineXml& image(const TlRect& rect);

    // The id the last item got (-1 before any).
    int lastId() const { return m_nextId - 1; }
    CMarkup document() const;
    std::string xml() const;
    // False when the file cannot be written.
    bool save(const std::string& path) const;

private:
    void addItem(const char* tag);
    void addWord(const std::string& word, double x, double glyphWidth, const TlRect& line,
                 double fontSize, const std::string& fontName);

    CMarkup m_doc;
    bool m_inPage = false;
    int m_nextId = 0;
    int m_nextWordId = 0;
};

// The pages of a text-line document (Pages > Page) played to sink as their writer sends them:
// each Page at the sink's top level, every element with its attributes in order.
void playPages(CMarkup& doc, MarkupSink& sink);

} // namespace testsupport
