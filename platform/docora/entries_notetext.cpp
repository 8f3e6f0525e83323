// Entries: note text coding (96 encode, 97 decode, 100 decipher).
#include "docora.h"

#include "guard.h"
#include "notetext.h"
#include "trace.h"

#include <cstring>

using namespace docora;

namespace {

// The two-call length protocol shared by 96 and 97: without out only the length is reported;
// with out the result must fit in *len bytes.
int deliver(const std::string& result, char* out, int* len, bool terminate)
{
    if (!len || result.size() > size_t(0x7fffffff))
        return -1;
    if (!out) {
        *len = int(result.size());
        return *len;
    }
    if (*len < 0 || result.size() > size_t(*len))
        return -1;
    std::memcpy(out, result.data(), result.size());
    if (terminate)
        out[result.size()] = '\0';
    *len = int(result.size());
    return *len;
}

} // namespace

DOCORA_API int docora_96(const void* utf16, int byteCount, char* out, int* len)
{
    Trace t(96);
    t.bytes(utf16, utf16 && byteCount > 0 ? size_t(byteCount) : 0).ptr(out).num(len ? *len : -1);
    return t.result(guarded(96, -1, [&] {
        if (byteCount < 0 || (byteCount > 0 && !utf16))
            return -1;
        const std::string encoded =
            encodeNoteBytes(static_cast<const unsigned char*>(utf16), size_t(byteCount));
        return deliver(encoded, out, len, true);
    }));
}

DOCORA_API int docora_97(const char* text, char* out, int* len)
{
    Trace t(97);
    t.str(text).ptr(out).num(len ? *len : -1);
    return t.result(guarded(97, -1, [&] {
        return deliver(decodeNoteBytes(text ? std::string(text) : std::string()), out, len, false);
    }));
}

DOCORA_API int docora_100(void* buffer, const char* password, int length)
{
    // The password itself is never recorded.
    Trace t(100);
    t.ptr(buffer).num(password ? 1 : 0).num(length);
    return t.result((buffer || length == 0) && length >= 0 ? 1 : 0);
}
