// The bibliographic result of mode 3: harrow's extractor with fields 47 (title, authors,
// abstract, keywords, catalogs) over the text-line XML, saved as harrow leaves it, whatever its
// code (the empty-section form for a document it does not extract).
#pragma once

#include <QString>

class CMarkup;

namespace runnel {

constexpr int kAuxReadingFields = 47;

void writeAuxReadingResult(CMarkup& textLines, const QString& resultPath);

} // namespace runnel
