// How the extractor reads the layout (text-line) XML and formats numbers.
//
// Numbers read from the XML never fail: a missing attribute, or one that does not start with a
// number, reads as 0; like the C++ string conversions, leading blanks and a trailing remainder
// are ignored ("12px" reads 12). Parsing and formatting never look at the process locale.
// Nothing here throws except std::bad_alloc.
#pragma once

#include "extract/extractbuild.h"
#include "extract/records.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CMarkup;

namespace EXTRACT_NS {

struct LayoutPage;

// --- attribute readers (the main element, or the child element for the Child forms) ---
int32_t intAttrib(const CMarkup& doc, const char* name);
float floatAttrib(const CMarkup& doc, const char* name);
float floatChildAttrib(const CMarkup& doc, const char* name);
std::u16string textAttrib(const CMarkup& doc, const char* name);
// The same rules for a text already in hand.
int32_t intFromText(std::string_view text);
float floatFromText(std::string_view text);

// Resets a document to its top level now and again when it goes out of scope, so that a reader
// starts from the top wherever the caller left the document, and leaves it outside `Pages` on
// every return.
class TopLevelScope {
public:
    explicit TopLevelScope(CMarkup& doc);
    ~TopLevelScope();
    TopLevelScope(const TopLevelScope&) = delete;
    TopLevelScope& operator=(const TopLevelScope&) = delete;

private:
    CMarkup& m_doc;
};

// Reads OriWidth and OriHeight of the first Page (both 0 when there is none). 0, or -1 when the
// document has no Pages element.
int32_t getPageSize(CMarkup& layout, float& oriWidth, float& oriHeight);
// The same over the pages read already (0 without pages): 0.
int32_t getPageSize(const std::vector<LayoutPage>& pages, float& oriWidth, float& oriHeight);

// Fills rect from the rect child element the document is positioned on (the caller found it),
// then sets its page and id.
void readRect(const CMarkup& layout, ExtractRect& rect, int32_t pageNum, int32_t id);

// General notation with six significant digits, as printf's "%g" in the C locale: 595.2756 ->
// "595.276", 1234567 -> "1.23457e+06", 612 -> "612".
std::u16string floatToText(float value);
// The same as UTF-8, for attribute values.
std::string floatToUtf8(float value);

} // namespace EXTRACT_NS
