// Pictures a page cannot have decoded are left out of it instead of taking the page with them.
//
// MuPDF decodes a JPEG 2000 picture whole as the page's content loads it (the other kinds only
// when they are drawn), and a picture that fails to load fails the whole run of the page: its
// text as well. The engine's link routes MuPDF's picture loading through here (-Wl,--wrap; see
// CMakeLists.txt):
//   - pdf_load_image, as the content of a page asks for a picture (Do): a JPEG 2000 picture whose
//     dictionary claims more than kMaxHeldPixels is not loaded, and a picture that fails to load
//     (too large, damaged, out of memory) is a stand-in of the claimed size that draws nothing;
//     the engine's log says which picture was left out and why;
//   - fz_load_jpx, where every JPEG 2000 decode starts: a codestream whose header (the jp2
//     'ihdr' box or the SIZ marker) claims more than kMaxHeldPixels, or whose size neither
//     tells, is refused before openjpeg sees it;
//   - pdf_load_compressed_inline_image, as the content reaches an inline picture (BI ... ID ...
//     EI): its data is read as far as MuPDF's decode would read it, to find where the content
//     goes on, without the whole picture MuPDF decoded (and dropped) for that.
#pragma once

#include <mupdf/fitz.h>

#include <cstddef>
#include <cstdint>

namespace docora {

// The size a JPEG 2000 file or codestream claims: the larger of its 'ihdr' box's and its SIZ
// marker's, each side on its own; 0 x 0 when neither is found in data. codestream: whether the
// codestream's SIZ was found, which the decoder goes by.
struct JpxClaim {
    uint64_t width = 0, height = 0;
    bool codestream = false;
};
JpxClaim jpxClaimedSize(const unsigned char* data, size_t size);

// Whether the image is the stand-in for a picture that was left out.
bool isLeftOutPicture(const fz_image* image);

} // namespace docora
