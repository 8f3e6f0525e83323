/*
 * Builds page views, puts them in tabs and turns their reports into tab bar changes and signals
 * for the window. createBackgroundTab makes each view and setupView connects it. Title, address
 * and load state pass on only while their tab is current, so handleCurrentChanged reads them from
 * the view again after a switch. Closing takes two steps: closeTab stops the load and returns, and
 * a timer removes the tab once the page is idle. Icons go through the shared FavIconManager and
 * may arrive long after a page named them.
 */
#include "web/browser/tabwidget.h"

#include "foundation/widgets/themehelper.h"
#include "web/browser/faviconmanager.h"
#include "web/qcefviewimpl.h"
#include "web/webresources.h"

#include <QDebug>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTimer>

namespace {
TabWidget::ViewFactory& viewFactory() {
    static TabWidget::ViewFactory factory;
    return factory;
}

// Dynamic property on a page view holding the icon address it named last; onFaviconReady finds the
// tab by it.
const char kFaviconProperty[] = "favicon";
const char kReloadCall[] = "zekRquestCurPageReload";
const char kSignInTitle[] = "中国Mirelo-登录";
} // namespace

void TabWidget::setViewFactory(ViewFactory factory) {
    viewFactory() = std::move(factory);
}

TabWidget::TabWidget(QWidget* parent) : QTabWidget(parent) {
    FavIconManager::instance();
    QTabBar* bar = tabBar();
    bar->setTabsClosable(true);
    // When the current tab is removed, the one selected before it becomes current, not simply a
    // neighbour.
    bar->setSelectionBehaviorOnRemove(QTabBar::SelectPreviousTab);
    bar->setMovable(true);
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QTabBar::customContextMenuRequested, this,
            &TabWidget::handleContextMenuRequested);
    connect(bar, &QTabBar::tabCloseRequested, this, &TabWidget::closeTab);
    setDocumentMode(true);
    setElideMode(Qt::ElideRight);
    connect(this, &QTabWidget::currentChanged, this, &TabWidget::handleCurrentChanged);
}

// Works on a copy of the caller's settings, so the size and profile changes stay local. The
// profile flag is only ever switched on here: with m_offTheRecord false, whatever the caller set
// stands.
QCefView* TabWidget::createBackgroundTab(const QString& url, const QCefSetting* setting,
                                         QWidget* parent) {
    QCefSetting settings = setting ? *setting : QCefSetting();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        settings.setInitialSize(screen->size());
    if (m_offTheRecord)
        settings.setOffTheRecord(true);
    // Without a factory, or with an empty one, the real page view is built.
    QCefViewImpl* view =
        viewFactory() ? viewFactory()(m_window, url, &settings, parent)
                      : new QCefViewImpl(m_window, url, &settings, parent, Qt::WindowFlags(),
                                         false, true);
    view->setEnableDragAndDrop(true);
    setupView(view);
    // QTabWidget makes the first page added to an empty widget current by itself, so
    // handleCurrentChanged already runs inside this call, before the tab has its icon.
    const int index = addTab(view, tr("(Untitled)"));
    setTabIcon(index, view->favIcon());
    connect(view, &QCefViewImpl::openDragInFileInWeb, this, &TabWidget::openDragInFileInWeb);
    return view;
}

QCefView* TabWidget::createTabWithSetting(const QString& url, const QCefSetting* setting,
                                          QWidget* parent) {
    QCefView* view = createBackgroundTab(url, setting, parent);
    setCurrentWidget(view);
    return view;
}

QCefView* TabWidget::createTab() {
    QCefView* view = createBackgroundTab(QString(), nullptr, m_window);
    setCurrentWidget(view);
    return view;
}

// Does nothing without a current page. The address is announced at once, ahead of the view's own
// queued addressChanged.
void TabWidget::setUrl(const QString& url) {
    QCefView* view = currentWebView();
    if (!view)
        return;
    view->navigateToUrl(url);
    view->setFocus(Qt::OtherFocusReason);
    emit urlChanged(url);
}

