// Lines with accents (and math letters) set as TeX sets them, for the text layer's tests and the
// analysis program's: the accent is a glyph of its own (a spacing acute, grave, diaeresis,
// caron, ...) placed over the letter, or under it for a cedilla or an ogonek, in the content
// stream before the letter (TeX's \accent) or after it, raised for a capital. Each shape is one
// page with one line in Times-Roman (unembedded, with its widths given; one shape's letters in
// Helvetica), the line's text as the text layer should read it, and the content stream drawing
// it. Beside them, lines with TeX's math italic letters (U+1D434 ...) from an embedded Type 1
// font whose glyphs are named by them, their characters given by a ToUnicode map's bfchar or
// bfrange or by the glyph names alone, and one from the same font with a TeX symbol font's tall
// box (its descent near an em). Nothing here throws but std::bad_alloc and accentShape's
// std::out_of_range.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct AccentShape {
    std::string name;    // the shape, for failure messages
    std::string text;    // the line as read with its marks composed (UTF-8)
    std::string content; // the page's content stream (fonts /F1 Times-Roman, /F2 Helvetica)
};

// Every shape.
const std::vector<AccentShape>& accentShapes();
// The shape of that name; std::out_of_range when there is none.
const AccentShape& accentShape(const std::string& name);

// A PDF (its bytes) with one page per shape, 500 x 100 points, in the order of accentShapes(),
// or of the given shapes.
std::string accentShapesPdf();
std::string accentShapesPdf(const std::vector<AccentShape>& shapes);

} // namespace testsupport
