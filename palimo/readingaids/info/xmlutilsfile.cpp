/*
 * Gives the readers and editors one way to load a result file, step into its root and pull typed
 * values from CMarkup's current position. Attribute text goes through QString, whose number
 * conversions yield 0 instead of failing.
 */
#include "readingaids/info/xmlutilsdetail.h"

#include <QDebug>

namespace xmlutils {

bool loadXMLFile(const QString& path, CMarkup& doc) {
    if (!path.isEmpty() && doc.Load(toUtf8(path)))
        return true;
    qWarning().noquote() << QStringLiteral("xmlFile : ") + path + QStringLiteral(" open failed");
    return false;
}

bool saveXMLFile(const QString& path, const CMarkup& doc) {
    if (doc.Save(toUtf8(path)))
        return true;
    qWarning().noquote() << "xmlFile : cannot write" << path;
    return false;
}

bool enterRoot(CMarkup& doc, const char* root) {
    // Starts over from the top, so a caller may enter again whatever position an earlier search
    // left.
    doc.ResetPos();
    return doc.FindElem(root) && doc.IntoElem();
}

namespace {
QString text(const std::string& value) {
    return fromUtf8(value);
}
} // namespace

int intAttrib(const CMarkup& doc, const char* name) {
    return text(doc.GetAttrib(name)).toInt();
}

float floatAttrib(const CMarkup& doc, const char* name) {
    return text(doc.GetAttrib(name)).toFloat();
}

double doubleAttrib(const CMarkup& doc, const char* name) {
    return text(doc.GetAttrib(name)).toDouble();
}

int intChildAttrib(const CMarkup& doc, const char* name) {
    return text(doc.GetChildAttrib(name)).toInt();
}

float floatChildAttrib(const CMarkup& doc, const char* name) {
    return text(doc.GetChildAttrib(name)).toFloat();
}

QString firstChildText(CMarkup& doc, const char* name) {
    // FindChildElem searches forward from the current child; without the reset a second call could
    // miss an earlier element.
    doc.ResetChildPos();
    return doc.FindChildElem(name) ? fromUtf8(doc.GetChildData()) : QString();
}

} // namespace xmlutils
