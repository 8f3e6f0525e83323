#include "texttests.h"

#include "markup.h"

#include <QByteArray>
#include <QString>

namespace runnel {

namespace {

QString textAttribute(const CMarkup& doc) {
    return QString::fromStdString(doc.GetAttrib("text"));
}

} // namespace

int isChineseText(CMarkup& textLines, int pageCount) {
    textLines.ResetPos();
    if (!textLines.FindElem("Pages"))
        return -1;
    textLines.IntoElem();
    long long cjk = 0;
    long long latin = 0;
    while (textLines.FindElem("Page")) {
        const int pageNum = QByteArray::fromStdString(textLines.GetAttrib("pageNum")).toInt();
        if (pageNum > 10 || (pageCount - 1 > 0 && pageNum > pageCount - 1))
            break;
        textLines.IntoElem();
        while (textLines.FindElem("text")) {
            for (const QChar c : textAttribute(textLines)) {
                const char16_t u = c.unicode();
                if (u >= 0x4E00 && u <= 0x9FFF)
                    ++cjk;
                else if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
                    ++latin;
            }
        }
        textLines.OutOfElem();
    }
    textLines.OutOfElem();
    return 2 * cjk > latin ? 1 : 0;
}

int hasOnlineFirstMark(CMarkup& textLines) {
    static const QString kStamp = QStringLiteral("网络首发");
    textLines.ResetPos();
    if (!textLines.FindElem("Pages"))
        return -1;
    textLines.IntoElem();
    int marked = 0;
    while (marked == 0 && textLines.FindElem("Page")) {
        const double pageNum = QByteArray::fromStdString(textLines.GetAttrib("pageNum")).toDouble();
        if (!(pageNum >= 1 && pageNum < 2)) // pageNum truncated is not 1
            continue;
        textLines.IntoElem();
        while (marked == 0 && textLines.FindElem("text"))
            marked = textAttribute(textLines).contains(kStamp) ? 1 : 0;
        textLines.OutOfElem();
    }
    textLines.OutOfElem();
    return marked;
}

} // namespace runnel
