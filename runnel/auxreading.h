// The bibliographic result of mode 3: harrow's extractor with fields 47 (title, authors,
// abstract, keywords, catalogs) over the text-line XML, saved as harrow leaves it, whatever its
// code (the empty-section form for a document it does not extract).
#pragma once

#include <QString>

#include <string>

namespace runnel {

constexpr int kAuxReadingFields = 47;

// textLinesPath: the text-line file, or empty for none (the empty-section form then). The file
// is read a page at a time, and held whole only for a periodical article. False when the result
// cannot be saved.
bool writeAuxReadingResult(const std::string& textLinesPath, const QString& resultPath);

} // namespace runnel
