// Streams elements as XML text, for exports too long to build as a document first: the same
// bytes CMarkup::GetDoc writes for the same elements (tab indentation, one element per line,
// " />" for an element without children, attribute values escaped and cleaned to XML 1.0 the
// same way), with no document in between. Only elements and attributes: no character data.
//
// The text is appended to a string the caller owns and may empty between elements (a page at a
// time, say) while keeping its capacity. An element's text reaches that string at the latest
// when the element ends with no other open around it (or the writer goes); until then it may
// wait in the writer. A writer given a spill calls it whenever it has appended to the string,
// open elements or not, for a caller that passes the text on as it comes (into a file) and
// empties the string, so that a long element is never held whole. Nothing here throws except
// std::bad_alloc (and what spill throws).
#pragma once

#include "markupsink.h"
#include "markupwriting.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The attribute value a document reads back from what the writer wrote for value: cut at its
// first NUL, control characters other than tab, line feed and carriage return dropped, bytes
// that are no UTF-8 (and U+FFFE, U+FFFF) as U+FFFD. A sink that takes the elements as they are
// written sees the values a reader of the written text sees. value itself when it needs no
// change (the usual case), else the cleaned copy, kept in room.
std::string_view markupReadBack(std::string_view value, std::string& room);

class MarkupWriter final : public MarkupSink {
public:
    // out must outlive the writer and may be emptied only while no element is open. Elements at
    // the top level are indented by depth tabs, as CMarkup::GetElemDoc(depth) indents an element
    // that stands depth levels down.
    explicit MarkupWriter(std::string& out, int depth = 0, std::function<void()> spill = {});
    ~MarkupWriter(); // hands over the text of the elements ended so far
    MarkupWriter(const MarkupWriter&) = delete;
    MarkupWriter& operator=(const MarkupWriter&) = delete;

    void StartElem(std::string_view name) override;
    // Ignored when the element started last already has a child (or none is open).
    void WriteAttrib(std::string_view name, std::string_view value) override;
    void EndElem() override; // ignored when none is open
    void WriteElem(std::string_view name, std::initializer_list<MarkupAttrib> attribs) override;
    // WriteElem for callers that hold the writer itself: the same text, built where the names
    // and the number of attributes are known (the page XML writes one such element per glyph).
    template <size_t N>
    void WriteLeaf(std::string_view name, const MarkupAttrib (&attribs)[N]) {
        writeLeaf(name, attribs, attribs + N);
    }

    // count leaf elements of one name, each with the attribute first (a text, escaped) and then
    // second (written verbatim: digits and the like), as WriteLeaf writes them. row(i, text,
    // value) sets element i's two values, each a std::string_view. The page XML writes a word's
    // glyphs so: the start of their lines, alike for all of them, is built once.
    template <class Row>
    void WriteLeafRun(std::string_view name, std::string_view first, std::string_view second,
                      size_t count, const Row& row) {
        using namespace markupwriting;
        if (count == 0)
            return;
        if (m_startTagOpen)
            closeStartTag();
        // head: tabs '<' name ' ' first '="', middle: '" ' second '="'; copied as fixed-size
        // runs, so each must fit its run.
        const size_t tabs = m_depth + m_open;
        const size_t headSize = tabs + 1 + name.size() + 1 + first.size() + 2;
        const size_t middleSize = 2 + second.size() + 2;
        if (headSize > kHeadRun || middleSize > kMiddleRun) {
            for (size_t i = 0; i < count; ++i) {
                std::string_view text, value;
                row(i, text, value);
                const MarkupAttrib attribs[2] = {{first, text}, {second, value, true}};
                WriteLeaf(name, attribs);
            }
            return;
        }
        char head[kHeadRun] = {};
        char* at = indent(head, tabs); // head has room for kTabRun tabs past its line's
        *at++ = '<';
        at = put(at, name.data(), name.size());
        *at++ = ' ';
        at = put(at, first.data(), first.size());
        put(at, "=\"", 2);
        char middle[kMiddleRun] = {};
        at = put(middle, "\" ", 2);
        at = put(at, second.data(), second.size());
        put(at, "=\"", 2);
        for (size_t i = 0; i < count; ++i) {
            std::string_view text, value;
            row(i, text, value);
            char* const start = room(kHeadRun + kAttribTextGrowth * text.size() + kMiddleRun +
                                     value.size() + 5);
            std::memcpy(start, head, kHeadRun);
            at = escapeAttribText(start + headSize, text);
            std::memcpy(at, middle, kMiddleRun);
            at = putName(at + middleSize, value.data(), value.size());
            at = put(at, "\" />\n", 5);
            m_tagSize += size_t(at - start);
            elementEnded();
        }
    }

