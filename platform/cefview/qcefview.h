// QCefView: a widget that shows one web page and connects it to the program.
//
// Backing: a QWebEngineView on the process-wide QCefContext's profile, created when the view
// first needs a page (navigation, or construction with an address); the browser engine library
// loads then (cefengine.h). Without a live QCefContext, or when the engine cannot be loaded, no
// page is created: navigation does nothing and the script calls return false.
//
// Built-in pages: "qrc:/<path>" and "file:///spec/<path>" are served from the program's Qt
// resource ":/<path>" through QCefResourceHandler (see cefaddress.h for the one mapping).
// url(), addressChanged and the hooks always show such pages as "qrc:/<path>".
//
// Frames: Qt WebEngine exposes the main frame only; it has frame id 0 and every load signal
// reports it as the main frame. Scripts for any other frame id are refused (false).
//
// Page bridge: every main frame gets the object named by QCefConfig::bridgeObjectName
// ("CallBridge"). A page call CallBridge.invokeMethod(name, args...) is emitted as invokeMethod
// only when isBridgeCallAllowed() accepts the method for both the address of the document that
// made the call and the page the view shows (by default every method of a page
// isBridgeOriginAllowed() accepts); other calls are dropped, so an untrusted page never reaches
// the program. The web channel behind the object lives in a script world of its own: pages see
// CallBridge.invokeMethod and nothing else of it. Calls made while the page is still connecting
// its bridge are delivered in order once it is ready.
//
// Keys: a key the page leaves alone goes to the view as a key press, and on to the widgets
// around it (a dialog takes Escape as its close); Qt WebEngine keeps Escape, so the bridge's own
// half tells when the page left it (neither prevented nor stopped), for pages of any origin.
// While a load runs there may be no document to hear it (a page slow to answer): until the new
// document has connected its bridge (or the load has ended), Escape goes on from the view at
// once, as one the page left. A page that connects before its load ends hears it itself.
//
// Loads: loadStart, then loadEnd with status 200 on success, or loadError alone on failure (a
// missing built-in resource, a network error, an HTTP error answer). A navigation that ends
// without replacing the page (the address turned out to be a download, the load was stopped)
// reports loadError with kErrorAborted, as Chromium names it: no failure to show the user.
//
// Home origin: a view given one (setHomeOrigin) keeps every frame there. A navigation of any
// frame, or a new window, that leads to another origin or scheme is refused before anything is
// requested; only when a click on a link led there does onLeavingLink hear the address.
//
// Profile: the context's own, or its off-the-record one when the settings ask for it.
//
// Closing: close() releases the page and emits cefViewClosed from the event loop; the widget
// itself belongs to its parent as usual.
#pragma once

#include "qcefsetting.h"

#include <QIcon>
#include <QPointer>

#include <memory>
#include <QRect>
#include <QUrl>
#include <QSharedPointer>
#include <QVariantList>
#include <QWidget>

class CefBrowser;
class QCefDownloadItem;

class QCefView : public QWidget {
    Q_OBJECT
public:
    enum class WindowOpenDisposition { Unknown, ForegroundTab, BackgroundTab, Popup, Window };
    // loadError's code for a navigation that ended without replacing the page (see above).
    static constexpr int kErrorAborted = -3;

