#include "texttests.h"

#include "markup.h"
#include "markupstream.h"

#include <QByteArray>
#include <QString>

namespace runnel {

namespace {

QString textAttribute(const CMarkup& doc) {
    return QString::fromStdString(doc.GetAttrib("text"));
}

} // namespace

namespace {

// Whether the language test reads the page numbered pageNum.
bool readsPageForLanguage(int pageNum, int pageCount) {
    return !(pageNum > 10 || (pageCount - 1 > 0 && pageNum > pageCount - 1));
}

// Counts the CJK ideographs and ASCII letters of the text lines of the page at the main position.
void countLetters(CMarkup& textLines, long long& cjk, long long& latin) {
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

int pageNumber(const CMarkup& page) {
    return QByteArray::fromStdString(page.GetAttrib("pageNum")).toInt();
}

} // namespace

int isChineseText(CMarkup& textLines, int pageCount) {
    textLines.ResetPos();
    if (!textLines.FindElem("Pages"))
        return -1;
    textLines.IntoElem();
    long long cjk = 0;
    long long latin = 0;
    while (textLines.FindElem("Page") && readsPageForLanguage(pageNumber(textLines), pageCount))
        countLetters(textLines, cjk, latin);
    textLines.OutOfElem();
    return 2 * cjk > latin ? 1 : 0;
}

int isChineseTextFile(const std::string& textLinesPath, int pageCount) {
    MarkupStream pages(textLinesPath, "Page");
    // Only the lines' text is counted.
    pages.leaveOut({"word", "rect"}, MarkupStream::kWholeChildSize);
    if (pages.failed() || pages.topName() != "Pages")
        return -1;
    long long cjk = 0;
    long long latin = 0;
    CMarkup page;
    while (pages.next(page)) {
        page.FindElem("Pages");
        page.IntoElem();
        if (!page.FindElem("Page"))
            continue;
        if (!readsPageForLanguage(pageNumber(page), pageCount))
            break;
        countLetters(page, cjk, latin);
    }
    return 2 * cjk > latin ? 1 : 0;
}

bool isWellFormedPagesFile(const std::string& textLinesPath) {
    MarkupStream pages(textLinesPath, "Page");
    CMarkup page;
    while (pages.next(page)) {
    }
    return pages.finished();
}

namespace {

// Whether a text line of the Page at the main position holds the stamp; only page 1 (pageNum
// truncated) is looked at.
bool pageHasOnlineFirstMark(CMarkup& textLines) {
    static const QString kStamp = QStringLiteral("网络首发");
    const double pageNum = QByteArray::fromStdString(textLines.GetAttrib("pageNum")).toDouble();
    if (!(pageNum >= 1 && pageNum < 2)) // pageNum truncated is not 1
        return false;
    bool marked = false;
    textLines.IntoElem();
    while (!marked && textLines.FindElem("text"))
        marked = textAttribute(textLines).contains(kStamp);
    textLines.OutOfElem();
    return marked;
}

} // namespace

int hasOnlineFirstMark(CMarkup& textLines) {
    textLines.ResetPos();
    if (!textLines.FindElem("Pages"))
        return -1;
    textLines.IntoElem();
    int marked = 0;
    while (marked == 0 && textLines.FindElem("Page"))
        marked = pageHasOnlineFirstMark(textLines) ? 1 : 0;
    textLines.OutOfElem();
    return marked;
}

int hasOnlineFirstMarkFile(const std::string& textLinesPath) {
    MarkupStream pages(textLinesPath, "Page");
    if (pages.failed() || pages.topName() != "Pages")
        return -1;
    int marked = 0;
    CMarkup page;
    while (pages.next(page)) {
        // Past the mark the rest is still read: a file malformed anywhere reads as no file.
        if (marked == 0 && page.FindElem("Pages") && (page.IntoElem(), page.FindElem("Page")))
            marked = pageHasOnlineFirstMark(page) ? 1 : 0;
    }
    return pages.failed() ? -1 : marked;
}

} // namespace runnel
