// CefPage: the Qt WebEngine page of one QCefView, turning the page's navigation, new-window and
// close requests into the view's hooks. Owned by the view's web widget.
#pragma once

#include "qcefview.h"

#include <QPointer>
#include <QWebEnginePage>

class CefPage : public QWebEnginePage {
    Q_OBJECT
public:
    CefPage(QWebEngineProfile* profile, QCefView* view);
    QCefView* view() const { return m_view; }
    // The view a page belongs to; null for pages of no view.
    static QCefView* viewOf(QWebEnginePage* page);
    // The address of the last main-frame navigation the page let go ahead (redirects included).
    QUrl lastNavigation() const { return m_lastNavigation; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString& source) override;

private:
    QCefView* m_view;
    QUrl m_lastNavigation;
};

// A page that lives only until the new window it stands for names its first address; then it
// hands the address to its view and refuses to load anything itself.
class CefPopupProbe : public QWebEnginePage {
    Q_OBJECT
public:
    CefPopupProbe(QWebEngineProfile* profile, QCefView* view, WebWindowType type);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    static QCefView::WindowOpenDisposition disposition(WebWindowType type);

    QPointer<QCefView> m_view;
    WebWindowType m_type;
    bool m_done = false;
};
