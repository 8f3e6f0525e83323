// The common-data result: common values, document and page text, paragraph regions.
#include "readingaids/info/xmlutils.h"

#include "foundation/files/fileoperations.h"
#include "readingaids/info/xmlutilsdetail.h"

#include <QFile>
#include <QRegion>
#include <QTextStream>

#include <cmath>

using namespace xmlutils;

CommonDatasValues readCommonDatas(const QString& path) {
    CommonDatasValues values;
    CMarkup doc;
    if (!loadXMLFile(path, doc) || !enterRoot(doc, "Extract") || !doc.FindElem("CommonDatas") ||
        !doc.IntoElem())
        return values;
    // Searched forward, in the order the analysis writes them.
    const struct {
        const char* element;
        const char* attribute;
        QString* value;
    } fields[] = {{"fileType", "isScanFile", &values.isScanFile},
                  {"language", "isChinese", &values.isChinese},
                  {"translate", "IsTranslationAllowed", &values.IsTranslationAllowed},
                  {"pages", "pageCount", &values.pageCount},
                  {"fileContent", "charCount", &values.charCount}};
    for (const auto& field : fields)
        if (doc.FindElem(field.element))
            *field.value = fromUtf8(doc.GetAttrib(field.attribute));
    return values;
}

namespace {
// Appends the paragraphs of the current "Paragraphs" element: a paragraph that starts anew
// begins with a line feed, one that continues the previous text is joined without one.
void appendParagraphs(CMarkup& doc, QString& out) {
    doc.IntoElem();
    while (doc.FindElem("Paragraph")) {
        doc.ResetChildPos();
        if (!doc.FindChildElem("text"))
            continue;
        if (doc.GetAttrib("connectPara") == "false")
            out += QLatin1Char('\n');
        out += fromUtf8(doc.GetChildData());
    }
    doc.OutOfElem();
}

bool enterParagraphs(CMarkup& doc) {
    return enterRoot(doc, "Extract") && doc.FindElem("FullTextParagraphs") && doc.IntoElem();
}
} // namespace

namespace xmlutils {

QString readAllParagraphText(CMarkup& doc) {
    QString out;
    if (!enterParagraphs(doc))
        return out;
    while (doc.FindElem("Paragraphs"))
        appendParagraphs(doc, out);
    return out;
}

QString readPageParagraphText(CMarkup& doc, int pageNumber) {
    QString out;
    if (!enterParagraphs(doc))
        return out;
    while (doc.FindElem("Paragraphs")) {
        bool ok = false;
        const int page = fromUtf8(doc.GetAttrib("pageNum")).toInt(&ok);
        if (ok && page == pageNumber)
            appendParagraphs(doc, out);
    }
    return out;
}

} // namespace xmlutils

QString readFullText(const QString& path, const QList<int>& pages) {
    CMarkup doc;
    if (!loadXMLFile(path, doc))
        return QString();
    return pages.size() == 1 ? readPageParagraphText(doc, pages.first() + 1)
                             : readAllParagraphText(doc);
}

bool saveFullTextToFile(const QString& path, const QString& textFile, const QList<int>& pages) {
    CMarkup doc;
    if (!loadXMLFile(path, doc))
        return false;
    QString text;
    for (int page : pages)
        text += readPageParagraphText(doc, page + 1);
    return saveFileWhole(textFile, text.toUtf8());
}

namespace {
// A coordinate that converts to int safely; the analysis writes 0 x 0 pages for sections it
// could not place, which would otherwise divide by zero.
bool usable(float value) {
    return std::isfinite(value) && std::fabs(value) < 1e9f;
}

// The current "Paragraphs" element's rectangles on page, scaled from its analysed page size.
QRegion pageRegion(CMarkup& doc, const QRect& page) {
    QRegion region;
    const float oriWidth = floatAttrib(doc, "OriWidth");
    const float oriHeight = floatAttrib(doc, "OriHeight");
    if (!(oriWidth > 0) || !(oriHeight > 0))
        return region; // no position known
    const float w = float(page.width());
    const float h = float(page.height());
    const float top = float(page.top());
    doc.IntoElem();
    while (doc.FindElem("Paragraph")) {
        doc.ResetChildPos();
        if (!doc.FindChildElem("rect"))
            continue;
        const float x1 = w * (floatChildAttrib(doc, "xMin") / oriWidth);
        const float y1 = top + h * (floatChildAttrib(doc, "yMin") / oriHeight);
        const float x2 = w * (floatChildAttrib(doc, "xMax") / oriWidth);
        const float y2 = top + h * (floatChildAttrib(doc, "yMax") / oriHeight);
        if (!usable(x1) || !usable(y1) || !usable(x2) || !usable(y2))
            continue;
        const int left = int(x1);
        const int upper = int(y1);
        region += QRect(left, upper, int(x2) - left, int(y2) - upper);
    }
    doc.OutOfElem();
    return region;
}
} // namespace

void readParagraphRegions(const QString& path, const QList<QRect>& pageRects,
                          QList<QRegion*>& regions) {
    CMarkup doc;
    if (!loadXMLFile(path, doc) || !enterParagraphs(doc))
        return;
    while (doc.FindElem("Paragraphs")) {
        const int page = intAttrib(doc, "pageNum");
        if (page < 1 || page > pageRects.size()) {
            regions.append(new QRegion());
            return;
        }
        regions.append(new QRegion(pageRegion(doc, pageRects.at(page - 1))));
    }
}