void TabWidget::triggerWebPageAction(int action) {
    QCefView* view = currentWebView();
    if (!view)
        return;
    switch (action) {
    case Back:
        view->browserGoBack();
        break;
    case Forward:
        view->browserGoForward();
        break;
    case Stop:
        view->browserStopLoad();
        break;
    case Reload:
        view->browserReload();
        break;
    default:
        break;
    }
    // The page gets the focus back after an action, even after an unknown one that did nothing
    // else.
    view->setFocus(Qt::OtherFocusReason);
}

QCefView* TabWidget::currentWebView() const {
    return qobject_cast<QCefView*>(currentWidget());
}

void TabWidget::setupView(QCefViewImpl* view) {
    const auto queued = Qt::QueuedConnection;
    connect(
        view, &QCefView::titleChanged, this,
        [this, view](const QString& title) {
            // The report was queued, so the tab may have been removed since; indexOf then gives -1
            // and the report is dropped. The index is looked up now because tabs can be dragged to
            // other places.
            const int index = indexOf(view);
            if (index < 0)
                return;
            setTabText(index, title);
            setTabToolTip(index, title);
            if (isCurrent(view))
                emit titleChanged(title);
        },
        queued);
    connect(
        view, &QCefView::addressChanged, this,
        [this, view](qint64, const QString& url) {
            const int index = indexOf(view);
            if (index < 0)
                return;
            // Stored with the tab, so it moves along with it; handleCurrentChanged falls back on
            // it while the view reports no address.
            tabBar()->setTabData(index, url);
            if (isCurrent(view))
                emit urlChanged(url);
        },
        queued);
    // Any tab's progress reaches the window, as the window's progress line expects.
    connect(
        view, &QCefView::loadingProgressChanged, this,
        [this](double progress) { emit loadProgress(int(progress * 100)); }, queued);
    // A background tab's state is dropped here; handleCurrentChanged asks the view for it when
    // that tab is selected.
    connect(
        view, &QCefView::loadingStateChanged, this,
        [this, view](int, bool isLoading, bool canGoBack, bool canGoForward) {
            if (isCurrent(view))
                emitActions(canGoBack, canGoForward, isLoading);
        },
        queued);
    connect(
        view, &QCefView::loadError, this,
        [this, view](int, qint64 frameId, bool isMainFrame, int errorCode, const QString&,
                     const QString&) {
            // A link that turned out to be a download leaves its page as it was.
            if (isMainFrame && errorCode != QCefView::kErrorAborted && isCurrent(view))
                showOfflineNotice(view, frameId);
        },
        queued);
    // The retry button in the offline notice makes this call; other method names are ignored.
    connect(
        view, &QCefView::invokeMethod, this,
        [this](int, qint64, const QString& method, const QVariantList&) {
            if (method != QLatin1String(kReloadCall))
                return;
            if (QCefView* current = currentWebView())
                current->browserReload();
        },
        queued);
    connect(
        view, &QCefViewImpl::onDownLoadFinish, this, [this, view] { checkDownloadEnd(view); },
        queued);
    connect(
        view, &QCefViewImpl::onDownLoadCancel, this, [this, view] { checkDownloadEnd(view); },
        queued);
    connect(
        view, &QCefView::faviconURLChanged, this,
        [this, view](const QStringList& urls) { onFaviconUrls(view, urls); }, queued);
    // This runs for every new tab, but the manager is shared. Without UniqueConnection, three tabs
    // would make onFaviconReady run three times for each icon.
    connect(FavIconManager::instance(), &FavIconManager::faviconReady, this,
            &TabWidget::onFaviconReady,
            Qt::ConnectionType(Qt::UniqueConnection | Qt::QueuedConnection));
}

// The theme is read at the moment of failure, and the script runs in the frame that failed. An
// empty script leaves the page alone.
void TabWidget::showOfflineNotice(QCefView* view, qint64 frameId) {
    const QString script = offlineNoticeScript(ThemeHelper::isDarkTheme());
    if (!script.isEmpty())
        view->executeJavascript(frameId, script, view->url());
}

void TabWidget::checkDownloadEnd(QCefView* view) {
    const int index = indexOf(view);
    if (index < 0)
        return;
    // Asks the view, not the tab bar: a tab's text starts as "(Untitled)" and would not count as
    // empty. A view with no address and no title is closed, as is one titled exactly kSignInTitle;
    // a page at /page.html with another title stays.
    const QString title = view->title();
    if ((view->url().isEmpty() && title.isEmpty()) || title == QString::fromUtf8(kSignInTitle))
        closeTab(index);
}

