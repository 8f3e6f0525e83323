#include "extract/glyphedges.h"

#include "extract/layoutaccess.h"

#include <cctype>
#include <cstring>
#include <string_view>
#include <utility>

namespace EXTRACT_NS {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The end (one past '>') of the tag starting at from, quotes respected; 0 when it has none.
size_t tagEnd(const char* data, size_t size, size_t from) {
    char quote = 0;
    for (size_t i = from + 1; i < size; ++i) {
        const char c = data[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return 0;
}

// Whether the tag data[from, end) starts an element named name.
bool startsElement(const char* data, size_t from, size_t end, std::string_view name) {
    const size_t after = from + 1 + name.size();
    return after < end && std::string_view(data + from + 1, name.size()) == name &&
           (isSpace(data[after]) || data[after] == '/' || data[after] == '>');
}

// A plain number, as the writer puts every edge: nothing a reader would decode.
bool plainNumber(std::string_view value) {
    if (value.empty())
        return false;
    for (const char c : value)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' ||
              c == 'E'))
            return false;
    return true;
}

// The value of attribute name in the tag data[from, end), double-quoted; false when absent.
bool attribute(const char* data, size_t from, size_t end, std::string_view name,
               std::string_view& value) {
    const std::string_view tag(data + from, end - from);
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        const size_t eq = at + name.size();
        if (!isSpace(tag[at - 1]) || eq + 1 >= tag.size() || tag[eq] != '=' || tag[eq + 1] != '"')
            continue;
        const size_t close = tag.find('"', eq + 2);
        if (close == std::string_view::npos)
            return false;
        value = tag.substr(eq + 2, close - eq - 2);
        return true;
    }
    return false;
}

struct Span {
    size_t at;
    size_t size;
};

// The attributes of the start tag data[from, end) of an element with a name of nameSize
// characters, each as its span from name to closing quote, into attributes; false unless they
// are all as the writer puts them (name="value", each after a blank), when leaving one out
// loses nothing a parse of the text would have stopped at.
bool plainAttributes(const char* data, size_t from, size_t end, size_t nameSize,
                     std::vector<Span>& attributes) {
    attributes.clear();
    size_t i = from + 1 + nameSize;
    const size_t close = data[end - 2] == '/' ? end - 2 : end - 1;
    for (;;) {
        const size_t blank = i;
        while (i < close && isSpace(data[i]))
            ++i;
        if (i == close)
            return true;
        const size_t name = i;
        const auto nameChar = [&](bool first) {
            const auto c = static_cast<unsigned char>(data[i]);
            return std::isalpha(c) || c == '_' || c == ':' ||
                   (!first && (std::isdigit(c) || c == '-' || c == '.'));
        };
        while (i < close && nameChar(i == name))
            ++i;
        if (name == blank || i == name || i + 1 >= close || data[i] != '=' || data[i + 1] != '"')
            return false;
        const void* quote = std::memchr(data + i + 2, '"', close - i - 2);
        if (quote == nullptr)
            return false;
        i = size_t(static_cast<const char*>(quote) - data) + 1;
        attributes.push_back({name, i - name});
    }
}

// The `chars` element whose start tag is data[from, startEnd): its edges' spans and its end
// (one past "</chars>"); 0 when it is not one to rewrite, also when a tag of it has attributes
// that are not plain (attributes is room for their spans).
size_t glyphSpans(const char* data, size_t size, size_t from, size_t startEnd,
                  std::vector<Span>& edges, std::vector<Span>& attributes) {
    edges.clear();
    std::string_view ignored;
    if (data[startEnd - 2] == '/' || attribute(data, from, startEnd, kCompactEdges, ignored) ||
        !plainAttributes(data, from, startEnd, 5, attributes))
        return 0;
    size_t i = startEnd;
    for (;;) {
        while (i < size && isSpace(data[i]))
            ++i;
        if (i >= size || data[i] != '<')
            return 0;
        static constexpr std::string_view kClose = "</chars>";
        if (std::string_view(data + i, std::min(kClose.size(), size - i)) == kClose)
            return edges.empty() ? 0 : i + kClose.size();
        const size_t end = tagEnd(data, size, i);
        std::string_view left;
        if (end == 0 || !startsElement(data, i, end, "char") || data[end - 2] != '/' ||
            !plainAttributes(data, i, end, 4, attributes) ||
            !attribute(data, i, end, "left", left) || !plainNumber(left))
            return 0;
        edges.push_back({size_t(left.data() - data), left.size()});
        i = end;
    }
}

