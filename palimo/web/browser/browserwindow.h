// BrowserWindow: one window of the built-in browser: a navigation tool bar (back, forward,
// stop/reload, the address bar with the page icon, the downloads button), a one-pixel load
// progress line and the tabs. It always shows the state of the current tab. Closing its last
// tab asks the host to close it (requestClose); it deletes itself when closed.
//
// A plain child widget of its host; the manager that made it is not owned. GUI thread only.
#pragma once

#include <QMainWindow>
#include <QPointer>

class BrowserManager;
class QAction;
class QLineEdit;
class QProgressBar;
class QToolBar;
class QToolButton;
class TabWidget;

class BrowserWindow : public QMainWindow {
    Q_OBJECT
public:
    BrowserWindow(BrowserManager* browser, QWidget* parent, bool offTheRecord = false);

    TabWidget* tabWidget() const { return m_tabWidget; }
    BrowserManager* browser() const;
    QSize sizeHint() const override;

    // How the address bar shows an address: the downloads list page as "palimo://downloads/all".
    static QString shownAddress(const QString& url);

signals:
    void requestClose();
    void openDragInFileInWeb(QString strFilePath);

public slots:
    void handleWebViewLoadProgress(int progress);
    void handleWebViewTitleChanged(QString title);
    void handleWebActionEnabledChanged(int action, bool enabled);
    void onSearchTriggered();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Also called by the host whenever it moves, so the downloads panel follows the tool bar.
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

public:
    // The host's call when it moves (the same placement as a resize).
    void placeDownloadsPanel();

private:
    QToolBar* createToolBar();
    void toggleDownloadsPanel();

    // Guarded: the manager may go before its windows (a window hidden later must not reach it).
    QPointer<BrowserManager> m_browser;
    TabWidget* m_tabWidget;
    QProgressBar* m_loadProgressBar = nullptr;
    QToolButton* m_backButton = nullptr;
    QToolButton* m_forwardButton = nullptr;
    QToolButton* m_stopReloadButton = nullptr;
    QAction* m_favAction = nullptr;
    QLineEdit* m_urlLineEdit = nullptr;
    QToolBar* m_toolBar = nullptr;
};
