/*
 * Builds a text-line XML document in memory through chained calls, and plays such a document to a
 * sink element by element. The builder and its helpers share one CMarkup cursor: an item enters
 * its own element, writes its children and steps out again, so that the next item becomes its
 * sibling on the current page. Glyph positions are not measured but spread evenly over the line's
 * rectangle. Playing walks the same tree recursively and moves the cursor of the document it is
 * given.
 */
#include "textlinexml.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace testsupport {

namespace {

// to_chars ignores the locale, so the decimal separator stays a dot; 595.2756 becomes "595.276".
std::string real(double value) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 3);
    return std::string(buf, res.ptr);
}

// The UTF-8 sequences of text, one per code point.
std::vector<std::string> codePoints(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte alone gives the length, without checking the bytes after it: 0xE6 begins a
        // sequence of three. At the end of the text substr cuts a sequence short.
        const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

void setRect(CMarkup& doc, const TlRect& r) {
    doc.SetAttrib("xMin", real(r.xMin));
    doc.SetAttrib("yMin", real(r.yMin));
    doc.SetAttrib("xMax", real(r.xMax));
    doc.SetAttrib("yMax", real(r.yMax));
}

} // namespace

// Leaves the cursor inside Pages, where page() adds its elements.
TextLineXml::TextLineXml() {
    m_doc.AddElem("Pages");
    m_doc.IntoElem();
}

TextLineXml& TextLineXml::page(int pageNum, double width, double height) {
    // Step out of the previous page first, or the new one would be nested in it.
    if (m_inPage)
        m_doc.OutOfElem();
    m_doc.AddElem("Page");
    m_doc.SetAttrib("pageNum", pageNum);
    m_doc.SetAttrib("OriWidth", real(width));
    m_doc.SetAttrib("OriHeight", real(height));
    m_doc.IntoElem();
    m_inPage = true;
    m_nextId = 0;
    m_nextWordId = 0;
    return *this;
}

// Call it after page(), which sets the counter back to 0, as does the page that addItem() starts
// by itself.
TextLineXml& TextLineXml::nextId(int id) {
    m_nextId = id;
    return *this;
}

// Starts page 1 in the default size when there is none yet. The cursor stays on the new element,
// so callers set its attributes before they enter it.
void TextLineXml::addItem(const char* tag) {
    if (!m_inPage)
        page(1);
    m_doc.AddElem(tag);
    m_doc.SetAttrib("id", m_nextId++);
}

TextLineXml& TextLineXml::text(const std::string& text, const TlRect& rect, double fontSize,
                               const std::string& fontName) {
    std::vector<std::string> words;
    // This pass only counts the words, since the count is written before the word elements. Runs
    // of blanks give no empty words, and an empty text gives a count of 0.
    for (size_t start = 0; start <= text.size();) {
        const size_t blank = std::min(text.find(' ', start), text.size());
        if (blank > start)
            words.push_back(text.substr(start, blank - start));
        start = blank + 1;
    }
    addItem("text");
    m_doc.SetAttrib("count", static_cast<int>(words.size()));
    m_doc.SetAttrib("text", text);
    m_doc.IntoElem();
    m_doc.AddElem("rect");
    setRect(m_doc, rect);
    m_doc.AddElem("words");
    m_doc.IntoElem();
    // Blanks take up a glyph's width too. At least one unit keeps an empty text from dividing by
    // zero.
    const size_t units = std::max<size_t>(codePoints(text).size(), 1);
    const double glyphWidth = (rect.xMax - rect.xMin) / double(units);
    size_t offset = 0; // code points before the word, blanks included
    for (size_t start = 0; start < text.size();) {
        const size_t blank = std::min(text.find(' ', start), text.size());
        if (blank > start)
            addWord(text.substr(start, blank - start), rect.xMin + double(offset) * glyphWidth,
                    glyphWidth, rect, fontSize, fontName);
        // The 1 is the blank after the word. "ab cd" over 0 to 100 has 5 units of 20; after "ab"
        // the offset is 3, so "cd" starts at 60.
        offset += codePoints(text.substr(start, blank - start)).size() + 1;
        start = blank + 1;
    }
    // Out of words, then out of text, back to the page's level.
    m_doc.OutOfElem();
    m_doc.OutOfElem();
    return *this;
}

