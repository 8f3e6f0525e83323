/*
 * Builds JSON by appending to one string, with a stack of flags, one per open container, deciding
 * where commas go. Keys and values all pass through beforeValue first, so a caller only has to
 * pair each begin with its end and follow each key with one value.
 */
#include "epubjson.h"

#include <cstdio>

namespace epubjson {

void Writer::beforeValue() {
    // The key has already placed any comma needed, so its value must not add another between the
    // colon and itself.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_first.empty()) {
        if (!m_first.back())
            m_text.push_back(',');
        m_first.back() = false;
    }
}

void Writer::quoted(const std::string& value) {
    m_text.push_back('"');
    // Unsigned, or UTF-8 bytes from 0x80 up would be negative where char is signed and get escaped
    // as control characters.
    for (unsigned char c : value) {
        switch (c) {
        case '"': m_text += "\\\""; break;
        case '\\': m_text += "\\\\"; break;
        case '\n': m_text += "\\n"; break;
        case '\r': m_text += "\\r"; break;
        case '\t': m_text += "\\t"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                m_text += escaped;
            } else {
                m_text.push_back(static_cast<char>(c));
            }
        }
    }
    m_text.push_back('"');
}

Writer& Writer::open(char bracket) {
    beforeValue();
    m_text.push_back(bracket);
    m_first.push_back(true);
    return *this;
}

Writer& Writer::close(char bracket) {
    m_text.push_back(bracket);
    // Needs an open container: pop_back on an empty vector is undefined.
    m_first.pop_back();
    return *this;
}

Writer& Writer::beginObject() { return open('{'); }
Writer& Writer::endObject() { return close('}'); }
Writer& Writer::beginArray() { return open('['); }
Writer& Writer::endArray() { return close(']'); }

Writer& Writer::key(const std::string& name) {
    beforeValue();
    quoted(name);
    m_text.push_back(':');
    m_afterKey = true;
    return *this;
}

Writer& Writer::string(const std::string& value) {
    beforeValue();
    quoted(value);
    return *this;
}

Writer& Writer::boolean(bool value) {
    beforeValue();
    m_text += value ? "true" : "false";
    return *this;
}

} // namespace epubjson
