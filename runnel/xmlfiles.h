// Loading and saving runnel's XML documents by path. Files are UTF-8 without a declaration
// (the documents never hold one).
#pragma once

#include <string>

class CMarkup;

namespace runnel {

// False when the file is missing or malformed; the document is then empty.
bool loadXml(const std::string& path, CMarkup& doc);
// False when the file cannot be written; an earlier file at path stays as it was then.
bool saveXml(const std::string& path, const CMarkup& doc);

} // namespace runnel
