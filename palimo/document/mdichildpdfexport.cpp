// MdiChild's export of the translation page into a PDF: the page is printed in the main
// window's hidden page form, which asks the window to decode the page's blocks meanwhile.
#include "document/mdichild.h"

#include "document/translation/translationpdfexport.h"
#include "readingaids/translation/translate.h"
#include "web/showurlform.h"

bool MdiChild::saveToPdf(MdiChild* window, const QString& baseName, const QString&,
                         const QString& callback) {
    QString target;
    if (!window || !askTranslateSavePath(baseName, QStringLiteral("pdf"), target, window)) {
        qCInfo(lcTranslate()).noquote() << "User cancel export to pdf on " + target;
        return false;
    }
    const QString url = window->m_translateView ? window->m_translateView->url() : QString();
    const PdfExportStart start = exportTranslationPageToPdf(
        window, url, target, callback, QStringLiteral("当前正在打印中，请稍后再试"));
    if (start == PdfExportStart::NoPrinter)
        return false;
    if (start == PdfExportStart::Started)
        qCInfo(lcTranslate()).noquote() << "User want to export to pdf on " + target;
    return true;
}
