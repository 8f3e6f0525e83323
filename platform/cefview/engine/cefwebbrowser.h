// CefWebBrowser: the browser half of one QCefView over Qt WebEngine: a QWebEngineView with the
// view's CefPage, its web channel and bridge, the page's signals turned into the view's.
#pragma once

#include "cefengine.h"

#include <QPointer>

#include <memory>

class CefPage;
class QCefView;
class QWebEngineProfile;
class QWebEngineView;

class CefWebBrowser : public CefBrowser {
public:
    CefWebBrowser(QCefView* view, QWebEngineProfile* profile, const QCefSetting& setting,
                  const QColor& background, const QString& bridgeName);
    ~CefWebBrowser() override;

    QWidget* widget() override;
    void load(const QUrl& url) override;
    QUrl url() const override;
    QUrl lastNavigation() const override;
    QString title() const override;
    QIcon icon() const override;
    void runJavaScript(const QString& code, std::function<void(const QVariant&)> done) override;
    void trigger(Action action) override;
    bool isLoading() const override;
    bool canGoBack() const override;
    bool canGoForward() const override;
    void setLocalFileAccess(bool on) override;
    void setAcceptDrops(bool on) override;
    void showDevTools() override;
    void printToPdf(const QString& path) override;

private:
    void connectPage();

    QCefView* m_view;
    QWebEngineView* m_web;
    CefPage* m_page;
    // Cleared when the browser goes: script results that come later are dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
