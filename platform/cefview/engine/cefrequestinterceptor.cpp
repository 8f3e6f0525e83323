/*
 * Judges who asked for a built-in address before deciding whether to redirect it. A blocked
 * request returns at once and never reaches the redirect; requests for other addresses skip the
 * check.
 */
#include "cefrequestinterceptor.h"

#include "cefaddress.h"
#include "qcefresourcehandler.h"

namespace {
bool isBuiltIn(const QUrl& url) {
    // The internal scheme counts too, as redirected pages live under it and go on to request their
    // own built-in files.
    return cefaddress::isQrcAddress(url) || cefaddress::isSpecFileAddress(url) ||
           cefaddress::isInternal(url);
}
} // namespace

void CefRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QUrl url = info.requestUrl();
    if (isBuiltIn(url)) {
        // Who asked: the document that started the request, and the page it lives in. Empty for
        // what the program itself loads.
        const QUrl initiator = info.initiator();
        const QUrl topPage = info.firstPartyUrl();
        const bool foreignInitiator = !initiator.isEmpty() && !isBuiltIn(initiator);
        // A main-frame request replaces the top page, so it is judged by its initiator alone.
        const bool foreignTop = !topPage.isEmpty() && !isBuiltIn(topPage) &&
                                info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
        if (foreignInitiator || foreignTop) {
            info.block(true);
            return;
        }
    }
    const bool mapped =
        (cefaddress::isQrcAddress(url) && QCefResourceHandler::isSchemeRegistered("qrc")) ||
        (cefaddress::isSpecFileAddress(url) && QCefResourceHandler::isSchemeRegistered("file"));
    if (mapped)
        info.redirect(cefaddress::toInternal(url));
}