void TabWidget::onFaviconUrls(QCefView* view, const QStringList& urls) {
    if (urls.isEmpty())
        return;
    view->setProperty(kFaviconProperty, urls.first());
    const QIcon icon = FavIconManager::instance()->getIcon(urls.first());
    const int index = indexOf(view);
    // Null means the icon is not cached yet or its fetch failed; the tab keeps the icon it has.
    if (icon.isNull() || index < 0)
        return;
    setTabIcon(index, icon);
    emit favIconChanged(icon);
}

void TabWidget::onFaviconReady(const QString& url, const QIcon& icon) {
    for (int i = 0; i < count(); ++i) {
        QWidget* page = widget(i);
        if (page && page->property(kFaviconProperty).toString() == url) {
            setTabIcon(i, icon);
            emit favIconChanged(icon);
            return;
        }
    }
}

// Returns before the tab is gone. The timer checks every 50 ms: if the page stops loading after
// 120 ms, the checks at 50 and 100 ms wait and the one at 150 ms closes it.
void TabWidget::closeTab(int index) {
    auto* view = qobject_cast<QCefView*>(widget(index));
    if (!view)
        return;
    // Cuts the view's signals to all receivers for the time of the wait; reports already queued
    // can still arrive.
    QObject::disconnect(view, nullptr, nullptr, nullptr);
    if (view->browserIsLoading())
        view->browserStopLoad();
    auto* timer = new QTimer(this);
    // Turns null if the view is deleted during the wait; the timer then only cleans itself up.
    QPointer<QCefView> guarded(view);
    connect(timer, &QTimer::timeout, this, [this, timer, guarded] {
        if (guarded && guarded->browserIsLoading()) {
            qDebug() << "Still loading...";
            return;
        }
        timer->stop();
        timer->deleteLater();
        if (!guarded)
            return;
        QCefView* closing = guarded.data();
        closing->close();
        closing->deleteLater();
        // The view is still alive here, since deleteLater waits for the event loop; receivers must
        // not keep the pointer beyond that.
        emit cefWebViewIsClose(closing);
        // The tab that holds the view now: tabs may have moved while the close waited.
        const int at = indexOf(closing);
        // removeTab does not delete the page, hence the deleteLater above.
        if (at >= 0)
            removeTab(at);
        // Checked after the removal, so handleCurrentChanged(-1) has already blanked the window's
        // state when allTabIsClosed goes out.
        if (count() == 0)
            emit allTabIsClosed();
    });
    timer->start(50);
}

// Stop and Reload are always opposite: loading true enables Stop and disables Reload.
void TabWidget::emitActions(bool back, bool forward, bool loading) {
    emit webActionEnabledChanged(Back, back);
    emit webActionEnabledChanged(Forward, forward);
    emit webActionEnabledChanged(Stop, loading);
    emit webActionEnabledChanged(Reload, !loading);
}

// Index -1 means no tab is left, and listeners get empty values. Otherwise the new tab's whole
// state is sent again.
void TabWidget::handleCurrentChanged(int index) {
    if (index == -1) {
        emit titleChanged(QString());
        emit urlChanged(QString());
        emit loadProgress(0);
        emit favIconChanged(QIcon());
        emitActions(false, false, false);
        return;
    }
    auto* view = qobject_cast<QCefView*>(widget(index));
    if (!view)
        return;
    // A tab without an address does not take the focus.
    if (!view->url().isEmpty())
        view->setFocus(Qt::OtherFocusReason);
    emit titleChanged(view->title());
    // The view counts from 0 to 1 and listeners expect percent: 0.5 becomes 50.
    emit loadProgress(int(view->loadingProgress() * 100));
    const QString url = view->url();
    emit urlChanged(url.isEmpty() ? tabBar()->tabData(index).toString() : url);
    const QIcon icon = view->favIcon();
    // While the view has no icon of its own, the one already set on the tab is used.
    emit favIconChanged(icon.isNull() ? tabIcon(index) : icon);
    emitActions(view->browserCanGoBack(), view->browserCanGoForward(), view->browserIsLoading());
}

void TabWidget::handleContextMenuRequested(const QPoint&) {}
