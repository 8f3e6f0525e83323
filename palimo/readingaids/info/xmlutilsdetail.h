// What the xmlutils files share: loading and saving one result file, the text conversions, the
// number readers and the paragraph-text builders. Internal to xmlutils; nothing throws.
#pragma once

#include <markup.h>

#include <QString>

#include <string>

namespace xmlutils {

// Loads path into doc; false, with the warning "xmlFile : <path> open failed", when the file is
// missing, unreadable or malformed.
bool loadXMLFile(const QString& path, CMarkup& doc);
// Writes doc back to path; false when the file cannot be written.
bool saveXMLFile(const QString& path, const CMarkup& doc);

// From the document's beginning into its top-level element named root; false without one.
bool enterRoot(CMarkup& doc, const char* root);

inline std::string toUtf8(const QString& text) {
    return text.toUtf8().toStdString();
}
inline QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), int(text.size()));
}
// Attribute of the main element as a decimal int, or as a float/double; 0 when missing or not
// a number.
int intAttrib(const CMarkup& doc, const char* name);
float floatAttrib(const CMarkup& doc, const char* name);
double doubleAttrib(const CMarkup& doc, const char* name);
// The same for the child element.
int intChildAttrib(const CMarkup& doc, const char* name);
float floatChildAttrib(const CMarkup& doc, const char* name);
// Text of the main element's first child named name; empty when it has none. Leaves the
// child position on that child.
QString firstChildText(CMarkup& doc, const char* name);

// The text of every paragraph of a loaded common-data result, or of the "Paragraphs" elements
// whose pageNum equals pageNumber (from 1).
QString readAllParagraphText(CMarkup& doc);
QString readPageParagraphText(CMarkup& doc, int pageNumber);

} // namespace xmlutils
