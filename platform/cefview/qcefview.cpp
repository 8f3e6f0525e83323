#include "qcefview.h"

#include "cefaddress.h"
#include "cefbridge.h"
#include "cefpage.h"
#include "qcefcontext.h"
#include "qcefdownloaditem.h"

#include <QAction>
#include <QCloseEvent>
#include <QLoggingCategory>
#include <QPageLayout>
#include <QPageSize>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineDownloadItem>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <atomic>

Q_LOGGING_CATEGORY(lcCefView, "cefview", QtWarningMsg)

namespace {
std::atomic<int> g_nextBrowserId{1};
constexpr int kLoadFailed = -2; // Chromium's generic "failed" code; Qt 5.15 reports no detail
} // namespace

QCefView::QCefView(const QString& url, const QCefSetting* setting, QWidget* parent,
                   Qt::WindowFlags f)
    : QCefView(parent, f) {
    if (setting)
        m_setting = *setting;
    navigateToUrl(url);
}

QCefView::QCefView(QWidget* parent, Qt::WindowFlags f)
    : QWidget(parent, f), m_browserId(g_nextBrowserId++) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

QCefView::~QCefView() {
    releaseBrowser();
}

QCefView* QCefView::viewOfPage(QWebEnginePage* page) {
    auto* cefPage = qobject_cast<CefPage*>(page);
    return cefPage ? cefPage->view() : nullptr;
}

bool QCefView::ensureBrowser() {
    if (m_web)
        return true;
    QCefContext* context = QCefContext::instance();
    if (!context) {
        qCWarning(lcCefView) << "no QCefContext: the view shows nothing";
        return false;
    }
    m_web = new QWebEngineView(this);
    if (m_setting.initialSize().isValid())
        m_web->resize(m_setting.initialSize());
    m_page = new CefPage(
        m_setting.offTheRecord() ? context->offTheRecordProfile() : context->profile(), this);
    m_pageAlive = std::make_shared<bool>(true);
    m_page->setParent(m_web);
    const QColor background = m_setting.backgroundColor().isValid()
                                  ? m_setting.backgroundColor()
                                  : context->cefConfig()->backgroundColor();
    if (background.isValid())
        m_page->setBackgroundColor(background);
    QWebEngineSettings* s = m_page->settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, m_setting.javascriptEnabled());
    s->setAttribute(QWebEngineSettings::LocalStorageEnabled, m_setting.localStorageEnabled());
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, m_setting.localFileAccess());
    m_channel = new QWebChannel(m_page);
    m_channel->registerObject(context->cefConfig()->bridgeObjectName(), new CefBridge(this));
    // The channel lives in the program's own script world: pages see only CallBridge.
    m_page->setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);
    m_web->setPage(m_page);
    m_web->setAcceptDrops(m_dragAndDrop);
    layout()->addWidget(m_web);
    setFocusProxy(m_web);
    connectPage();
    return true;
}

void QCefView::connectPage() {
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        emit loadStart(m_browserId, 0, true, 0);
        emit loadingStateChanged(m_browserId, true, browserCanGoBack(), browserCanGoForward());
    });
    connect(m_page, &QWebEnginePage::loadProgress, this,
            [this](int p) {
                m_loadProgress = p / 100.0;
                emit loadingProgressChanged(m_loadProgress);
            });
    connect(m_page, &QWebEnginePage::loadFinished, this, &QCefView::onLoadFinished);
    connect(m_page, &QWebEnginePage::urlChanged, this,
            [this](const QUrl& u) { emit addressChanged(0, cefaddress::toPublic(u).toString()); });
    connect(m_page, &QWebEnginePage::titleChanged, this, &QCefView::titleChanged);
    connect(m_page, &QWebEnginePage::iconChanged, this, &QCefView::faviconChanged);
    connect(m_page, &QWebEnginePage::iconUrlChanged, this, [this](const QUrl& u) {
        if (!u.isEmpty())
            emit faviconURLChanged(QStringList(u.toString()));
    });
    connect(m_page, &QWebEnginePage::windowCloseRequested, this, &QCefView::onRequestCloseFromWeb);
    connect(m_page, &QWebEnginePage::pdfPrintingFinished, this,
            [this](const QString& path, bool ok) { emit printToPdfResult(ok, url(), path); });
}

