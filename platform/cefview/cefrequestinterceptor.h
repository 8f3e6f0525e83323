// CefRequestInterceptor: sends every request for a built-in address ("qrc:", "file:///spec") of
// an enabled scheme name to the internal scheme (cefaddress.h). Owned by QCefContext.
#pragma once

#include <QWebEngineUrlRequestInterceptor>

class CefRequestInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};
