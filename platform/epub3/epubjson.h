// A small JSON text writer for the package and navigation descriptions: objects, arrays,
// strings and booleans, commas placed by the writer. Strings are UTF-8 and escaped as JSON
// requires. Never throws beyond std::bad_alloc.
#pragma once

#include <string>
#include <vector>

namespace epubjson {

class Writer {
public:
    Writer& beginObject();
    Writer& endObject();
    Writer& beginArray();
    Writer& endArray();
    // The name of the next value inside an object.
    Writer& key(const std::string& name);
    Writer& string(const std::string& value);
    Writer& boolean(bool value);
    const std::string& text() const { return m_text; }

private:
    Writer& open(char bracket);
    Writer& close(char bracket);
    void beforeValue();
    void quoted(const std::string& value);

    std::string m_text;
    std::vector<bool> m_first; // per open container: nothing written in it yet
    bool m_afterKey = false;
};

} // namespace epubjson