void QCefView::onLoadFinished(bool ok) {
    // Qt 5.15 gives no error code. A failed load shows an error page at the address that failed;
    // a navigation that became a download (or was stopped) never shows its address, and the page
    // before it stays.
    const bool replaced = !m_page || m_page->url() == m_page->lastNavigation();
    if (ok)
        emit loadEnd(m_browserId, 0, true, 200);
    else if (!replaced)
        emit loadError(m_browserId, 0, true, kErrorAborted, QStringLiteral("ERR_ABORTED"), url());
    else
        emit loadError(m_browserId, 0, true, kLoadFailed, QStringLiteral("ERR_FAILED"), url());
    emit loadingStateChanged(m_browserId, false, browserCanGoBack(), browserCanGoForward());
}

void QCefView::releaseBrowser() {
    if (!m_web)
        return;
    *m_pageAlive = false;
    m_pageAlive.reset();
    m_page->disconnect(this);
    m_page->triggerAction(QWebEnginePage::Stop);
    m_web->hide();
    m_web->deleteLater(); // takes the page, its channel and the bridge with it
    m_web = nullptr;
    m_page = nullptr;
    m_channel = nullptr;
}

void QCefView::setLocalFileAccess(bool on) {
    m_setting.setLocalFileAccess(on);
    if (m_page)
        m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, on);
}

void QCefView::navigateToUrl(const QString& url) {
    const QUrl target(url);
    if (!target.isValid() || target.isEmpty())
        return;
    if (m_shownWatch && !m_web && !m_shownWatch->isVisible()) {
        m_waitingUrl = target;
        return;
    }
    if (ensureBrowser())
        m_page->load(target);
}

void QCefView::setLoadWhenShown(QWidget* watched) {
    if (m_shownWatch)
        m_shownWatch->removeEventFilter(this);
    m_shownWatch = watched;
    if (watched)
        watched->installEventFilter(this);
}

bool QCefView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_shownWatch && event->type() == QEvent::Show) {
        setLoadWhenShown(nullptr); // once shown, loads go ahead at once
        const QUrl target = m_waitingUrl;
        m_waitingUrl.clear();
        if (!target.isEmpty() && ensureBrowser())
            m_page->load(target);
    }
    return QWidget::eventFilter(watched, event);
}

QString QCefView::url() const {
    return m_page ? cefaddress::toPublic(m_page->url()).toString() : QString();
}

QString QCefView::title() const {
    return m_page ? m_page->title() : QString();
}
QIcon QCefView::favIcon() const {
    return m_page ? m_page->icon() : QIcon();
}

bool QCefView::executeJavascript(qint64 frameId, const QString& code, const QString&) {
    if (!m_page || frameId != 0)
        return false;
    m_page->runJavaScript(code);
    return true;
}

bool QCefView::executeJavascriptWithResult(qint64 frameId, const QString& code, const QString&,
                                           const QString& context) {
    if (!m_page || frameId != 0)
        return false;
    QPointer<QCefView> self(this);
    std::shared_ptr<bool> alive = m_pageAlive;
    m_page->runJavaScript(code, [self, alive, context](const QVariant& result) {
        if (self && *alive)
            emit self->reportJavascriptResult(self->m_browserId, 0, context, result);
    });
    return true;
}

void QCefView::browserGoBack() {
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Back);
}
void QCefView::browserGoForward() {
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Forward);
}
void QCefView::browserReload() {
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Reload);
}
void QCefView::browserStopLoad() {
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Stop);
}
bool QCefView::browserIsLoading() const {
    return m_page && m_page->action(QWebEnginePage::Stop)->isEnabled();
}
bool QCefView::browserCanGoBack() const {
    return m_page && m_page->history()->canGoBack();
}
bool QCefView::browserCanGoForward() const {
    return m_page && m_page->history()->canGoForward();
}

void QCefView::setEnableDragAndDrop(bool enable) {
    m_dragAndDrop = enable;
    if (m_web)
        m_web->setAcceptDrops(enable);
}

void QCefView::showDevTools() {
    if (!m_page)
        return;
    auto* tools = new QWebEngineView;
    tools->setAttribute(Qt::WA_DeleteOnClose);
    auto* toolsPage = new QWebEnginePage(m_page->profile(), tools);
    tools->setPage(toolsPage);
    m_page->setDevToolsPage(toolsPage);
    connect(m_page, &QObject::destroyed, tools, &QWidget::close);
    tools->resize(900, 600);
    tools->show();
}

void QCefView::PrintToPDF(const QString& path) {
    if (!m_page) {
        emit printToPdfResult(false, QString(), path);
        return;
    }
    m_page->printToPdf(path, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(10, 10, 10, 10)));
}

