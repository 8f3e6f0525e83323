// Running a page's content into a device with its nesting bounded.
//
// MuPDF keeps one graphics state for every open `q` (some hundred bytes each) and walks the
// marked-content levels as they open: a page that nests `q` a million times took 600 MB and
// seconds in every pass over it. A PDF page's content, with the forms it draws, runs with the
// levels beyond kMaxContentNesting ignored (a `q` past the bound and its `Q` are dropped,
// likewise BMC/BDC and EMC), which no real page notices: below the bound the run is MuPDF's own,
// operator for operator, so no page is read twice to find out whether it needs the bound.
// Forms themselves nest only as deep as MuPDF's own error stack lets them (it refuses a page
// past that).
#pragma once

#include <mupdf/fitz.h>

namespace docora {

constexpr int kMaxContentNesting = 1024;

// fz_run_page (contents, annotations, widgets) with the bound applied to a PDF page's content.
// With pdfWindow (PDF units) a PDF page runs as if its box were that part of it: the part's
// corner at (0, 0), the page's rotation and user unit kept. Throws MuError.
void runPageBounded(fz_page* page, fz_device* dev, fz_matrix ctm,
                    const fz_rect* pdfWindow = nullptr);

// A PDF page's box in PDF units, as MuPDF reads it; empty for a page of another kind. Throws.
fz_rect pdfPageBox(fz_page* page);
// The transform runPageBounded gives a PDF page run for the part window. Throws.
fz_matrix pdfPartTransform(fz_page* page, fz_rect window);
// pageCtm (MuPDF's transform of a whole page) made to put window's corner at (0, 0) instead,
// computed exactly for boxes at any distance from the origin.
fz_matrix partTransform(fz_matrix pageCtm, fz_rect window);

} // namespace docora
