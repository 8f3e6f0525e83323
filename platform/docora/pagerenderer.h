// Synchronous page rendering into malloc'ed RGB888 buffers (rows padded to 4 bytes) that
// belong to the caller and are freed with free() (entry 365). Used by 360, 321 and the render
// workers. Throws on failure (the caller's entry guard reports it); nothing leaks on failure.
#pragma once

#include "document.h"

namespace docora {

struct Picture {
    unsigned char* data = nullptr; // malloc'ed, the caller's
    int width = 0;
    int height = 0;
    int stride = 0;
};

enum class Paper { White, Reading }; // Reading: the reading background of entry 21

// Larger pictures are refused (printer resolutions on huge pages).
constexpr long long kMaxPixels = 20000LL * 20000LL;

// Pixel box of the whole page at zoom percent and dpi.
fz_irect pagePixelBox(Document& doc, int page, double zoomPercent, int dpi);

// Renders the page, or only region (pixels in the page's pixel box) when given.
Picture renderPage(Document& doc, int page, double zoomPercent, int dpi, Paper paper,
                   const fz_irect* region = nullptr);

} // namespace docora
