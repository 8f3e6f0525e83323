// The notes a PDF carries: the note XML (UTF-8) stored as the unlisted embedded file
// kNoteFileName, which 24 and 25 read back, and optionally the same notes drawn as real PDF
// annotations so that other viewers show them. Functions run under the entry guard and throw
// on failure.
#pragma once

#include "pdfcopy.h"

#include <string>

namespace docora {

// The note XML as it is stored: every "Color" value (AARRGGBB as note files write it) turned
// into AABBGGRR, the order readers of embedded notes expect.
std::string storedNoteXml(const std::string& xml);

// Replaces the document's note store (or adds one) by xml, given as note files write it.
void embedNoteXml(pdf_document* doc, const std::string& xml);

// Adds the note XML's items as PDF annotations (highlight, underline, strike-out, text, free
// text, square, circle, line, ink) on their pages; other items and items on pages the
// document does not have are skipped. Returns the number of annotations added.
int addNoteAnnotations(pdf_document* doc, const std::string& xml);

} // namespace docora
