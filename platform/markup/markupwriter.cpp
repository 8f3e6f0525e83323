#include "markupwriter.h"

#include "markuptext.h"

#include <cstring>

namespace {

constexpr size_t kStage = 512; // bytes a call stages on the stack before it falls back

char* put(char* at, const char* text, size_t size) {
    std::memcpy(at, text, size);
    return at + size;
}

} // namespace

MarkupWriter::MarkupWriter(std::string& out, int depth)
    : m_out(out), m_depth(depth > 0 ? size_t(depth) : 0) {}

char* MarkupWriter::indent(char* at, size_t level) const {
    std::memset(at, '\t', m_depth + level);
    return at + m_depth + level;
}

void MarkupWriter::StartElem(const char* name) {
    const size_t size = std::strlen(name);
    if (m_startTagOpen) {
        // The open element gets a child: its end tag will need its name.
        if (m_names.size() < m_open)
            m_names.resize(m_open);
        m_names[m_open - 1].assign(m_out, m_nameAt, m_nameSize);
    }
    const size_t need = 3 + m_depth + m_open + size;
    char stage[kStage];
    std::string heap;
    char* start = stage;
    if (need > kStage) {
        heap.resize(need);
        start = &heap[0];
    }
    char* at = start;
    if (m_startTagOpen)
        at = put(at, ">\n", 2);
    at = indent(at, m_open);
    *at++ = '<';
    m_nameAt = m_out.size() + size_t(at - start);
    m_nameSize = size;
    at = put(at, name, size);
    append(start, size_t(at - start));
    ++m_open;
    m_startTagOpen = true;
}

void MarkupWriter::WriteAttrib(const char* name, std::string_view value) {
    if (!m_startTagOpen)
        return;
    const size_t nameSize = std::strlen(name);
    const size_t need = nameSize + 4 + kAttribTextGrowth * value.size();
    char stage[kStage];
    std::string heap;
    char* start = stage;
    if (need > kStage) {
        heap.resize(need);
        start = &heap[0];
    }
    char* at = start;
    *at++ = ' ';
    at = put(at, name, nameSize);
    at = put(at, "=\"", 2);
    at = EscapeAttribText(at, value);
    *at++ = '"';
    append(start, size_t(at - start));
}

void MarkupWriter::EndElem() {
    if (m_open == 0)
        return;
    --m_open;
    if (m_startTagOpen) {
        append(" />\n", 4);
        m_startTagOpen = false;
        return;
    }
    const std::string& name = m_names[m_open];
    char stage[kStage];
    std::string heap;
    char* start = stage;
    const size_t need = m_depth + m_open + name.size() + 4;
    if (need > kStage) {
        heap.resize(need);
        start = &heap[0];
    }
    char* at = indent(start, m_open);
    at = put(at, "</", 2);
    at = put(at, name.data(), name.size());
    at = put(at, ">\n", 2);
    append(start, size_t(at - start));
}

char* EscapeAttribText(char* out, std::string_view value) {
    const size_t n = value.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = (unsigned char)value[i];
        if (b >= 0x20 && b < 0x80 && b != '&' && b != '<' && b != '"') {
            *out++ = char(b);
            ++i;
            continue;
        }
        if (b >= 0x80) {
            const size_t len = markuptext::allowedSequence(value, i);
            if (len == 0) {
                out = put(out, markuptext::kReplacement.data(), markuptext::kReplacement.size());
                ++i;
            } else {
                for (const size_t end = i + len; i < end; ++i) // at most 4: no memcpy call
                    *out++ = value[i];
            }
            continue;
        }
        if (b == 0)
            break; // the document keeps a value up to its first NUL
        switch (b) {
        case '&': out = put(out, "&amp;", 5); break;
        case '<': out = put(out, "&lt;", 4); break;
        case '"': out = put(out, "&quot;", 6); break;
        case '\t': out = put(out, "&#09;", 5); break;
        case '\n': out = put(out, "&#10;", 5); break;
        case '\r': out = put(out, "&#13;", 5); break;
        default: break; // no other control character is allowed, nor a reference to one
        }
        ++i;
    }
    return out;
}
