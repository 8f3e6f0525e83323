// QRCResourceHandler: serves the program's built-in pages to the web view.
//
// The view layer hands every request for "qrc:/<path>" or "file:///spec/<path>" to one new
// handler (see platform/cefview/qcefresourcehandler.h). The handler answers from the Qt resource
// ":/<path>" only: query and fragment are dropped, other local files are never served. HTML
// answers get the page library ":/js/js/cefmain.js" as the script element "cef_inject" right
// after the first "<head...>" tag (case-sensitive); a byte-order mark of the library is dropped.
//
// One object per request; the process-wide injection element is built on first use under a
// mutex, so handlers may run on any thread. A missing resource makes open() return false.
#pragma once

#include <QByteArray>
#include <QString>
#include <qcefresourcehandler.h>

class QRCResourceHandler : public QCefResourceHandler {
public:
    bool open(const QString& url, bool& handleRequest) override;
    void getResponseHeaders(QString& mimeType, int& statusCode, qint64& responseLength) override;
    bool skip(qint64 bytesToSkip, qint64& bytesSkipped) override;
    bool read(void* dataOut, int bytesToRead, int& bytesRead) override;
    void cancel() override;

    // The resource path for a built-in address (":/html/a.html"), empty when url is not one.
    static QString resourcePathForUrl(const QString& url);
    // html with the page library inserted after its first head tag; unchanged when html is
    // empty, has no such tag, or the library cannot be read.
    static QByteArray injectBridgeScript(const QByteArray& html);
    // The script element for the library's bytes (UTF-8, a leading byte-order mark dropped).
    static QString scriptElementFor(const QByteArray& library);
    // Test hook: forgets the cached injection element so the library is read again.
    static void resetInjectionForTest();

private:
    qint64 m_readPosition = 0;
    QString m_mimeType;
    QByteArray m_data;
};

// The factory the view layer calls once per request; the caller owns the handler.
QCefResourceHandler* newQrcResourceHandler();
