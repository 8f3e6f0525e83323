// Garbled-text repair, the engine's first half: finding the fonts of a document whose glyphs
// give no usable characters, and drawing their glyphs into strips for a reader to recognise.
//
// A font is garbled when one of its drawn glyphs maps to nothing usable: no character, U+FFFD,
// a control character or the Private Use Area; on request also every embedded CID font without
// a ToUnicode map (such fonts may give plausible but wrong characters). Its glyphs are listed
// in the order they first appear in the document; glyphs that draw nothing (spaces) are left
// out, since no reader can see them. Fonts carry the key the repair maps use (fontKey).
//
// Files, for font number m (1-based in order of first appearance): "m_s_n.jpg", strip s of n
// glyphs (at most kGlyphsPerStrip), black on white, left to right; "m.map", a first line of ten
// characters and the font key, then one glyph id in hexadecimal per line in strip order.
#pragma once

#include "document.h"

#include <string>
#include <vector>

namespace docora {

constexpr int kGlyphsPerStrip = 20;

struct GarbledFont {
    int key = -1;
    FontPtr font;
    std::vector<int> glyphs; // glyph ids in the order of first appearance, all drawing something
};

// Runs every page of doc. cidWithoutToUnicode adds the embedded CID fonts without a ToUnicode
// map. Throws on failure.
std::vector<GarbledFont> findGarbledFonts(Document& doc, bool cidWithoutToUnicode);

// Writes the strips and the map of font number into the UTF-8 folder, appending every file it
// creates to written (so a caller can take them back). Throws on failure.
void writeGlyphStrips(Document& doc, const GarbledFont& font, int number, const std::string& folder,
                      std::vector<std::string>& written);

} // namespace docora
