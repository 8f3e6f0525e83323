// Recording mode: when DOCORA_TRACE names a file, every entry call appends one line
//   <entry> <arg> <arg> ... -> <result> [out=<hex>]
// Arguments: integers in decimal, pointers and handles as 0x<hex> (0x0 for NULL), strings
// quoted (UTF-8, with \" \\ \n escaped), records as {<hex bytes>}. A Trace is built at the start
// of an entry and written by result(); without DOCORA_TRACE it does nothing. The file is never
// reached through a symbolic link, is created owner-only (0600), and is used only when it is a
// regular file or FIFO of the user's own; a FIFO without a reader is skipped, not waited for.
// Never throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace docora {

class Trace {
public:
    explicit Trace(int entry);
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;
    ~Trace(); // writes the line with "-> void" when result() was not called

    Trace& num(long long value);
    Trace& real(double value);
    Trace& ptr(const void* value);
    Trace& str(const char* utf8);      // "null" for NULL
    Trace& str16(const char16_t* text); // "null" for NULL
    Trace& bytes(const void* record, size_t size); // "null" for NULL

    // Writes the line with the result and, optionally, the bytes of an out record.
    template <class T> T result(T value, const void* out = nullptr, size_t outSize = 0)
    {
        if (m_on)
            finish(describe(value), out, outSize);
        return value;
    }

    static bool enabled();

private:
    static std::string describe(long long v) { return std::to_string(v); }
    static std::string describe(int v) { return std::to_string(v); }
    static std::string describe(const void* v);
    void finish(const std::string& result, const void* out, size_t outSize);

    bool m_on;
    bool m_done = false;
    std::string m_line;
};

} // namespace docora
