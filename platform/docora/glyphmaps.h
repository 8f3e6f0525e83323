// Garbled-text repair maps: per font (by a stable key) the characters its glyphs really stand
// for, read from the "*.tounicode" files of a document's repair folder, and the text filter in
// front of MuPDF's text device that puts them, and the characters beyond U+FFFF the engine cut
// to 16 bits (widenames.h), into every text output of the document.
#pragma once

#include "muptr.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace docora {

class WideNames;

struct GlyphMaps {
    // font key -> glyph id -> character
    std::unordered_map<int, std::unordered_map<int, char32_t>> fonts;
};

// Stable 31-bit key of a font: a prefix of the digest of its font file, or of its name for fonts
// without one (Type3). -1 when there is neither.
int fontKey(fz_context* ctx, fz_font* font);

// Reads every "*.tounicode" file of the UTF-8 folder; unreadable or malformed files are skipped.
// Null when the folder holds no usable map.
std::shared_ptr<const GlyphMaps> loadGlyphMaps(const std::string& utf8Folder);

// A device that hands everything to target, with the characters of mapped glyphs replaced
// (maps may be null) and those the engine cut to 16 bits taken whole from their glyphs' names,
// read once into wide (the document's, used under its lock while the device runs). The caller
// closes and drops it before closing target.
fz_device* newCharacterDevice(fz_context* ctx, fz_device* target,
                              std::shared_ptr<const GlyphMaps> maps, WideNames& wide);

} // namespace docora
