// Entries: vector note icons (76, 77).
#include "docora.h"

#include "guard.h"
#include "noteicon.h"
#include "trace.h"

#include <cstdlib>
#include <cstring>

using namespace docora;

// Builds a note icon's content stream and returns it in a malloc block that the caller gives back
// to 77; an empty stream or a failed allocation gives null, and size is only traced.
DOCORA_API unsigned char* docora_76(const char* name, int id, int size, const int matrix[4])
{
    Trace t(76);
    t.str(name).num(id).num(size).bytes(matrix, matrix ? 4 * sizeof(int) : 0);
    unsigned char* out = guarded(76, static_cast<unsigned char*>(nullptr), [&]() -> unsigned char* {
        const std::string stream = noteIconStream(name, id, matrix);
        if (stream.empty())
            return nullptr;
        auto* buffer = static_cast<unsigned char*>(std::malloc(stream.size()));
        if (buffer)
            std::memcpy(buffer, stream.data(), stream.size());
        return buffer;
    });
    t.result(static_cast<const void*>(out));
    return out;
}

DOCORA_API void docora_77(unsigned char* stream)
{
    Trace t(77);
    t.ptr(stream);
    // Must stay the counterpart of the malloc in 76; null is accepted.
    std::free(stream);
}
