// Note text coding behind entries 96, 97 and 100: text fields of note files are stored as
// ASCII-safe text so that any XML tool and any narrow encoding carry them unchanged.
//   encoded = "~u16~" + base64(UTF-16LE bytes)
// Decoding text without the marker (hand-written or foreign note files) reads it as UTF-8.
#pragma once

#include <string>

namespace docora {

std::string encodeNoteBytes(const unsigned char* utf16le, size_t size);
// UTF-16LE bytes of the text. Malformed base64 after the marker, or an odd byte count, falls
// back to reading the whole text as UTF-8.
std::string decodeNoteBytes(const std::string& text);

} // namespace docora
