/*
 * Redirects a request for a built-in address while the scheme name it was written with is
 * registered; other requests pass through unchanged.
 */
#include "cefrequestinterceptor.h"

#include "cefaddress.h"
#include "qcefresourcehandler.h"

void CefRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QUrl url = info.requestUrl();
    const bool mapped =
        (cefaddress::isQrcAddress(url) && QCefResourceHandler::isSchemeRegistered("qrc")) ||
        (cefaddress::isSpecFileAddress(url) && QCefResourceHandler::isSchemeRegistered("file"));
    if (mapped)
        info.redirect(cefaddress::toInternal(url));
}
