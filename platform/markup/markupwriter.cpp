#include "markupwriter.h"

#include "markuptext.h"
#include "markupwriting.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace markupwriting {

namespace {

// The value's text from its first byte on, escaped as the writer writes it (Escape) or as a
// document reads that back (the six characters the writer escapes kept as they are): the one
// cleaning both share.
template <bool Escape>
char* attribTextFrom(char* out, std::string_view value) {
    const size_t n = value.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = (unsigned char)value[i];
        if (kPlainBytes.plain[b]) {
            *out++ = char(b);
            ++i;
            continue;
        }
        if (b >= 0x80) {
            const size_t len = markuptext::allowedSequence(value, i);
            if (len == 0) {
                out = put(out, markuptext::kReplacement.data(), markuptext::kReplacement.size());
                i += markuptext::replacedSequence(value, i);
            } else {
                for (const size_t end = i + len; i < end; ++i) // at most 4: no memcpy call
                    *out++ = value[i];
            }
            continue;
        }
        if (b == 0)
            break; // the document keeps a value up to its first NUL
        if (!Escape) {
            if (b == '&' || b == '<' || b == '"' || markuptext::allowedControl(b))
                *out++ = char(b);
            ++i;
            continue;
        }
        switch (b) {
        case '&':
            out = put(out, "&amp;", 5);
            break;
        case '<':
            out = put(out, "&lt;", 4);
            break;
        case '"':
            out = put(out, "&quot;", 6);
            break;
        case '\t':
            out = put(out, "&#09;", 5);
            break;
        case '\n':
            out = put(out, "&#10;", 5);
            break;
        case '\r':
            out = put(out, "&#13;", 5);
            break;
        default:
            break; // no other control character is allowed, nor a reference to one
        }
        ++i;
    }
    return out;
}

} // namespace

char* escapeAttribTextFrom(char* out, std::string_view value) {
    return attribTextFrom<true>(out, value);
}

} // namespace markupwriting

using namespace markupwriting;

std::string_view markupReadBack(std::string_view value, std::string& room) {
    size_t i = 0;
    while (i < value.size()) {
        const unsigned char b = (unsigned char)value[i];
        size_t len = b >= 0x20 || markuptext::allowedControl(b) ? 1 : 0;
        if (b >= 0x80)
            len = markuptext::allowedSequence(value, i);
        if (len == 0)
            break;
        i += len;
    }
    if (i == value.size())
        return value;
    room.resize(markuptext::kReplacement.size() * value.size());
    room.resize(size_t(attribTextFrom<false>(&room[0], value) - room.data()));
    return room;
}

MarkupWriter::MarkupWriter(std::string& out, int depth, std::function<void()> spill)
    : m_out(out), m_spill(std::move(spill)), m_depth(depth > 0 ? size_t(depth) : 0) {}

MarkupWriter::~MarkupWriter() {
    // An element still open has written nothing before; its start tag stays out.
    m_out.append(m_tag.get(), m_startTagOpen ? m_tagAt : m_tagSize);
}

void MarkupWriter::grow(size_t extra) {
    // Not zero-filled: only the bytes in use are ever read. The first buffer already holds a
    // flush's worth, so a writer made per page grows it once rather than step by step.
    const size_t capacity = std::max(2 * (m_tagSize + extra), kFlushSize + kFlushSize / 4);
    std::unique_ptr<char[]> bigger(new char[capacity]);
    if (m_tagSize != 0)
        std::memcpy(bigger.get(), m_tag.get(), m_tagSize);
    m_tag = std::move(bigger);
    m_tagCapacity = capacity;
}

void MarkupWriter::flushTag() {
    m_out.append(m_tag.get(), m_tagSize);
    m_tagSize = 0;
    if (m_spill)
        m_spill();
}

void MarkupWriter::closeStartTag() {
    // The element's end tag will need its name.
    if (m_names.size() < m_open)
        m_names.resize(m_open);
    m_names[m_open - 1].assign(m_tag.get() + m_nameAt, m_nameSize);
    std::memcpy(room(2), ">\n", 2);
    m_tagSize += 2;
    m_startTagOpen = false;
    if (m_tagSize >= kFlushSize)
        flushTag();
}

void MarkupWriter::StartElem(std::string_view name) {
    const size_t size = name.size();
    if (m_startTagOpen)
        closeStartTag();
    const size_t tabs = m_depth + m_open;
    char* const start = room(tabs + kTabRun + 1 + size);
    indent(start, tabs);
    start[tabs] = '<';
    m_tagAt = m_tagSize;
    m_nameAt = m_tagSize + tabs + 1;
    m_nameSize = size;
    putName(start + tabs + 1, name.data(), size);
    m_tagSize += tabs + 1 + size;
    ++m_open;
    m_startTagOpen = true;
}

void MarkupWriter::WriteAttrib(std::string_view name, std::string_view value) {
    if (!m_startTagOpen)
        return;
    const size_t nameSize = name.size();
    char* const start = room(nameSize + 4 + kAttribTextGrowth * value.size());
    char* at = start;
    *at++ = ' ';
    at = putName(at, name.data(), nameSize);
    at = put(at, "=\"", 2);
    at = escapeAttribText(at, value);
    *at++ = '"';
    m_tagSize += size_t(at - start);
}

void MarkupWriter::EndElem() {
    if (m_open == 0)
        return;
    --m_open;
    if (m_startTagOpen) {
        std::memcpy(room(4), " />\n", 4);
        m_tagSize += 4;
        m_startTagOpen = false;
        elementEnded();
        return;
    }
    const std::string& name = m_names[m_open];
    const size_t tabs = m_depth + m_open;
    char* at = room(tabs + kTabRun + name.size() + 4);
    at = put(indent(at, tabs), "</", 2);
    at = putName(at, name.data(), name.size());
    at = put(at, ">\n", 2);
    m_tagSize += tabs + name.size() + 4;
    elementEnded();
}

void MarkupWriter::WriteElem(std::string_view name, std::initializer_list<MarkupAttrib> attribs) {
    writeLeaf(name, attribs.begin(), attribs.end());
}
