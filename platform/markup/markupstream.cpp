#include "markupstream.h"

#include "markup.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

bool isNameEnd(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>' || c == '/';
}

// needle in text from from on, or npos. The C library's search is several times faster than
// std::string::find, which stops at every '<' of the markup to compare.
size_t findText(const std::string& text, const std::string& needle, size_t from)
{
    if (from >= text.size())
        return std::string::npos;
    const void* at = memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
    return at == nullptr ? std::string::npos : size_t(static_cast<const char*>(at) - text.data());
}

// Text between the children: character data is skipped, any other markup is not expected.
bool isPlainText(const std::string& text, size_t from, size_t to)
{
    return text.find('<', from) >= to;
}

// The '>' that ends the tag starting at from, skipping quoted attribute values (which may hold
// a '>' of their own); npos when it is not in text yet.
size_t tagEnd(const std::string& text, size_t from)
{
    char quote = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return std::string::npos;
}

constexpr size_t kLargestLeftOut = size_t(1) << 20;

// A tag as the leaving out reads it: plain when it is an element's start, end or empty tag
// with a name and no '<' before its '>'. An incomplete one (its '>' not yet read) has no end.
struct Tag {
    size_t end = std::string::npos; // its '>'
    std::string_view name;
    bool closing = false;
    bool empty = false;
    bool plain = true;
};

Tag readTag(const std::string& text, size_t open)
{
    Tag tag;
    if (open + 1 >= text.size())
        return tag;
    if (text[open + 1] == '!' || text[open + 1] == '?') {
        tag.plain = false;
        return tag;
    }
    const size_t end = tagEnd(text, open);
    if (end == std::string::npos)
        return tag;
    if (std::memchr(text.data() + open + 1, '<', end - open - 1) != nullptr) {
        tag.plain = false;
        return tag;
    }
    tag.closing = text[open + 1] == '/';
    const size_t nameStart = tag.closing ? open + 2 : open + 1;
    size_t nameEnd = nameStart;
    while (nameEnd < end && !isNameEnd(text[nameEnd]))
        ++nameEnd;
    tag.end = end;
    tag.name = std::string_view(text).substr(nameStart, nameEnd - nameStart);
    tag.empty = !tag.closing && text[end - 1] == '/';
    tag.plain = !tag.name.empty();
    return tag;
}

} // namespace

MarkupStream::MarkupStream(const std::string& path, const std::string& childName, size_t chunk)
    : m_in(path, std::ios::binary), m_childOpen("<" + childName),
      m_childClose("</" + childName + ">"), m_chunk(std::max<size_t>(chunk, 1))
{
    m_failed = !m_in || !readTop();
}

bool MarkupStream::fill()
{
    if (!m_in)
        return false;
    // What was handed over goes once it is a chunk's worth, so the buffer holds about one
    // child and one chunk at a time without moving the rest for every chunk.
    if (m_pos >= m_chunk) {
        m_buffer.erase(0, m_pos);
        m_pos = 0;
    }
    const size_t old = m_buffer.size();
    m_buffer.resize(old + m_chunk);
    m_in.read(&m_buffer[old], std::streamsize(m_chunk));
    m_buffer.resize(old + size_t(m_in.gcount()));
    return m_buffer.size() > old;
}

bool MarkupStream::readTop()
{
    // Skips the declaration, comments and the like up to the first element's start tag.
    for (;;) {
        const size_t open = m_buffer.find('<', m_pos);
        if (open != std::string::npos && open + 1 < m_buffer.size()) {
            const char c = m_buffer[open + 1];
            if (c == '?' || c == '!') {
                const size_t close = m_buffer.find('>', open);
                if (close == std::string::npos) {
                    if (!fill())
                        return false;
                    continue;
                }
                m_pos = close + 1;
                continue;
            }
            const size_t close = tagEnd(m_buffer, open);
            if (close == std::string::npos) {
                if (!fill())
                    return false;
                continue;
            }
            size_t end = open + 1;
            while (end < close && !isNameEnd(m_buffer[end]))
                ++end;
            m_top = m_buffer.substr(open + 1, end - open - 1);
            if (m_top.empty())
                return false;
            m_topClose = "</" + m_top;
            m_finished = m_buffer[close - 1] == '/'; // an empty document element
            m_pos = close + 1;
            return true;
        }
        if (!fill())
            return false;
    }
}