    // Navigates to url at once (see the class comment for when that cannot happen).
    QCefView(const QString& url, const QCefSetting* setting, QWidget* parent = nullptr,
             Qt::WindowFlags f = Qt::WindowFlags());
    explicit QCefView(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    ~QCefView() override;

    int browserId() const { return m_browserId; }
    // Keeps the view's frames on origin ("http://127.0.0.1:9510"; see the class comment). Empty,
    // the default, lets frames go where their pages lead them.
    void setHomeOrigin(const QString& origin) { m_homeOrigin = QUrl(origin); }
    // True when url (internal form) is neither of the home origin nor "about:"; false without a
    // home origin.
    bool leavesHome(const QUrl& url) const;
    // The setting of that name (QCefSetting::setLocalFileAccess); takes effect from the next
    // load on.
    void setLocalFileAccess(bool on);
    bool localFileAccess() const { return m_setting.localFileAccess(); }

    // Loads url in the main frame. An invalid url does nothing.
    virtual void navigateToUrl(const QString& url);
    // With a widget (the view itself, or a form that holds it), a load asked for before that
    // widget has first been shown waits until it is, and the last address asked for is loaded
    // then: a view that may never be looked at starts no page, and no web engine while it is
    // the only one. The load starts once the widget has painted after that show, so what is
    // drawn around the page is on the screen while the web engine starts (seconds, the first
    // time). Null, the default, loads at once.
    void setLoadWhenShown(QWidget* watched);
    // The main frame's address ("qrc:/..." for built-in pages), empty before the first load.
    virtual QString url() const;
    virtual QString title() const;
    virtual QIcon favIcon() const;

    // Runs code in the frame (0 = main frame); false when there is no page or the frame is not
    // the main frame. url only names the script's source. No result is reported.
    virtual bool executeJavascript(qint64 frameId, const QString& code, const QString& url);
    // As executeJavascript, and reports the value through reportJavascriptResult with context.
    virtual bool executeJavascriptWithResult(qint64 frameId, const QString& code,
                                             const QString& url, const QString& context);

    virtual void browserGoBack();
    virtual void browserGoForward();
    virtual void browserReload();
    virtual void browserStopLoad();
    virtual bool browserIsLoading() const;
    // The last progress the page reported, 0.0 to 1.0 (0 before the first load).
    virtual double loadingProgress() const { return m_loadProgress; }
    virtual bool browserCanGoBack() const;
    virtual bool browserCanGoForward() const;

    void setEnableDragAndDrop(bool enable);
    // Opens the developer tools of this page in a window of their own (no debugging port).
    void showDevTools();
    // Prints the page into a PDF file at path (A4); the outcome arrives as printToPdfResult.
    void PrintToPDF(const QString& path);

signals:
    void loadingStateChanged(int browserId, bool isLoading, bool canGoBack, bool canGoForward);
    void loadStart(int browserId, qint64 frameId, bool isMainFrame, int transitionType);
    void loadEnd(int browserId, qint64 frameId, bool isMainFrame, int httpStatusCode);
    void loadError(int browserId, qint64 frameId, bool isMainFrame, int errorCode,
                   const QString& errorMsg, const QString& failedUrl);
    void loadingProgressChanged(double progress);
    void addressChanged(qint64 frameId, const QString& url);
    void titleChanged(const QString& title);
    void faviconChanged(const QIcon& icon);
    // The addresses of the page's icon (Qt WebEngine names one); sent when it changes to a
    // non-empty address.
    void faviconURLChanged(const QStringList& urls);
    void invokeMethod(int browserId, qint64 frameId, const QString& method,
                      const QVariantList& arguments);
    void reportJavascriptResult(int browserId, qint64 frameId, const QString& context,
                                const QVariant& result);
    void printToPdfResult(bool ok, const QString& url, const QString& savePath);
    void cefViewClosed(int browserId);

protected:
    // Before the main frame navigates to url: true keeps the view from loading it.
    virtual bool onBeforeNavigate(const QString& url);
    // A page asked for a new window showing url. Return the view that shows it (already
    // navigating), or null to show nothing. Default: a new top-level QCefView that deletes
    // itself when closed.
    virtual QCefView* onNewBrowser(qint64 sourceFrameId, const QString& url, const QString& name,
                                   WindowOpenDisposition disposition, QRect& rect,
                                   QCefSetting& settings);
    // A page, one of its frames or a new window it opened asked for url of a scheme the browser
    // does not show (mailto:, a program's own scheme). The layer never hands it to the desktop
    // itself; called after the navigation was refused, so the hook may ask the user. Default:
    // nothing.
    virtual void onExternalSchemeLink(const QString& url);
    // In a view with a home origin, a click on a link to url (public form) elsewhere; the
    // navigation or new window was refused. Called from the event loop, so the hook may ask the
    // user. Default: nothing.
    virtual void onLeavingLink(const QString& url);
    // Before onNewBrowser: true cancels the new window. Default false.
    virtual bool onNewPopup(qint64 frameId, const QString& targetUrl, QString& targetFrameName,
                            WindowOpenDisposition disposition, QRect& rect, QCefSetting& settings,
                            bool& disableJavascriptAccess);
    // A download is offered; call item->start(path) here to save it (see QCefDownloadItem).
    virtual void onNewDownloadItem(const QSharedPointer<QCefDownloadItem>& item,
                                   const QString& suggestedName);
    // A started download changed state or progress.
    virtual void onUpdateDownloadItem(const QSharedPointer<QCefDownloadItem>& item);
    // The page called window.close(). Default: close the view when it is a window of its own.
    virtual void onRequestCloseFromWeb();
    // Whether the page at url (public form) may call the program. Default: built-in pages only.
    virtual bool isBridgeOriginAllowed(const QUrl& url) const;
    // Whether the page at url may make the call method. Default: isBridgeOriginAllowed(url).
    virtual bool isBridgeCallAllowed(const QUrl& url, const QString& method) const;

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The engine library's side (cefengine.h): its pages, bridge and browser call back here.
    friend class CefPage;
    friend class CefPopupProbe;
    friend class CefBridge;
    friend class CefWebBrowser;
    friend class CefWebEngine;

    bool ensureBrowser();
    void releaseBrowser();
    void handleBridgeCall(const QString& method, const QVariantList& arguments,
                          const QUrl& sender);
    // The page left an Escape the user pressed in it (see Keys above).
    void handleEscapeLeft();
    // The page's document connected its bridge: it hears Escape itself.
    void handlePageListening();
    void handleNewWindow(const QString& url, WindowOpenDisposition disposition);
    void handleExternalScheme(const QString& url);
    void handleLeavingLink(const QString& url);
    // A download this view's page started: offered to onNewDownloadItem; later changes of one
    // it accepted go to onUpdateDownloadItem.
    void handleNewDownload(const QSharedPointer<QCefDownloadItem>& item,
                           const QString& suggestedName);
    void handleDownloadUpdate(const QSharedPointer<QCefDownloadItem>& item);
    void onLoadFinished(bool ok);
    // The load setLoadWhenShown held back, once its widget has been shown and painted.
    void loadWaitingUrl();

    int m_browserId;
    QCefSetting m_setting;
    std::unique_ptr<CefBrowser> m_browser;
    bool m_dragAndDrop = true;
    QPointer<QWidget> m_shownWatch;
    bool m_shownWaitsForPaint = false; // m_shownWatch was shown; its first paint comes next
    QUrl m_waitingUrl;
    QUrl m_homeOrigin;
    double m_loadProgress = 0.0;
    // From a load's start until its end or its document's bridge connecting: no page hears Escape.
    bool m_loading = false;
};
