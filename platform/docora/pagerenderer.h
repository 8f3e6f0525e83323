// Synchronous page rendering into buffers that belong to the caller and are given back with
// givePixels() (entry 365): RGB888 rows padded to 4 bytes, or for views that draw the pixels as they
// are, 32-bit words 0xFFRRGGBB (bytes B, G, R, 255). Used by 360, 321 and the render workers. Throws on failure (the caller's entry guard reports it); nothing leaks on failure.
#pragma once

#include "document.h"

namespace docora {

struct Picture {
    unsigned char* data = nullptr; // from takePixels(), the caller's
    int width = 0;
    int height = 0;
    int stride = 0;
};

enum class Paper { White, Reading }; // Reading: the reading background of entry 21
enum class Pixels { Rgb24, Xrgb32 };

// Larger pictures are refused (printer resolutions on huge pages).
constexpr long long kMaxPixels = 20000LL * 20000LL;

// Pixel box of the whole page at zoom percent and dpi.
fz_irect pagePixelBox(Document& doc, int page, double zoomPercent, int dpi);

// Renders the page, or only region (pixels in the page's pixel box) when given. A page the
// document rendered lately at the same scale is drawn from the run it kept (Document::keptRun),
// the same pixels without reading the page again or scaling its pictures again.
Picture renderPage(Document& doc, int page, double zoomPercent, int dpi, Paper paper,
                   const fz_irect* region = nullptr, Pixels pixels = Pixels::Rgb24);

} // namespace docora