size_t MarkupStream::findChildStart(size_t from)
{
    for (size_t at = findText(m_buffer, m_childOpen, from); at != std::string::npos;
         at = findText(m_buffer, m_childOpen, at + 1)) {
        const size_t after = at + m_childOpen.size();
        if (after >= m_buffer.size())
            return std::string::npos; // its name may go on in the next chunk
        if (isNameEnd(m_buffer[after]))
            return at;
    }
    return std::string::npos;
}

const std::string& MarkupStream::childText() const
{
    if (!m_childCopied) {
        m_child.assign(m_buffer, m_childStart, m_childEnd - m_childStart);
        m_childCopied = true;
    }
    return m_child;
}

std::string_view MarkupStream::childStartTag() const
{
    return std::string_view(m_buffer).substr(m_childStart, m_childTagEnd - m_childStart);
}

void MarkupStream::leaveOut(std::vector<std::string> names, size_t fromSize)
{
    m_leftOutNames = std::move(names);
    m_leaveOutFrom = fromSize;
}

bool MarkupStream::checkLeftOut()
{
    if (m_leftOut.empty())
        return true;
    // Each element left out is checked where it stands as much as in the child: a parse takes
    // an element alike in any content, and their names must match within it.
    CMarkup check;
    const bool wellFormed = check.SetDocOfParts({"<x>", m_leftOut, "</x>"});
    m_leftOut.clear();
    m_failed = m_failed || !wellFormed;
    return wellFormed;
}

size_t MarkupStream::leaveOutOfChild(size_t start, size_t startEnd)
{
    if (m_keptEnd == 0)
        m_keptEnd = startEnd + 1 - start;
    // The bytes looked at are moved down over those left out as they go: [start, write) is
    // kept, [read, size) still to be looked at.
    size_t write = start + m_keptEnd;
    size_t read = write;
    char* const text = &m_buffer[0];
    const size_t size = m_buffer.size();
    const auto keep = [&](size_t to) {
        if (write != read)
            std::memmove(text + write, text + read, to - read);
        write += to - read;
        read = to;
    };
    const std::string_view childName = std::string_view(m_childOpen).substr(1);
    const auto leftOut = [&](std::string_view name) {
        const std::string_view parent = m_openNames.empty() ? childName : m_openNames.back();
        return std::any_of(m_leftOutNames.begin(), m_leftOutNames.end(),
                           [&](std::string_view entry) {
                               const size_t slash = entry.find('/');
                               return slash == std::string_view::npos
                                          ? entry == name
                                          : entry.substr(slash + 1) == name &&
                                                entry.substr(0, slash) == parent;
                           });
    };
    size_t end = std::string::npos;
    while (m_plainChild) {
        size_t after = 0; // in the element left out: the first byte not yet looked at
        int depth = 0;
        if (m_openDepth > 0) {
            // An element left out that the buffer held only in part: on from where it stopped.
            after = read + m_openAfter;
            depth = m_openDepth;
            m_openDepth = 0;
        } else {
            const void* open = std::memchr(text + read, '<', size - read);
            if (open == nullptr) {
                keep(size);
                break;
            }
            keep(size_t(static_cast<const char*>(open) - text));
            const Tag tag = readTag(m_buffer, read);
            if (tag.end == std::string::npos && tag.plain)
                break;
            // The child ends at the first "</Page>" as the file spells it; any other tag of its
            // name is left to that search.
            if (!tag.plain || (tag.name == childName &&
                               (!tag.closing || tag.end != read + m_childClose.size() - 1))) {
                m_plainChild = false;
                break;
            }
            if (tag.name == childName) {
                keep(tag.end + 1);
                end = write;
                break;
            }
            if (tag.closing || !leftOut(tag.name)) {
                if (tag.closing && !m_openNames.empty())
                    m_openNames.pop_back();
                else if (!tag.closing && !tag.empty)
                    m_openNames.emplace_back(tag.name);
                keep(tag.end + 1);
                continue;
            }
            after = tag.end + 1;
            depth = tag.empty ? 0 : 1;
        }
        // The element left out runs to the tag that brings the depth back.
        while (depth > 0) {
            const void* next = std::memchr(text + after, '<', size - after);
            const Tag inner = next == nullptr
                ? Tag()
                : readTag(m_buffer, size_t(static_cast<const char*>(next) - text));
            if (!inner.plain || inner.name == childName) {
                m_plainChild = false;
                break;
            }
            if (inner.end == std::string::npos) {
                // An element is held whole until it is checked: a large one stays in the child,
                // which then costs what it would without leaving out.
                if (after - read > kLargestLeftOut)
                    m_plainChild = false;
                m_openDepth = m_plainChild ? depth : 0;
                m_openAfter = after - read;
                break;
            }
            depth += inner.closing ? -1 : inner.empty ? 0 : 1;
            after = inner.end + 1;
        }
        if (depth > 0)
            break;
        m_leftOut.append(text + read, after - read);
        read = after;
        if (m_leftOut.size() >= m_chunk && !checkLeftOut())
            return std::string::npos;
    }
    // What was left out leaves the buffer: the rest follows the kept bytes.
    m_buffer.erase(write, read - write);
    m_keptEnd = write - start;
    return end;
}

