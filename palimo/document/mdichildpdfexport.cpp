// MdiChild's export of the translation page into a PDF: the page is printed in the main
// window's hidden page form, which asks the window to decode the page's blocks meanwhile.
#include "document/mdichild.h"

#include "foundation/files/jsontext.h"
#include "readingaids/translation/translate.h"
#include "web/showurlform.h"

#include <QPointer>

#include <memory>

bool MdiChild::saveToPdf(MdiChild* window, const QString& baseName, const QString&,
                         const QString& callback) {
    QString target;
    if (!window || !askTranslateSavePath(baseName, QStringLiteral("pdf"), target, window)) {
        qCInfo(lcTranslate()).noquote() << "User cancel export to pdf on " + target;
        return false;
    }
    const bool busy = g_exportingPdf;
    emit window->returnResultToJs(
        QStringLiteral("createNoLineMsg"),
        getStringFromJsonObject({{"result", true},
                                 {"message", busy ? QStringLiteral("当前正在打印中，请稍后再试")
                                                  : QStringLiteral("正在导出PDF，请稍等")}}));
    if (busy)
        return true;
    ShowUrlForm* form = g_offScreenRenderForm;
    if (!form || !window->m_translateView) {
        // Nothing can print the page: the page hears of the failure at once.
        emit window->returnResultToJs(callback, getStringFromJsonObject({{"result", false}}));
        return false;
    }
    g_exportingPdf = true;
    const QString url = window->m_translateView->url();

    connect(form, &ShowUrlForm::requestDecodeTranslateStr, window,
            [window](int page, int block, QString data, int keyIndex, QString callbackName) {
                window->decodeTranslateStrToJs(page, block, data, keyIndex, callbackName, true);
            });
    // Made once per window and form, so a later export does not send each block twice.
    connect(window, &MdiChild::returnResultToJsForOffScreenRender, form,
            &ShowUrlForm::sigSendMessageToJS, Qt::UniqueConnection);
    // Held by the form, so the flag is cleared even when the window has closed meanwhile.
    QPointer<MdiChild> guarded(window);
    auto finished = std::make_shared<QMetaObject::Connection>();
    *finished = connect(form, &ShowUrlForm::printReslut, form,
                        [guarded, form, callback, finished](QString, QString, bool ok) {
                            QObject::disconnect(*finished);
                            g_exportingPdf = false;
                            if (!guarded)
                                return;
                            emit guarded->returnResultToJs(
                                callback, getStringFromJsonObject({{"result", ok}}));
                            QObject::disconnect(form, nullptr, guarded.data(), nullptr);
                        });
    form->exportPageToPdf(url, target);
    qCInfo(lcTranslate()).noquote() << "User want to export to pdf on " + target;
    return true;
}
