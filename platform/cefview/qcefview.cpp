#include "qcefview.h"

#include "cefaddress.h"
#include "cefengine.h"
#include "qcefcontext.h"
#include "qcefdownloaditem.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>

Q_LOGGING_CATEGORY(lcCefView, "cefview", QtWarningMsg)

namespace {
std::atomic<int> g_nextBrowserId{1};
// The longest a shown widget's first paint holds back its page's load.
constexpr int kShownPaintWaitMs = 500;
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

bool QCefView::ensureBrowser() {
    if (m_browser)
        return true;
    QCefContext* context = QCefContext::instance();
    if (!context) {
        qCWarning(lcCefView) << "no QCefContext: the view shows nothing";
        return false;
    }
    CefEngine* engine = context->engine();
    if (!engine)
        return false;
    m_browser.reset(engine->makeBrowser(this, m_setting));
    QWidget* web = m_browser->widget();
    if (m_setting.initialSize().isValid())
        web->resize(m_setting.initialSize());
    web->setAcceptDrops(m_dragAndDrop);
    layout()->addWidget(web);
    setFocusProxy(web);
    // The keys go to the engine's own widget inside web, made when the engine wants it.
    web->installEventFilter(this);
    for (QWidget* inner : web->findChildren<QWidget*>())
        inner->installEventFilter(this);
    connect(this, &QCefView::loadStart, this, [this] { m_loading = true; });
    return true;
}

void QCefView::onLoadFinished(bool ok) {
    m_loading = false;
    // Qt 5.15 gives no error code. A failed load shows an error page at the address that failed;
    // a navigation that became a download (or was stopped) never shows its address, and the page
    // before it stays.
    const bool replaced = !m_browser || m_browser->url() == m_browser->lastNavigation();
    if (ok)
        emit loadEnd(m_browserId, 0, true, 200);
    else if (!replaced)
        emit loadError(m_browserId, 0, true, kErrorAborted, QStringLiteral("ERR_ABORTED"), url());
    else
        emit loadError(m_browserId, 0, true, kLoadFailed, QStringLiteral("ERR_FAILED"), url());
    emit loadingStateChanged(m_browserId, false, browserCanGoBack(), browserCanGoForward());
}

void QCefView::releaseBrowser() {
    m_browser.reset();
}

void QCefView::setLocalFileAccess(bool on) {
    m_setting.setLocalFileAccess(on);
    if (m_browser)
        m_browser->setLocalFileAccess(on);
}

void QCefView::navigateToUrl(const QString& url) {
    const QUrl target(url);
    if (!target.isValid() || target.isEmpty())
        return;
    if (m_shownWatch && !m_browser && (!m_shownWatch->isVisible() || m_shownWaitsForPaint)) {
        m_waitingUrl = target;
        return;
    }
    m_waitingUrl.clear(); // replaced: it must not load after this one
    if (ensureBrowser())
        m_browser->load(target);
}

void QCefView::setLoadWhenShown(QWidget* watched) {
    if (m_shownWatch)
        m_shownWatch->removeEventFilter(this);
    m_shownWatch = watched;
    m_shownWaitsForPaint = false;
    if (watched)
        watched->installEventFilter(this);
}

bool QCefView::eventFilter(QObject* watched, QEvent* event) {
    QWidget* web = m_browser ? m_browser->widget() : nullptr;
    if (web && watched == web && event->type() == QEvent::ChildAdded) {
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
            child->installEventFilter(this);
    } else if (web && m_loading && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
               (watched == web || web->isAncestorOf(qobject_cast<QWidget*>(watched)))) {
        handleEscapeLeft();
        return true;
    }
    if (watched == m_shownWatch && event->type() == QEvent::Show && !m_shownWaitsForPaint) {
        m_shownWaitsForPaint = true;
        // A widget shown where nothing paints it (covered, empty) must not hold the page back.
        QTimer::singleShot(kShownPaintWaitMs, this, &QCefView::loadWaitingUrl);
    } else if (watched == m_shownWatch && m_shownWaitsForPaint &&
               (event->type() == QEvent::Paint || event->type() == QEvent::Hide)) {
        // The page starts once the window has drawn what it now shows: started at the show,
        // the web engine's start held the area's old pixels (another ribbon tab's controls)
        // on the screen for seconds. Queued, it comes after this drawing reaches the screen;
        // a holder hidden again before it was drawn has nothing to wait for.
        QTimer::singleShot(0, this, &QCefView::loadWaitingUrl);
    }
    return QWidget::eventFilter(watched, event);
}

void QCefView::loadWaitingUrl() {
    if (!m_shownWaitsForPaint)
        return;
    setLoadWhenShown(nullptr); // once shown, loads go ahead at once
    const QUrl target = m_waitingUrl;
    m_waitingUrl.clear();
    if (!target.isEmpty() && ensureBrowser())
        m_browser->load(target);
}

QString QCefView::url() const {
    return m_browser ? cefaddress::toPublic(m_browser->url()).toString() : QString();
}

QString QCefView::title() const {
    return m_browser ? m_browser->title() : QString();
}
QIcon QCefView::favIcon() const {
    return m_browser ? m_browser->icon() : QIcon();
}

bool QCefView::executeJavascript(qint64 frameId, const QString& code, const QString&) {
    if (!m_browser || frameId != 0)
        return false;
    m_browser->runJavaScript(code, nullptr);
    return true;
}

bool QCefView::executeJavascriptWithResult(qint64 frameId, const QString& code, const QString&,
                                           const QString& context) {
    if (!m_browser || frameId != 0)
        return false;
    QPointer<QCefView> self(this);
    m_browser->runJavaScript(code, [self, context](const QVariant& result) {
        if (self)
            emit self->reportJavascriptResult(self->m_browserId, 0, context, result);
    });
    return true;
}

void QCefView::browserGoBack() {
    if (m_browser)
        m_browser->trigger(CefBrowser::Action::Back);
}
void QCefView::browserGoForward() {
    if (m_browser)
        m_browser->trigger(CefBrowser::Action::Forward);
}
void QCefView::browserReload() {
    if (m_browser)
        m_browser->trigger(CefBrowser::Action::Reload);
}
void QCefView::browserStopLoad() {
    if (m_browser)
        m_browser->trigger(CefBrowser::Action::Stop);
}
bool QCefView::browserIsLoading() const {
    return m_browser && m_browser->isLoading();
}
bool QCefView::browserCanGoBack() const {
    return m_browser && m_browser->canGoBack();
}
bool QCefView::browserCanGoForward() const {
    return m_browser && m_browser->canGoForward();
}

void QCefView::setEnableDragAndDrop(bool enable) {
    m_dragAndDrop = enable;
    if (m_browser)
        m_browser->setAcceptDrops(enable);
}

void QCefView::showDevTools() {
    if (m_browser)
        m_browser->showDevTools();
}

void QCefView::PrintToPDF(const QString& path) {
    if (!m_browser) {
        emit printToPdfResult(false, QString(), path);
        return;
    }
    m_browser->printToPdf(path);
}

void QCefView::handleBridgeCall(const QString& method, const QVariantList& arguments,
                                const QUrl& sender) {
    const QUrl page = m_browser ? cefaddress::toPublic(m_browser->url()) : QUrl();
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

void QCefView::handleEscapeLeft() {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &press);
}

void QCefView::handlePageListening() {
    m_loading = false;
}

bool QCefView::isBridgeOriginAllowed(const QUrl& url) const {
    return url.scheme() == QLatin1String("qrc");
}

bool QCefView::isBridgeCallAllowed(const QUrl& url, const QString&) const {
    return isBridgeOriginAllowed(url);
}

void QCefView::handleNewWindow(const QString& url, WindowOpenDisposition disposition) {
    QString frameName;
    QRect rect;
    QCefSetting settings = m_setting;
    bool disableJavascriptAccess = false;
    if (onNewPopup(0, url, frameName, disposition, rect, settings, disableJavascriptAccess))
        return;
    onNewBrowser(0, url, frameName, disposition, rect, settings);
}

void QCefView::handleNewDownload(const QSharedPointer<QCefDownloadItem>& item,
                                 const QString& suggestedName) {
    onNewDownloadItem(item, suggestedName);
}

void QCefView::handleDownloadUpdate(const QSharedPointer<QCefDownloadItem>& item) {
    onUpdateDownloadItem(item);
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