bool MarkupStream::next(CMarkup& doc)
{
    if (!nextText())
        return false;
    // Straight from the buffer into the document's own: a page of tens of megabytes (a text
    // placed thousands of times) was copied four times on its way there.
    const std::string_view child =
        std::string_view(m_buffer).substr(m_childStart, m_childEnd - m_childStart);
    if (!doc.SetDocOfParts({"<", m_top, ">", child, "</", m_top, ">"})) {
        m_failed = true;
        return false;
    }
    return true;
}

bool MarkupStream::nextText()
{
    m_child.clear();
    m_childCopied = true;
    m_childStart = m_childEnd = m_childTagEnd = 0;
    m_keptEnd = 0;
    m_openNames.clear();
    m_openDepth = 0;
    m_plainChild = true;
    m_leaving = m_leaveOutFrom == 0;
    m_searched = 0;
    if (m_failed || m_finished)
        return false;
    for (;;) {
        const size_t start = findChildStart(m_pos);
        // The top element's end matters only before the next child.
        const size_t limit = start == std::string::npos ? m_buffer.size() : start;
        const size_t found =
            std::string_view(m_buffer).substr(m_pos, limit - m_pos).find(m_topClose);
        const size_t topEnd = found == std::string::npos ? std::string::npos : m_pos + found;
        const size_t skippedEnd = std::min(start, topEnd);
        if (skippedEnd != std::string::npos && !isPlainText(m_buffer, m_pos, skippedEnd)) {
            m_failed = true; // other markup between the children
            return false;
        }
        if (start != std::string::npos && (topEnd == std::string::npos || start < topEnd)) {
            // The child's end: its own end tag, or the end of an empty element.
            const size_t startEnd = tagEnd(m_buffer, start);
            size_t end = std::string::npos;
            if (startEnd != std::string::npos && m_buffer[startEnd - 1] == '/') {
                end = startEnd + 1;
            } else if (startEnd != std::string::npos) {
                size_t from = startEnd;
                bool search = m_leftOutNames.empty() || !m_plainChild;
                if (!search && !m_leaving) {
                    // Whole while it is small: its end is searched as without leaving out.
                    const size_t at = findText(m_buffer, m_childClose,
                                               start + std::max(m_searched, startEnd - start));
                    const size_t held =
                        at == std::string::npos ? m_buffer.size() : at + m_childClose.size();
                    if (held - start > m_leaveOutFrom) {
                        m_leaving = true;
                    } else if (at != std::string::npos) {
                        end = held;
                    } else {
                        // The end tag may begin in what was searched.
                        m_searched = held - start - std::min(held - start, m_childClose.size());
                    }
                }
                if (!search && m_leaving) {
                    end = leaveOutOfChild(start, startEnd);
                    if (m_failed)
                        return false;
                    from = start + m_keptEnd;
                    search = !m_plainChild;
                }
                if (search) {
                    const size_t at = findText(m_buffer, m_childClose, from);
                    if (at != std::string::npos)
                        end = at + m_childClose.size();
                }
            }
            if (end == std::string::npos) {
                if (!fill()) {
                    m_failed = true;
                    return false;
                }
                continue;
            }
            if (!checkLeftOut())
                return false;
            m_childStart = start;
            m_childEnd = end;
            m_childTagEnd = startEnd + 1;
            m_childCopied = false;
            m_pos = end;
            return true;
        }
        if (topEnd != std::string::npos) {
            m_finished = true;
            return false;
        }
        // Neither a child nor the end in sight: keep only a possible partial tag and read on.
        size_t keep = m_buffer.rfind('<');
        if (keep == std::string::npos || keep < m_pos)
            keep = m_buffer.size();
        if (!isPlainText(m_buffer, m_pos, keep)) {
            m_failed = true;
            return false;
        }
        m_pos = keep;
        if (!fill()) {
            m_failed = true;
            return false;
        }
    }
}