// The attributes of a word no reader of the loaded text looks at.
bool unreadWordAttribute(std::string_view attribute) {
    for (const std::string_view name : {"id=", "count=", "wordType="})
        if (attribute.substr(0, name.size()) == name)
            return true;
    return false;
}

// The text rewritten in place as compactLayoutText describes it, the glyphs left out with
// drop; the new size.
size_t rewriteLayoutText(char* data, size_t size, bool drop) {
    const std::string_view text(data, size);
    if (text.find("<!--") != std::string_view::npos ||
        text.find("<![CDATA[") != std::string_view::npos)
        return size;
    static constexpr std::string_view kAttrib = " lefts=\"";
    std::vector<Span> edges;
    std::vector<Span> attributes;
    size_t read = 0;
    size_t write = 0;
    // Every byte written comes from at or behind where it is read: what is written of a tag is
    // never longer than the tag.
    const auto keep = [&](size_t from, size_t count) {
        std::memmove(data + write, data + from, count);
        write += count;
    };
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', read)) {
        keep(read, at - read);
        read = at;
        const bool word = text.compare(at + 1, 4, "word") == 0;
        if (!word && text.compare(at + 1, 5, "chars") != 0) {
            keep(read, 1);
            read = at + 1;
            continue;
        }
        const size_t startEnd = tagEnd(data, size, at);
        if (word) {
            if (startEnd == 0 || !startsElement(data, at, startEnd, "word") ||
                !plainAttributes(data, at, startEnd, 4, attributes)) {
                keep(read, 1);
                read = at + 1;
                continue;
            }
            keep(at, 5);
            for (const Span& a : attributes) {
                if (unreadWordAttribute(text.substr(a.at, a.size)))
                    continue;
                data[write++] = ' ';
                keep(a.at, a.size);
            }
            keep(data[startEnd - 2] == '/' ? startEnd - 2 : startEnd - 1,
                 data[startEnd - 2] == '/' ? 2 : 1);
            read = startEnd;
            continue;
        }
        const size_t end = startEnd != 0 && startsElement(data, at, startEnd, "chars")
                               ? glyphSpans(data, size, at, startEnd, edges, attributes)
                               : 0;
        if (end == 0) {
            keep(read, 1);
            read = at + 1;
            continue;
        }
        if (drop) {
            // The blanks between it and the tag before go with it; a text before it stays.
            size_t blanks = write;
            while (blanks > 0 && isSpace(data[blanks - 1]))
                --blanks;
            if (blanks > 0 && data[blanks - 1] == '>')
                write = blanks;
            read = end;
            continue;
        }
        keep(read, startEnd - 1 - read);
        std::memcpy(data + write, kAttrib.data(), kAttrib.size());
        write += kAttrib.size();
        for (size_t e = 0; e < edges.size(); ++e) {
            if (e > 0)
                data[write++] = ' ';
            keep(edges[e].at, edges[e].size);
        }
        data[write++] = '"';
        data[write++] = '/';
        data[write++] = '>';
        read = end;
    }
    keep(read, size - read);
    return write;
}

} // namespace

size_t compactLayoutText(char* data, size_t size) {
    return rewriteLayoutText(data, size, false);
}

size_t compactLayoutTextWithoutGlyphs(char* data, size_t size) {
    return rewriteLayoutText(data, size, true);
}

void readCompactEdges(const std::string& lefts, std::vector<double>& edges) {
    const std::string_view all(lefts);
    size_t from = 0;
    while (from <= all.size()) {
        const size_t space = all.find(' ', from);
        const size_t end = space == std::string_view::npos ? all.size() : space;
        edges.push_back(floatFromText(all.substr(from, end - from)));
        from = end + 1;
    }
}

} // namespace EXTRACT_NS