    // Elements started and not yet ended.
    size_t openElements() const { return m_open; }

private:
    // The text is built in m_tag and appended to out in large pieces: when the outermost
    // element ends, or when m_tag holds kFlushSize bytes and no start tag is open (an open one
    // keeps its name at m_nameAt). The page XML has hundreds of thousands of small elements,
    // and every string append has its cost.
    // (The buffer stays below the allocator's mmap threshold, so that a writer made per page
    // takes its buffer from the heap and not from fresh pages.)
    static constexpr size_t kFlushSize = 32 * 1024;
    // The fixed-size runs of WriteLeafRun's line starts.
    static constexpr size_t kHeadRun = 48;
    static constexpr size_t kMiddleRun = 16;
    // Room for extra more bytes of the text; where they go.
    char* room(size_t extra) {
        if (m_tagCapacity < m_tagSize + extra)
            grow(extra);
        return m_tag.get() + m_tagSize;
    }
    void grow(size_t extra);
    void flushTag();
    template <class Attribs>
    void writeLeaf(std::string_view name, Attribs first, Attribs last) {
        using namespace markupwriting;
        if (m_startTagOpen)
            closeStartTag();
        const size_t tabs = m_depth + m_open;
        size_t most = tabs + kTabRun + 1 + name.size() + 4;
        for (Attribs a = first; a != last; ++a)
            most += a->name.size() + 4 + kAttribTextGrowth * a->value.size();
        char* const start = room(most);
        char* at = indent(start, tabs);
        *at++ = '<';
        at = putName(at, name.data(), name.size());
        for (Attribs a = first; a != last; ++a) {
            *at++ = ' ';
            at = putName(at, a->name.data(), a->name.size());
            at = put(at, "=\"", 2);
            at = a->verbatim ? putName(at, a->value.data(), a->value.size())
                             : escapeAttribText(at, a->value);
            *at++ = '"';
        }
        at = put(at, " />\n", 4);
        m_tagSize += size_t(at - start);
        elementEnded();
    }
    // The open start tag gets its ">" as its element gets a child; its name is kept.
    void closeStartTag();
    // After an element's end: the text goes out when the outermost element ended or when much
    // has gathered.
    void elementEnded() {
        if (m_open == 0 || m_tagSize >= kFlushSize)
            flushTag();
    }

    std::string& m_out;
    std::function<void()> m_spill;
    std::unique_ptr<char[]> m_tag; // m_tagSize of its m_tagCapacity bytes are in use
    size_t m_tagCapacity = 0;
    size_t m_tagSize = 0;
    // Names of the open elements with children, outermost first; kept for their room. An element
    // without children never needs its name again, so it is copied only when a child starts.
    std::vector<std::string> m_names;
    size_t m_open = 0;
    size_t m_depth;
    bool m_startTagOpen = false; // the innermost element's start tag awaits ">" or " />"
    size_t m_tagAt = 0;          // where in m_tag that start tag begins
    size_t m_nameAt = 0;         // where in m_tag that element's name stands
    size_t m_nameSize = 0;
};
