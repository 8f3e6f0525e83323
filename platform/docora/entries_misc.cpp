// Entries: digest (93), service token (339) and the count of memory failures (367).
#include "docora.h"

#include "guard.h"
#include "memoryfailures.h"
#include "servicetoken.h"
#include "trace.h"

#include <cstring>

using namespace docora;

// Small helpers that need no open document: 93 writes an MD5 digest, with null or non-positive
// length hashed as empty input, 339 copies out a service token, and 367 passes on a failure count.
DOCORA_API void docora_93(unsigned char out[16], const void* bytes, int len)
{
    Trace t(93);
    t.bytes(bytes, len > 0 ? size_t(len) : 0);
    if (!out)
        return;
    fz_md5 state;
    fz_md5_init(&state);
    if (bytes && len > 0)
        fz_md5_update(&state, static_cast<const unsigned char*>(bytes), size_t(len));
    fz_md5_final(&state, out);
    t.result(0, out, 16);
}

DOCORA_API int docora_339(const char* identity, long long timeMs, char* buf, int cap)
{
    Trace t(339);
    t.str(identity).num(timeMs).num(cap);
    return t.result(guarded(339, 0, [&] {
        if (!identity || !buf || cap <= 0)
            return 0;
        std::string token = serviceToken(identity, timeMs);
        // A token as long as cap is refused too: cap 64 takes at most 63 bytes. No terminator is
        // written, so the caller goes by the returned length.
        if (token.empty() || token.size() >= size_t(cap))
            return 0;
        std::memcpy(buf, token.data(), token.size());
        return int(token.size());
    }));
}

DOCORA_API long docora_367(int wholeProcess)
{
    return memoryFailures(wholeProcess != 0);
}
