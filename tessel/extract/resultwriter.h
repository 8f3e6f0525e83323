// The section writers of the result element `Extract`.
//
// Each writer appends its section as the next child of the element the document is positioned
// in (`Extract`) and leaves the document positioned there again. They read only the extraction
// object, report nothing and cannot fail. tessel's build writes a section when its data is
// present and leaves it out otherwise; harrow's build is called for the requested sections only
// and writes empty lists in its empty form (a placeholder Title or Abstract, an empty Authors,
// KeyWords or Catalogs element; References and Hrefs are still left out).
//
// Numbers: page numbers and ids in decimal; sizes and coordinates as floatToText (six
// significant digits). Every entry carries the size of the first page.
#pragma once

#include "extract/extractbuild.h"
#include "extract/records.h"

class CMarkup;

namespace EXTRACT_NS {

class Harrow;

void writeTitleNode(const Harrow& harrow, CMarkup& doc);
void writeAuthorsNode(const Harrow& harrow, CMarkup& doc);
void writeAbstractNode(const Harrow& harrow, CMarkup& doc);
// KeyWords followed by InnerKeyWords (the keyword occurrences in the body text).
void writeKeyWordsNode(const Harrow& harrow, CMarkup& doc);
void writeReferencesNode(const Harrow& harrow, CMarkup& doc);
void writeCatalogsNode(const Harrow& harrow, CMarkup& doc);
void writeHrefsNode(const Harrow& harrow, CMarkup& doc);

// Sets xMin, yMin, xMax, yMax on the child element just added.
void writeRectAttribs(CMarkup& doc, const ExtractRect& rect);

// harrow's form for a document that is not extracted: for the requested field bits, a
// placeholder Title (1), an empty Authors (2), a placeholder Abstract (4), an empty KeyWords (8)
// and an empty Catalogs (32), with page size 0.
void writeEmptySections(CMarkup& doc, int fieldBits);

} // namespace EXTRACT_NS
