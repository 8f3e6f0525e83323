// CefSchemeHandler: answers requests of the internal scheme (see cefaddress.h) through the
// program's QCefResourceHandler objects. Owned by QCefContext; runs on the GUI thread.
#pragma once

#include <QWebEngineUrlSchemeHandler>

class CefSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override;
};
