#include "document/translation/translationpdfexport.h"

#include "document/mdichild.h"
#include "document/translation/translationversions.h"
#include "foundation/files/jsontext.h"
#include "web/qcefviewimpl.h"
#include "web/showurlform.h"

#include <QPointer>

#include <memory>

namespace {

void toOwnerPage(QObject* owner, const QString& name, const QJsonObject& message) {
    QMetaObject::invokeMethod(owner, "returnResultToJs", Qt::DirectConnection,
                              Q_ARG(QString, name),
                              Q_ARG(QString, getStringFromJsonObject(message)));
}

} // namespace

PdfExportStart exportTranslationPageToPdf(QObject* owner, const QString& url,
                                          const QString& target, const QString& callback,
                                          const QString& busyText) {
    const bool busy = g_exportingPdf;
    toOwnerPage(owner, QStringLiteral("createNoLineMsg"),
                {{"result", true},
                 {"message", busy ? busyText : QStringLiteral("正在导出PDF，请稍等")}});
    if (busy)
        return PdfExportStart::Busy;
    ShowUrlForm* form = g_offScreenRenderForm;
    if (!form || url.isEmpty()) {
        // Nothing would ever report the end of this export: the page hears of the failure now,
        // and the next export is not kept waiting.
        toOwnerPage(owner, callback, {{"result", false}});
        return PdfExportStart::NoPrinter;
    }
    g_exportingPdf = true;

    QObject::connect(form, &ShowUrlForm::requestDecodeTranslateStr, owner,
                     [owner](int page, int block, QString data, int keyIndex, QString name) {
                         QMetaObject::invokeMethod(
                             owner, "returnResultToJsForOffScreenRender", Qt::DirectConnection,
                             Q_ARG(QString, name),
                             Q_ARG(QString,
                                   MdiChild::decodeTranslateStr(page, block, data, keyIndex)));
                     });
    // Unique, so an export after one whose end never came does not send each block twice.
    QObject::connect(owner, SIGNAL(returnResultToJsForOffScreenRender(QString, QString)), form,
                     SIGNAL(sigSendMessageToJS(QString, QString)), Qt::UniqueConnection);
    // Held by the form, so the flag is cleared even when the owner has gone meanwhile.
    QPointer<QObject> guarded(owner);
    auto finished = std::make_shared<QMetaObject::Connection>();
    *finished = QObject::connect(form, &ShowUrlForm::printReslut, form,
                                 [guarded, form, callback, finished](QString, QString, bool ok) {
                                     QObject::disconnect(*finished);
                                     g_exportingPdf = false;
                                     if (!guarded)
                                         return;
                                     QObject::disconnect(form, nullptr, guarded.data(), nullptr);
                                     QObject::disconnect(guarded.data(), nullptr, form, nullptr);
                                     // Last: the page's answer may close the owner.
                                     toOwnerPage(guarded.data(), callback, {{"result", ok}});
                                 });
    // The result page is a local file the translation job wrote: it may ask for its blocks and
    // say when it is laid out, nothing else.
    if (QCefViewImpl* view = form->view())
        view->setLocalBridgePages(
            g_translateRootDir,
            {QStringLiteral("DecodeTranslateStr"), QStringLiteral("renderFinshOnAllPageMode")});
    form->exportPageToPdf(url, target);
    return PdfExportStart::Started;
}
