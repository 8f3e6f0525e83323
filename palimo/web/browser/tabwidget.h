// TabWidget: the tab strip and page stack of a browser window. Every tab holds one page view
// (QCefViewImpl) whose tab host is the window. The widget keeps each tab's text, tool tip, icon
// and last address, reports the state of the current tab through its own signals, closes tabs
// only once their page stopped loading, writes the offline notice into a page that failed, closes
// tabs that only served a download, and answers the one bridge call browser pages make.
//
// The views' reports arrive queued, so one may come after its tab was closed or moved: each
// handler looks the view up again before it touches the tab bar. GUI thread only.
#pragma once

#include <QIcon>
#include <QTabWidget>
#include <functional>
#include <qcefview.h>

class QCefViewImpl;

class TabWidget : public QTabWidget {
    Q_OBJECT
public:
    enum WebAction { Back = 0, Forward = 1, Stop = 2, Reload = 3 };

    explicit TabWidget(QWidget* parent = nullptr);

    // The browser window that owns the tabs; the tab host of every new page view.
    void setOwnerWindow(QWidget* window) { m_window = window; }
    QWidget* ownerWindow() const { return m_window; }

    // New tab at the end, not made current.
    QCefView* createBackgroundTab(const QString& url, const QCefSetting* setting, QWidget* parent);
    // New tab at the end, made current (a page's new-window request).
    QCefView* createTabWithSetting(const QString& url, const QCefSetting* setting,
                                   QWidget* parent);
    // An empty current tab.
    QCefView* createTab();
    void setUrl(const QString& url);
    void triggerWebPageAction(int action);
    QCefView* currentWebView() const;
    // The page views of new tabs use the profile that keeps nothing on disk.
    void setOffTheRecord(bool on) { m_offTheRecord = on; }

    // Tests: makes the page views of new tabs (tab host, address, settings, parent).
    using ViewFactory = std::function<QCefViewImpl*(QWidget*, const QString&,
                                                    const QCefSetting*, QWidget*)>;
    static void setViewFactory(ViewFactory factory);

public slots:
    void closeTab(int index);
    void handleCurrentChanged(int index);
    void handleContextMenuRequested(const QPoint& pos);

signals:
    void loadProgress(int progress);
    void titleChanged(QString title);
    void urlChanged(QString url);
    void favIconChanged(QIcon icon);
    void webActionEnabledChanged(int action, bool enabled);
    void openDragInFileInWeb(QString strFilePath);
    void cefWebViewIsClose(QCefView* view);
    void allTabIsClosed();

private:
    void setupView(QCefViewImpl* view);
    bool isCurrent(QCefView* view) const { return currentWidget() == view; }
    void showOfflineNotice(QCefView* view, qint64 frameId);
    void checkDownloadEnd(QCefView* view);
    void onFaviconUrls(QCefView* view, const QStringList& urls);
    void onFaviconReady(const QString& url, const QIcon& icon);
    void emitActions(bool back, bool forward, bool loading);

    QWidget* m_window = nullptr;
    bool m_offTheRecord = false;
};
