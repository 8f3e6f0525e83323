// CefRequestInterceptor: sends every request for a built-in address ("qrc:", "file:///spec") of
// an enabled scheme name to the internal scheme (cefaddress.h). Built-in pages are the program's
// own: a request for one (or for the internal scheme) that a page of any other origin started, a
// frame in it included, is blocked, so web pages can neither frame, open nor read them. Owned by
// QCefContext.
#pragma once

#include <QWebEngineUrlRequestInterceptor>

class CefRequestInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};