// Word ids have a counter of their own, which runs on across the lines of a page. The word takes
// its height from the line and its width from its glyph count.
void TextLineXml::addWord(const std::string& word, double x, double glyphWidth, const TlRect& line,
                          double fontSize, const std::string& fontName) {
    const std::vector<std::string> glyphs = codePoints(word);
    m_doc.AddElem("word");
    m_doc.SetAttrib("id", m_nextWordId++);
    m_doc.SetAttrib("text", word);
    m_doc.SetAttrib("count", static_cast<int>(glyphs.size()));
    m_doc.SetAttrib("wordType", "normal");
    m_doc.IntoElem();
    m_doc.AddElem("rect");
    setRect(m_doc, {x, line.yMin, x + glyphWidth * double(glyphs.size()), line.yMax});
    m_doc.AddElem("fontInfo");
    m_doc.SetAttrib("name", fontName);
    m_doc.SetAttrib("size", real(fontSize));
    m_doc.AddElem("chars");
    m_doc.SetAttrib("yMin", real(line.yMin));
    m_doc.SetAttrib("yMax", real(line.yMax));
    m_doc.SetAttrib("count", real(double(glyphs.size())));
    m_doc.IntoElem();
    // One entry more than there are glyphs: the last has no text and marks the word's right edge.
    // "cd" at 60 with glyphs 20 wide gives 60, 80 and 100.
    for (size_t i = 0; i <= glyphs.size(); ++i) {
        m_doc.AddElem("char");
        m_doc.SetAttrib("text", i < glyphs.size() ? glyphs[i] : std::string());
        m_doc.SetAttrib("left", real(x + glyphWidth * double(i)));
    }
    m_doc.OutOfElem();
    m_doc.OutOfElem();
}

TextLineXml& TextLineXml::line(const TlRect& rect, bool horizontal) {
    addItem("line");
    m_doc.SetAttrib("horiz", horizontal ? "true" : "false");
    m_doc.IntoElem();
    m_doc.AddElem("rect");
    setRect(m_doc, rect);
    m_doc.OutOfElem();
    return *this;
}

TextLineXml& TextLineXml::image(const TlRect& rect) {
    addItem("image");
    m_doc.SetAttrib("href", "");
    m_doc.IntoElem();
    m_doc.AddElem("rect");
    setRect(m_doc, rect);
    m_doc.OutOfElem();
    return *this;
}

CMarkup TextLineXml::document() const {
    return CMarkup(m_doc);
}

std::string TextLineXml::xml() const {
    return m_doc.GetDoc();
}

bool TextLineXml::save(const std::string& path) const {
    return m_doc.Save(path);
}

namespace {

// The element at the main position and everything in it.
void playElement(CMarkup& doc, MarkupSink& sink) {
    sink.StartElem(doc.GetTagName());
    // Attributes are fetched by index until an empty name says there are no more.
    for (int n = 0;; ++n) {
        const std::string name = doc.GetAttribName(n);
        if (name.empty())
            break;
        sink.WriteAttrib(name, doc.GetAttrib(name));
    }
    doc.IntoElem();
    while (doc.FindElem())
        playElement(doc, sink);
    // Back onto the element itself, so the caller's next FindElem goes on to its sibling.
    doc.OutOfElem();
    sink.EndElem();
}

} // namespace

// Pages itself is not sent, and a document without it sends nothing. The cursor is reset before
// and after, so a caller's own position in doc is lost.
void playPages(CMarkup& doc, MarkupSink& sink) {
    doc.ResetPos();
    if (!doc.FindElem("Pages"))
        return;
    doc.IntoElem();
    while (doc.FindElem("Page"))
        playElement(doc, sink);
    doc.ResetPos();
}

} // namespace testsupport
