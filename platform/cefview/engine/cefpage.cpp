#include "cefpage.h"

#include "cefaddress.h"
#include "qcefview.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCefConsole, "cefview.console", QtWarningMsg)

CefPage::CefPage(QWebEngineProfile* profile, QCefView* view)
    : QWebEnginePage(profile, nullptr), m_view(view) {}

bool CefPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // A view kept at home: no frame goes elsewhere by itself (a refresh, a form, a redirect); a
    // click on a link that would is the view's hook's to decide, after the refusal.
    if (m_view->leavesHome(url)) {
        if (type == NavigationTypeLinkClicked)
            m_view->handleLeavingLink(cefaddress::toPublic(url).toString());
        return false;
    }
    // Accepted, an address of another scheme would go to the desktop's handler at once; the
    // view's hook decides instead, in any frame.
    if (!cefaddress::isBrowserScheme(url)) {
        m_view->handleExternalScheme(url.toString());
        return false;
    }
    if (!isMainFrame)
        return true;
    // Our own step from a built-in address to the internal scheme was already decided.
    const bool accepted = (type == NavigationTypeRedirect && cefaddress::isInternal(url)) ||
                          !m_view->onBeforeNavigate(cefaddress::toPublic(url).toString());
    if (accepted)
        m_lastNavigation = url;
    return accepted;
}

QWebEnginePage* CefPage::createWindow(WebWindowType type) {
    return new CefPopupProbe(profile(), m_view, type);
}

void CefPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message,
                                       int line, const QString& source) {
    qCDebug(lcCefConsole).noquote() << source << line << message;
}

QCefView* CefPage::viewOf(QWebEnginePage* page) {
    auto* cefPage = qobject_cast<CefPage*>(page);
    return cefPage ? cefPage->view() : nullptr;
}

QCefView::WindowOpenDisposition CefPopupProbe::disposition(WebWindowType type) {
    using D = QCefView::WindowOpenDisposition;
    switch (type) {
    case WebBrowserTab:
        return D::ForegroundTab;
    case WebBrowserBackgroundTab:
        return D::BackgroundTab;
    case WebDialog:
        return D::Popup;
    case WebBrowserWindow:
        return D::Window;
    }
    return D::Unknown;
}

CefPopupProbe::CefPopupProbe(QWebEngineProfile* profile, QCefView* view, WebWindowType type)
    : QWebEnginePage(profile, view), m_view(view), m_type(type) {}

bool CefPopupProbe::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    if (!isMainFrame || m_done)
        return false;
    m_done = true;
    // Only a click opens a window; from a view kept at home one elsewhere is a link that leaves.
    if (m_view && m_view->leavesHome(url))
        m_view->handleLeavingLink(cefaddress::toPublic(url).toString());
    else if (m_view && !cefaddress::isBrowserScheme(url))
        m_view->handleExternalScheme(url.toString());
    else if (m_view)
        m_view->handleNewWindow(cefaddress::toPublic(url).toString(), disposition(m_type));
    deleteLater();
    return false;
}
