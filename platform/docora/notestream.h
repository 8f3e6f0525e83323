// The byte stream of entries 314-316: a growable buffer that 278 reads the note XML from.
#pragma once

#include <string>

namespace docora {

struct NoteStream {
    std::string bytes;
    bool finished = false; // after op 4 nothing more is appended
};

// A copy of the bytes of a live stream; false for a handle 314 did not issue or 316 freed.
bool noteStreamBytes(void* handle, std::string& bytes);

} // namespace docora
