// Running a page's content into a device with its nesting bounded.
//
// MuPDF keeps one graphics state for every open `q` (some hundred bytes each) and walks the
// marked-content levels as they open: a page that nests `q` a million times took 600 MB and
// seconds in every pass over it, and the engine passes over a page several times. A PDF page
// whose content, or a form it draws, opens more than kMaxContentNesting graphics states or
// marked-content sequences at once is run with the levels beyond that ignored (a `q` past the
// bound and its `Q` are dropped, likewise BMC/BDC and EMC), which no real page notices. Every
// other page runs as MuPDF runs it. Forms themselves nest only as deep as MuPDF's own error
// stack lets them (it refuses a page past that).
#pragma once

#include <mupdf/fitz.h>

namespace docora {

constexpr int kMaxContentNesting = 1024;

class Document;

// Whether the page's content (with the forms it draws) opens more than kMaxContentNesting
// levels at once. The content is only read, not run; content that cannot be read counts as
// not deep.
bool contentNestsDeeply(fz_page* page);

// fz_run_page (contents, annotations, widgets) with the bound applied where the content needs it.
// deep: contentNestsDeeply's answer for this page. Throws MuError.
void runPageBounded(fz_page* page, fz_device* dev, fz_matrix ctm, bool deep);

} // namespace docora