void QCefView::handleBridgeCall(const QString& method, const QVariantList& arguments,
                                const QUrl& sender) {
    const QUrl page = m_page ? cefaddress::toPublic(m_page->url()) : QUrl();
    const QUrl document = cefaddress::toPublic(sender);
    // Both the document that made the call and the page the view shows now must be admitted: a
    // call from a page being left, or from a document of another origin, is not answered.
    if (!isBridgeCallAllowed(document, method) || !isBridgeCallAllowed(page, method)) {
        qCWarning(lcCefView) << "bridge call" << method << "refused for" << document.toString()
                             << "in" << page.toString();
        return;
    }
    emit invokeMethod(m_browserId, 0, method, arguments);
}

bool QCefView::isBridgeOriginAllowed(const QUrl& url) const {
    return url.scheme() == QLatin1String("qrc");
}

bool QCefView::isBridgeCallAllowed(const QUrl& url, const QString&) const {
    return isBridgeOriginAllowed(url);
}

void QCefView::handleNewWindow(const QString& url, int webWindowType) {
    WindowOpenDisposition disposition = WindowOpenDisposition::Unknown;
    switch (webWindowType) {
    case QWebEnginePage::WebBrowserTab:
        disposition = WindowOpenDisposition::ForegroundTab;
        break;
    case QWebEnginePage::WebBrowserBackgroundTab:
        disposition = WindowOpenDisposition::BackgroundTab;
        break;
    case QWebEnginePage::WebDialog:
        disposition = WindowOpenDisposition::Popup;
        break;
    case QWebEnginePage::WebBrowserWindow:
        disposition = WindowOpenDisposition::Window;
        break;
    }
    QString frameName;
    QRect rect;
    QCefSetting settings = m_setting;
    bool disableJavascriptAccess = false;
    if (onNewPopup(0, url, frameName, disposition, rect, settings, disableJavascriptAccess))
        return;
    onNewBrowser(0, url, frameName, disposition, rect, settings);
}

void QCefView::handleDownloadRequest(QWebEngineDownloadItem* item) {
    auto shared = QSharedPointer<QCefDownloadItem>::create(item);
    onNewDownloadItem(shared, item->downloadFileName());
    if (item->state() == QWebEngineDownloadItem::DownloadRequested)
        return; // declined: Qt WebEngine cancels it
    QPointer<QCefView> self(this);
    auto update = [self, shared] {
        if (self)
            self->onUpdateDownloadItem(shared);
    };
    connect(item, &QWebEngineDownloadItem::stateChanged, this, update);
    connect(item, &QWebEngineDownloadItem::downloadProgress, this, update);
}

bool QCefView::onBeforeNavigate(const QString&) {
    return false;
}

void QCefView::onExternalSchemeLink(const QString&) {}

void QCefView::onLeavingLink(const QString&) {}

bool QCefView::leavesHome(const QUrl& url) const {
    if (m_homeOrigin.isEmpty() || url.scheme() == QLatin1String("about"))
        return false;
    // A blob's origin is that of the document that made it.
    const QUrl target = url.scheme() == QLatin1String("blob") ? QUrl(url.path()) : url;
    return target.scheme() != m_homeOrigin.scheme() || target.host() != m_homeOrigin.host() ||
           target.port() != m_homeOrigin.port();
}

void QCefView::handleLeavingLink(const QString& url) {
    QPointer<QCefView> self(this);
    QTimer::singleShot(0, this, [self, url] {
        if (self)
            self->onLeavingLink(url);
    });
}

// Out of the browser's call: the hook may run a modal question.
void QCefView::handleExternalScheme(const QString& url) {
    QPointer<QCefView> self(this);
    QTimer::singleShot(0, this, [self, url] {
        if (self)
            self->onExternalSchemeLink(url);
    });
}

QCefView* QCefView::onNewBrowser(qint64, const QString& url, const QString&, WindowOpenDisposition,
                                 QRect& rect, QCefSetting& settings) {
    auto* view = new QCefView(url, &settings, nullptr);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->resize(rect.isValid() ? rect.size() : QSize(800, 600));
    view->show();
    return view;
}

bool QCefView::onNewPopup(qint64, const QString&, QString&, WindowOpenDisposition, QRect&,
                          QCefSetting&, bool&) {
    return false;
}

void QCefView::onNewDownloadItem(const QSharedPointer<QCefDownloadItem>&, const QString&) {}
void QCefView::onUpdateDownloadItem(const QSharedPointer<QCefDownloadItem>&) {}

void QCefView::onRequestCloseFromWeb() {
    if (isWindow())
        close();
}

void QCefView::closeEvent(QCloseEvent* event) {
    m_waitingUrl.clear();
    setLoadWhenShown(nullptr);
    releaseBrowser();
    QWidget::closeEvent(event);
    QPointer<QCefView> self(this);
    const int id = m_browserId;
    QTimer::singleShot(0, this, [self, id] {
        if (self)
            emit self->cefViewClosed(id);
    });
}
