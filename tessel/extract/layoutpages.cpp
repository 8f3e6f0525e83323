#include "extract/layoutpages.h"

#include "extract/extractlog.h"
#include "extract/glyphedges.h"
#include "extract/layoutaccess.h"
#include "markup.h"
#include "markupwriter.h"
#include "model/codepage.h"
#include "model/fixed3.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>
#include <unordered_set>
#include <utility>

namespace EXTRACT_NS {

namespace {

// The rect child of the main element into rect; zeroes and a note when there is none.
bool readChildRect(CMarkup& layout, ExtractRect& rect, int32_t pageNum, int32_t id) {
    layout.ResetChildPos();
    if (layout.FindChildElem("rect")) {
        readRect(layout, rect, pageNum, id);
        return true;
    }
    EXTRACT_NOTE("not find rect node");
    rect = ExtractRect();
    rect.pageNum = pageNum;
    rect.id = id;
    return false;
}

void readChars(CMarkup& layout, LayoutWord& word, Glyphs glyphs) {
    layout.ResetChildPos();
    if (!layout.FindChildElem("chars"))
        return;
    word.hasChars = true;
    word.charsYMax = floatChildAttrib(layout, "yMax");
    word.edgesPending = glyphs == Glyphs::Pending;
    if (word.edgesPending)
        return;
    std::vector<double> lefts;
    const std::string compact = layout.GetChildAttrib(kCompactEdges);
    if (!compact.empty()) {
        readCompactEdges(compact, lefts);
    } else {
        layout.IntoElem(); // chars becomes the main element
        layout.IntoElem();
        while (layout.FindElem("char"))
            lefts.push_back(floatAttrib(layout, "left"));
        layout.OutOfElem();
        layout.OutOfElem();
    }
    word.lefts = std::move(lefts);
}

LayoutWord readWord(CMarkup& layout, int32_t pageNum, int32_t id, Glyphs glyphs) {
    LayoutWord word;
    word.text = textAttrib(layout, "text");
    word.hasRect = readChildRect(layout, word.rect, pageNum, id);
    layout.ResetChildPos();
    word.hasFontInfo = layout.FindChildElem("fontInfo");
    if (word.hasFontInfo) {
        word.size = floatChildAttrib(layout, "size");
        word.fontName.assign(layout.GetChildAttrib("name"));
    } else {
        EXTRACT_NOTE("not find fontInfo node");
    }
    if (glyphs != Glyphs::None)
        readChars(layout, word, glyphs);
    return word;
}

// room: where the words are read before they move to the item, kept from line to line.
void readTextItem(CMarkup& layout, LayoutItem& item, int32_t pageNum, Glyphs glyphs,
                  std::vector<LayoutWord>& room) {
    item.text = textAttrib(layout, "text");
    item.hasRect = readChildRect(layout, item.rect, pageNum, item.id);
    if (glyphs == Glyphs::NoWords)
        return;
    layout.ResetChildPos();
    if (!layout.FindChildElem("words")) {
        EXTRACT_NOTE("not find words node");
        return;
    }
    layout.IntoElem(); // words becomes the main element
    layout.IntoElem();
    room.clear();
    while (layout.FindElem("word"))
        room.push_back(readWord(layout, pageNum, item.id, glyphs));
    layout.OutOfElem();
    layout.OutOfElem();
    // The words in as much room as they take: a whole document's records are held at once,
    // and the room a growing list leaves spare would add half as much again.
    item.words.assign(std::make_move_iterator(room.begin()), std::make_move_iterator(room.end()));
}

// A ruling: a line marked horizontal, or one as flat as a rule (the layout marks its rulings
// no otherwise than the tall bands of empty rows it also writes as lines).
bool isRule(bool horiz, const ExtractRect& rect) {
    constexpr double kRuleThickness = 3.0;
    constexpr double kRuleLength = 10.0;
    return horiz ||
           (rect.yMax - rect.yMin <= kRuleThickness && rect.xMax - rect.xMin >= kRuleLength);
}

// value as a reader of the written text gets it back (kept in room when it changes).
std::string_view readBackValue(std::string_view value, std::string& room) {
    // Printable ASCII, as every number is written, reads back as it is.
    for (const char c : value)
        if (c < 0x20 || c > 0x7E)
            return markupReadBack(value, room);
    return value;
}

// UTF-8 text that reads back as it is (no control character, nothing that is not an allowed
// character) into out; false, out unspecified, for any other. Words and lines are mostly
// such, and this spares them the general cleaning and conversion.
bool plainUtf8ToUtf16(std::string_view text, std::u16string& out) {
    out.resize(text.size());
    char16_t* at = &out[0];
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    const auto cont = [](unsigned b) { return (b & 0xC0) == 0x80; };
    while (p < end) {
        const unsigned b0 = *p;
        if (b0 < 0x80) {
            if (b0 < 0x20)
                return false;
            *at++ = char16_t(b0);
            ++p;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            if (end - p < 2 || !cont(p[1]))
                return false;
            *at++ = char16_t(((b0 & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            if (end - p < 3 || !cont(p[1]) || !cont(p[2]))
                return false;
            const unsigned cp = ((b0 & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
            // Overlong forms, surrogates, U+FFFE and U+FFFF are cleaned otherwise.
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) || cp >= 0xFFFE)
                return false;
            *at++ = char16_t(cp);
            p += 3;
        } else {
            return false; // four-byte sequences are rare: the general way
        }
    }
    out.resize(size_t(at - out.data()));
    return true;
}

} // namespace

const std::vector<double> WordEdges::kNone;

WordEdges& WordEdges::operator=(const WordEdges& other) {
    if (this != &other)
        m_values = other.m_values ? std::make_unique<std::vector<double>>(*other.m_values)
                                  : nullptr;
    return *this;
}

WordEdges& WordEdges::operator=(std::vector<double>&& values) {
    if (values.empty())
        m_values.reset();
    else
        m_values = std::make_unique<std::vector<double>>(std::move(values));
    return *this;
}

const std::string FontName::kNone;

void FontName::assign(std::string_view name) {
    // Names come in runs (a line's words mostly share one): the thread's last one first.
    thread_local const std::string* last = &kNone;
    if (*last != name) {
        static std::mutex guard;
        static std::unordered_set<std::string> names; // its elements never move
        const std::lock_guard<std::mutex> hold(guard);
        last = &*names.emplace(name).first;
    }
    m_name = last;
}

void reportMissingPages() {
    EXTRACT_NOTE("not find Pages node");
}

void readLayoutPage(CMarkup& layout, LayoutPage& page, Glyphs glyphs) {
    page.pageNum = intAttrib(layout, "pageNum");
    page.oriWidth = floatAttrib(layout, "OriWidth");
    page.oriHeight = floatAttrib(layout, "OriHeight");
    layout.IntoElem();
    std::vector<LayoutWord> room;
    while (layout.FindElem()) {
        LayoutItem item;
        const std::string tag = layout.GetTagName();
        item.id = intAttrib(layout, "id");
        if (tag == "text") {
            item.kind = LayoutItem::Kind::Text;
            readTextItem(layout, item, page.pageNum, glyphs, room);
        } else if (tag == "image") {
            item.kind = LayoutItem::Kind::Image;
        } else if (tag == "line") {
            item.isLine = true;
            layout.ResetChildPos();
            if (layout.FindChildElem("rect")) {
                readRect(layout, item.rect, page.pageNum, item.id);
                if (isRule(layout.GetAttrib("horiz") == "true", item.rect)) {
                    item.kind = LayoutItem::Kind::Rule;
                    item.hasRect = true;
                } else {
                    item.rect = ExtractRect();
                }
            }
        }
        page.items.push_back(std::move(item));
    }
    layout.OutOfElem();
    page.items.shrink_to_fit();
}

bool readLayoutPages(CMarkup& layout, std::vector<LayoutPage>& pages, Glyphs glyphs) {
    pages.clear();
    TopLevelScope top(layout);
    if (!layout.FindElem("Pages"))
        return false;
    layout.IntoElem();
    while (layout.FindElem("Page")) {
        LayoutPage page;
        readLayoutPage(layout, page, glyphs);
        pages.push_back(std::move(page));
    }
    return true;
}

void readItemEdges(CMarkup& layout, size_t index, LayoutItem& item) {
    TopLevelScope top(layout);
    if (!layout.FindElem("Pages") || !layout.IntoElem() || !layout.FindElem("Page") ||
        !layout.IntoElem())
        return;
    for (size_t i = 0; i <= index; ++i)
        if (!layout.FindElem())
            return;
    layout.ResetChildPos();
    if (!layout.FindChildElem("words"))
        return;
    layout.IntoElem();
    layout.IntoElem();
    for (LayoutWord& word : item.words) {
        if (!layout.FindElem("word"))
            break;
        if (word.edgesPending) {
            word.lefts.clear();
            readChars(layout, word, Glyphs::Edges);
        }
    }
}

namespace {

// The value kept at `at` (its length first, as addValue keeps it); at moves past it.
std::string_view nextValue(const char* values, size_t& at) {
    size_t size = (unsigned char)values[at++];
    if (size == 255) {
        uint32_t longSize = 0;
        std::memcpy(&longSize, values + at, sizeof longSize);
        at += sizeof longSize;
        size = longSize;
    }
    const std::string_view value(values + at, size);
    at += size;
    return value;
}

} // namespace

PageEdges& PageEdges::operator=(PageEdges&& other) noexcept {
    m_values = std::move(other.m_values);
    m_size = std::exchange(other.m_size, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
    m_wordEnds = std::move(other.m_wordEnds);
    m_numbers = std::move(other.m_numbers);
    m_numberEnds = std::move(other.m_numberEnds);
    m_itemFirstWord = std::move(other.m_itemFirstWord);
    other.m_wordEnds.clear();
    other.m_numbers.clear();
    other.m_numberEnds.clear();
    other.m_itemFirstWord.clear();
    return *this;
}

void PageEdges::grow(size_t extra) {
    const size_t capacity = std::max<size_t>(2 * m_capacity, std::max<size_t>(m_size + extra, 4096));
    std::unique_ptr<char[]> bigger(new char[capacity]);
    if (m_size != 0)
        std::memcpy(bigger.get(), m_values.get(), m_size);
    m_values = std::move(bigger);
    m_capacity = capacity;
}

void PageEdges::fit() {
    if (m_capacity > m_size) {
        std::unique_ptr<char[]> fitted(m_size != 0 ? new char[m_size] : nullptr);
        if (m_size != 0)
            std::memcpy(fitted.get(), m_values.get(), m_size);
        m_values = std::move(fitted);
        m_capacity = m_size;
    }
    m_wordEnds.shrink_to_fit();
    m_numbers.shrink_to_fit();
    m_numberEnds.shrink_to_fit();
    m_itemFirstWord.shrink_to_fit();
}

void PageEdges::clear() {
    m_size = 0;
    m_numbers.clear();
    m_numberEnds.clear();
    m_wordEnds.clear();
    m_itemFirstWord.clear();
}

void PageEdges::addValue(std::string_view value) {
    // The length in one byte, or 255 and the length in four.
    const size_t size = value.size();
    if (m_capacity - m_size < size + 5)
        grow(size + 5);
    char* at = m_values.get() + m_size;
    if (size < 255) {
        *at++ = char(size);
    } else {
        *at++ = char(255);
        const uint32_t longSize = uint32_t(size);
        std::memcpy(at, &longSize, sizeof longSize);
        at += sizeof longSize;
    }
    std::memcpy(at, value.data(), size);
    m_size = size_t(at + size - m_values.get());
    m_wordEnds.back() = uint32_t(m_size);
}

void PageEdges::addNumbers(const double* edges, size_t size, size_t count) {
    m_numbers.insert(m_numbers.end(), edges, edges + std::min(size, count));
    if (count > size)
        m_numbers.resize(m_numbers.size() + (count - size), 0.0);
    m_numberEnds.back() = uint32_t(m_numbers.size());
}

size_t PageEdges::wordCount(size_t index) const {
    if (index >= m_itemFirstWord.size())
        return 0;
    const size_t next =
        index + 1 < m_itemFirstWord.size() ? m_itemFirstWord[index + 1] : m_wordEnds.size();
    return next - m_itemFirstWord[index];
}

std::vector<double> PageEdges::wordEdges(size_t index, size_t word) const {
    std::vector<double> edges;
    if (word >= wordCount(index))
        return edges;
    const size_t w = m_itemFirstWord[index] + word;
    size_t at = w == 0 ? 0 : m_wordEnds[w - 1];
    const size_t end = m_wordEnds[w];
    size_t count = 0;
    for (size_t k = at; k < end; ++count)
        nextValue(m_values.get(), k);
    const size_t firstNumber = w == 0 ? 0 : m_numberEnds[w - 1];
    edges.reserve(count + (m_numberEnds[w] - firstNumber));
    std::string room;
    while (at < end)
        edges.push_back(floatFromText(readBackValue(nextValue(m_values.get(), at), room)));
    // A number reads back as the file's text of it.
    char text[kFixed3Size];
    for (size_t n = firstNumber; n < m_numberEnds[w]; ++n)
        edges.push_back(floatFromText(
            std::string_view(text, size_t(FormatFixed3(text, m_numbers[n]) - text))));
    return edges;
}

void takeItemEdges(PageEdges& edges, size_t index, LayoutItem& item) {
    const size_t words = edges.wordCount(index);
    for (size_t w = 0; w < item.words.size() && w < words; ++w) {
        LayoutWord& word = item.words[w];
        if (word.edgesPending) {
            word.lefts = edges.wordEdges(index, w);
            word.edgesPending = false;
        }
    }
}

void takePageEdges(PageEdges& edges, LayoutPage& page) {
    for (size_t i = 0; i < page.items.size(); ++i)
        takeItemEdges(edges, i, page.items[i]);
}

LayoutPageBuilder::LayoutPageBuilder(Done done) : m_done(std::move(done)) {}

LayoutPageBuilder::~LayoutPageBuilder() = default;

void LayoutPageBuilder::StartElem(std::string_view name) {
    if (m_pagesOnly && !m_open.empty()) {
        m_open.push_back(Role::Ignore);
        return;
    }
    const Role parent = m_open.empty() ? Role::Ignore : m_open.back();
    Role role = Role::Ignore;
    if (m_open.empty()) {
        if (name == "Page") {
            role = Role::Page;
            m_page = LayoutPage();
            m_edges.clear();
        }
    } else if (parent == Role::Page) {
        role = Role::Item;
        m_item = LayoutItem();
        m_words.clear();
        m_itemTag.assign(name);
        m_itemText.clear();
        m_horiz = false;
        m_itemRectSeen = false;
        m_wordsSeen = false;
        m_edges.startItem();
    } else if (parent == Role::Item) {
        // The first rect of a text line or a line; the first words of a text line.
        const bool text = m_itemTag == "text";
        if (name == "rect" && !m_itemRectSeen && (text || m_itemTag == "line")) {
            role = Role::ItemRect;
            m_itemRectSeen = true;
        } else if (name == "words" && !m_wordsSeen && text) {
            role = Role::Words;
            m_wordsSeen = true;
        }
    } else if (parent == Role::Words) {
        if (name == "word") {
            role = Role::Word;
            m_word = LayoutWord();
            m_edges.startWord();
            m_wordRectSeen = false;
        }
    } else if (parent == Role::Word) {
        if (name == "rect" && !m_wordRectSeen) {
            role = Role::WordRect;
            m_wordRectSeen = true;
        } else if (name == "fontInfo" && !m_word.hasFontInfo) {
            role = Role::Font;
            m_word.hasFontInfo = true;
        } else if (name == "chars" && !m_word.hasChars) {
            role = Role::Chars;
            m_word.hasChars = true;
            m_word.edgesPending = true;
        }
    } else if (parent == Role::Chars && name == "char") {
        role = Role::Char;
    }
    m_open.push_back(role);
}

void LayoutPageBuilder::WriteAttrib(std::string_view name, std::string_view value) {
    if (m_open.empty() || m_open.back() == Role::Ignore)
        return;
    // Cleaned only when it is read: most values (a glyph's text) are not.
    const auto clean = [&] { return readBack(value); };
    const auto rectValue = [&](ExtractRect& rect) {
        if (name == "xMin")
            rect.xMin = floatFromText(clean());
        else if (name == "xMax")
            rect.xMax = floatFromText(clean());
        else if (name == "yMin")
            rect.yMin = floatFromText(clean());
        else if (name == "yMax")
            rect.yMax = floatFromText(clean());
    };
    switch (m_open.back()) {
    case Role::Page:
        if (name == "pageNum")
            m_page.pageNum = intFromText(clean());
        else if (name == "OriWidth")
            m_page.oriWidth = floatFromText(clean());
        else if (name == "OriHeight")
            m_page.oriHeight = floatFromText(clean());
        break;
    case Role::Item:
        if (name == "id")
            m_item.id = intFromText(clean());
        else if (name == "text") {
            textValue(value, m_item.text);
            m_itemText.assign(value);
        } else if (name == "horiz")
            m_horiz = clean() == "true";
        break;
    case Role::ItemRect:
        rectValue(m_item.rect);
        break;
    case Role::Word:
        if (name == "text" && value == m_itemText && !m_itemText.empty())
            m_word.text = m_item.text; // the same value converts alike
        else if (name == "text")
            textValue(value, m_word.text);
        break;
    case Role::WordRect:
        rectValue(m_word.rect);
        break;
    case Role::Font:
        if (name == "size")
            m_word.size = floatFromText(clean());
        else if (name == "name")
            m_word.fontName.assign(clean());
        break;
    case Role::Chars:
        if (name == "yMax")
            m_word.charsYMax = floatFromText(clean());
        break;
    case Role::Char:
        if (name == "left")
            m_edges.addValue(value);
        break;
    default:
        break;
    }
}

std::string_view LayoutPageBuilder::readBack(std::string_view value) {
    return readBackValue(value, m_room);
}

void LayoutPageBuilder::textValue(std::string_view value, std::u16string& text) {
    if (!plainUtf8ToUtf16(value, text))
        text = Utf8ToUtf16(std::string(readBack(value)));
}

void LayoutPageBuilder::WriteElem(std::string_view name,
                                  std::initializer_list<MarkupAttrib> attribs) {
    if (m_pagesOnly && !m_open.empty())
        return; // an element without children inside a page
    // A glyph of the word's first chars: its left edge is all that is read.
    if (!m_open.empty() && m_open.back() == Role::Chars && name == "char") {
        for (const MarkupAttrib& attrib : attribs)
            if (attrib.name == "left") {
                m_edges.addValue(attrib.value);
                break;
            }
        return;
    }
    MarkupSink::WriteElem(name, attribs);
}

void LayoutPageBuilder::GlyphLefts(const double* edges, size_t size, size_t count) {
    if (!m_open.empty() && m_open.back() == Role::Chars)
        m_edges.addNumbers(edges, size, count);
}

void LayoutPageBuilder::EndElem() {
    if (m_open.empty())
        return;
    const Role role = m_open.back();
    m_open.pop_back();
    if (role == Role::Word) {
        endWord();
    } else if (role == Role::Item) {
        endItem();
    } else if (role == Role::Page) {
        m_page.items.shrink_to_fit();
        m_edges.fit();
        m_done(std::move(m_page), std::move(m_edges));
        m_page = LayoutPage();
        m_edges.clear();
    }
}

// As readWord reads it: a word without rect keeps a zero one with the page and the line's id.
void LayoutPageBuilder::endWord() {
    if (!m_wordRectSeen)
        m_word.rect = ExtractRect();
    m_word.hasRect = m_wordRectSeen;
    m_word.rect.pageNum = m_page.pageNum;
    m_word.rect.id = m_item.id;
    m_words.push_back(std::move(m_word));
    m_word = LayoutWord();
}

// As readLayoutPage reads the item: the text and rect of a text line, the rect of a ruling
// (a horizontal line with one); an item of another kind keeps only its id.
void LayoutPageBuilder::endItem() {
    if (m_itemTag == "text") {
        m_item.kind = LayoutItem::Kind::Text;
        m_item.hasRect = m_itemRectSeen;
        if (!m_itemRectSeen)
            m_item.rect = ExtractRect();
        m_item.rect.pageNum = m_page.pageNum;
        m_item.rect.id = m_item.id;
        // As readTextItem leaves them, in as much room as they take.
        m_item.words.assign(std::make_move_iterator(m_words.begin()),
                            std::make_move_iterator(m_words.end()));
    } else {
        if (m_itemTag == "image") {
            m_item.kind = LayoutItem::Kind::Image;
        } else if (m_itemTag == "line") {
            m_item.isLine = true;
            if (m_itemRectSeen && isRule(m_horiz, m_item.rect)) {
                m_item.kind = LayoutItem::Kind::Rule;
                m_item.hasRect = true;
                m_item.rect.pageNum = m_page.pageNum;
                m_item.rect.id = m_item.id;
            }
        }
        if (m_item.kind != LayoutItem::Kind::Rule)
            m_item.rect = ExtractRect();
        m_item.text.clear();
    }
    m_words.clear();
    m_page.items.push_back(std::move(m_item));
    m_item = LayoutItem();
}

} // namespace EXTRACT_NS
