#include "markupwriter.h"

#include "markuptext.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

char* put(char* at, const char* text, size_t size) {
    std::memcpy(at, text, size);
    return at + size;
}

// put for names and verbatim values, which are short: copied with a few fixed-size moves
// instead of a call.
char* putName(char* at, const char* text, size_t size) {
    if (size > 16)
        return put(at, text, size);
    if (size >= 8) {
        uint64_t head, tail;
        std::memcpy(&head, text, 8);
        std::memcpy(&tail, text + size - 8, 8);
        std::memcpy(at, &head, 8);
        std::memcpy(at + size - 8, &tail, 8);
    } else if (size >= 4) {
        uint32_t head, tail;
        std::memcpy(&head, text, 4);
        std::memcpy(&tail, text + size - 4, 4);
        std::memcpy(at, &head, 4);
        std::memcpy(at + size - 4, &tail, 4);
    } else if (size > 0) {
        at[0] = text[0];
        at[size / 2] = text[size / 2];
        at[size - 1] = text[size - 1];
    }
    return at + size;
}

// value as the document writes an attribute value: '&', '<' and '"' as entities, tab, line
// feed and carriage return as character references, other control characters dropped, bytes
// that are no UTF-8 (and U+FFFE, U+FFFF) as U+FFFD, cut at the first NUL. Written to out, which
// has room for kAttribTextGrowth bytes per byte of value; the end of what was written.
constexpr size_t kAttribTextGrowth = 6; // '"' becomes "&quot;"

// The bytes written as they are: printable ASCII but '&', '<' and '"'.
struct PlainBytes {
    bool plain[256] = {};
    constexpr PlainBytes() {
        for (int b = 0x20; b < 0x80; ++b)
            plain[b] = b != '&' && b != '<' && b != '"';
    }
};
constexpr PlainBytes kPlainBytes;

bool continuation(unsigned char b) {
    return b >= 0x80 && b <= 0xBF;
}

char* escapeAttribTextFrom(char* out, std::string_view value) {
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

// escapeAttribTextFrom, with the bytes that are written as they are (the most by far) copied
// here and the rest of the value handed over from the first byte that needs more. The page
// XML's other text is mostly three-byte characters whose lead byte needs no check beyond the
// continuation bytes (no surrogates, no U+FFFE or U+FFFF among them).
inline char* escapeAttribText(char* out, std::string_view value) {
    const size_t n = value.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = (unsigned char)value[i];
        if (kPlainBytes.plain[b]) {
            out[i] = char(b);
            ++i;
        } else if (((b >= 0xE1 && b <= 0xEC) || b == 0xEE) && i + 2 < n &&
                   continuation((unsigned char)value[i + 1]) &&
                   continuation((unsigned char)value[i + 2])) {
            out[i] = char(b);
            out[i + 1] = value[i + 1];
            out[i + 2] = value[i + 2];
            i += 3;
        } else {
            return escapeAttribTextFrom(out + i, value.substr(i));
        }
    }
    return out + n;
}

// tabs tab characters at at, which has room for at least kTabRun more bytes than that; the end.
// A line's indent is written as one fixed-size store (as many tabs as the room allows), which
// costs less than a call for a few bytes.
constexpr size_t kTabRun = 16;

char* indent(char* at, size_t tabs) {
    static constexpr char kTabs[kTabRun + 1] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    if (tabs <= kTabRun)
        std::memcpy(at, kTabs, kTabRun);
    else
        std::memset(at, '\t', tabs);
    return at + tabs;
}

} // namespace

MarkupWriter::MarkupWriter(std::string& out, int depth)
    : m_out(out), m_depth(depth > 0 ? size_t(depth) : 0) {}

MarkupWriter::~MarkupWriter() {
    // An element still open has written nothing before; its start tag stays out.
    m_out.append(m_tag.get(), m_startTagOpen ? m_tagAt : m_tagSize);
}

void MarkupWriter::grow(size_t extra) {
    // Not zero-filled: only the bytes in use are ever read.
    const size_t capacity = 2 * (m_tagSize + extra);
    std::unique_ptr<char[]> bigger(new char[capacity]);
    if (m_tagSize != 0)
        std::memcpy(bigger.get(), m_tag.get(), m_tagSize);
    m_tag = std::move(bigger);
    m_tagCapacity = capacity;
}

void MarkupWriter::flushTag() {
    m_out.append(m_tag.get(), m_tagSize);
    m_tagSize = 0;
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
    if (m_startTagOpen)
        closeStartTag();
    const size_t tabs = m_depth + m_open;
    size_t most = tabs + kTabRun + 1 + name.size() + 4;
    for (const MarkupAttrib& attrib : attribs)
        most += attrib.name.size() + 4 + kAttribTextGrowth * attrib.value.size();
    char* const start = room(most);
    char* at = indent(start, tabs);
    *at++ = '<';
    at = putName(at, name.data(), name.size());
    for (const MarkupAttrib& attrib : attribs) {
        *at++ = ' ';
        at = putName(at, attrib.name.data(), attrib.name.size());
        at = put(at, "=\"", 2);
        at = attrib.verbatim ? putName(at, attrib.value.data(), attrib.value.size())
                             : escapeAttribText(at, attrib.value);
        *at++ = '"';
    }
    at = put(at, " />\n", 4);
    m_tagSize += size_t(at - start);
    elementEnded();
}
