#include "web/qcefviewimpl.h"

#include "foundation/dialogs/dialogseam.h"
#include "foundation/dialogs/linkpolicy.h"
#include "foundation/files/fileidentity.h"
#include "foundation/files/safepaths.h"
#include "foundation/services/servicehosts.h"
#include "web/browser/browsermanager.h"
#include "web/browser/browserwindow.h"
#include "web/browser/tabwidget.h"
#include "web/downloads/downloadmanagerwidget.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMetaMethod>
#include <QMimeData>
#include <QDebug>
#include <QTimer>
#include <QUrl>
#include <qcefdownloaditem.h>
#include <utility>

namespace {
std::function<bool(const QString&)>& supportedFileTest() {
    static std::function<bool(const QString&)> test;
    return test;
}

std::function<void(const QString&)>& documentOpener() {
    static std::function<void(const QString&)> open;
    return open;
}

std::function<void(const QList<QUrl>&, QWidget*)>& dropOpener() {
    static std::function<void(const QList<QUrl>&, QWidget*)> open;
    return open;
}

// The files last dragged onto one of the program's widgets that takes drops (seen as the drag
// enters: Qt hands the drop itself only to the widget that took the entry). The web engine turns
// a file dropped on a page into a request for the first file alone (a new window, which is also
// what a link with a target asks for, or in a book a link that leaves): only a file just dragged
// in is told apart as part of a drop; a link to a local file keeps the rules of links.
class DropWatch : public QObject {
public:
    static DropWatch* instance() {
        static QPointer<DropWatch> watch;
        if (!watch && qApp) {
            watch = new DropWatch(qApp);
            qApp->installEventFilter(watch);
        }
        return watch;
    }
    // Every file of the drop url was just part of, once: the engine asks for the first file of
    // a drop alone. Empty when url was not just dropped.
    QList<QUrl> takeDrop(const QString& url) {
        const QString path = QUrl(url).toLocalFile();
        if (!m_clock.isValid() || m_clock.elapsed() > kDropMs)
            return {};
        for (const QUrl& dropped : m_urls)
            if (dropped.isLocalFile() && dropped.toLocalFile() == path) {
                m_clock.invalidate();
                return std::exchange(m_urls, {});
            }
        return {};
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::Drop) {
            // From another program the drop itself may read no addresses any more (the X11
            // transfer is over): what the entry carried stands.
            const QMimeData* data = static_cast<QDropEvent*>(event)->mimeData();
            const QList<QUrl> urls = data ? data->urls() : QList<QUrl>();
            if (!urls.isEmpty()) {
                m_urls = urls;
                m_clock.start();
            }
        }
        return false;
    }

private:
    using QObject::QObject;
    // Far above the engine's turn from the drop to its request, on any machine.
    static constexpr qint64 kDropMs = 30000;
    QList<QUrl> m_urls;
    QElapsedTimer m_clock;
};
} // namespace

QCefViewImpl::QCefViewImpl(QWidget* tabHost, const QString& url, const QCefSetting* setting,
                           QWidget* parent, Qt::WindowFlags f, bool openNewAsSignal,
                           bool allowExternalLinks)
    : QCefView(url, setting, parent, f), m_tabHost(tabHost), m_openNewAsSignal(openNewAsSignal),
      m_allowExternalLinks(allowExternalLinks) {
    DropWatch::instance();
    installDevToolsKey();
}

QCefViewImpl::QCefViewImpl(QWidget* tabHost, QWidget* parent, Qt::WindowFlags f,
                           bool openNewAsSignal, bool allowExternalLinks)
    : QCefView(parent, f), m_tabHost(tabHost), m_openNewAsSignal(openNewAsSignal),
      m_allowExternalLinks(allowExternalLinks) {
    DropWatch::instance();
    installDevToolsKey();
}

void QCefViewImpl::setSupportedFileTest(std::function<bool(const QString&)> test) {
    supportedFileTest() = std::move(test);
}

void QCefViewImpl::setDocumentOpener(std::function<void(const QString&)> open) {
    documentOpener() = std::move(open);
}

void QCefViewImpl::setDropOpener(std::function<void(const QList<QUrl>&, QWidget*)> open) {
    dropOpener() = std::move(open);
}

void QCefViewImpl::openDocument(const QString& path) {
    if (documentOpener())
        documentOpener()(path);
}

// F3 anywhere in the view; the page's own widget has the keyboard focus, not this one.
void QCefViewImpl::installDevToolsKey() {
    auto* devTools = new QAction(this);
    devTools->setShortcut(Qt::Key_F3);
    devTools->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(devTools, &QAction::triggered, this, &QCefView::showDevTools);
    addAction(devTools);
}

bool QCefViewImpl::onBeforeNavigate(const QString& url) {
    const QString host = QUrl(url).host(QUrl::FullyDecoded);
    const bool web =
        url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://"));
    if (!m_allowExternalLinks && web && !isLoopbackHost(host))
        return true;
    if (takeOverLocalFile(url))
        return true;
    return url == QLatin1String("about:blank");
}

// A file just dropped onto the page, which the engine turns into a navigation, a new window or
// (in a book) a link that leaves: the whole drop goes to the program, from the event loop (the
// opening may ask the user, and the engine is in the middle of its navigation here). Every
// document of it opens and the user hears of any other file; nothing shows the files in a page
// or hands them to the desktop.
bool QCefViewImpl::takeDrop(const QString& url) {
    if (!dropOpener() || !url.startsWith(QLatin1String("file:///")) || !DropWatch::instance())
        return false;
    const QList<QUrl> urls = DropWatch::instance()->takeDrop(url);
    if (urls.isEmpty())
        return false;
    QPointer<QCefViewImpl> self(this);
    QTimer::singleShot(0, this, [self, urls] {
        if (self && dropOpener())
            dropOpener()(urls, self->window());
    });
    return true;
}

// A document goes to the program, from the event loop: the opening may ask the user, and the
// web engine is in the middle of its navigation here.
bool QCefViewImpl::takeOverLocalFile(const QString& url) {
    if (!url.startsWith(QLatin1String("file:///")))
        return false;
    if (takeDrop(url))
        return true;
    QPointer<QCefViewImpl> self(this);
    if (supportedFileTest() && supportedFileTest()(url)) {
        // The local path as the system names it ("/home/…" keeps its leading slash).
        const QString path = QUrl(url).toLocalFile();
        QTimer::singleShot(0, this, [self, path] {
            if (!self)
                return;
            // The view's owner opens it where it takes dropped documents; else the program does.
            if (self->isSignalConnected(QMetaMethod::fromSignal(&QCefViewImpl::openDragInFileInWeb)))
                emit self->openDragInFileInWeb(path);
            else
                openDocument(path);
        });
        return true;
    }
    return false;
}

QCefView* QCefViewImpl::onNewBrowser(qint64 sourceFrameId, const QString& url, const QString& name,
                                     WindowOpenDisposition disposition, QRect& rect,
                                     QCefSetting& settings) {
    if (m_openNewAsSignal) {
        // The receiver hands the address to the desktop: the same rule as any link that
        // leaves the program (a login page of a third party may open anything).
        if (linkpolicy::decide(QUrl(url, QUrl::StrictMode)) == linkpolicy::Decision::Open) {
            emit ownOperNewInstanceOpen(url);
        } else {
            QPointer<QCefViewImpl> self(this);
            QTimer::singleShot(0, this, [self, url] {
                if (self)
                    linkpolicy::openLink(
                        url, self,
                        [self](const QUrl& u) {
                            emit self->ownOperNewInstanceOpen(u.toString());
                            return true;
                        },
                        linkpolicy::Source::WebPage);
            });
        }
        return nullptr;
    }
    if (auto* window = qobject_cast<BrowserWindow*>(m_tabHost.data()))
        return window->tabWidget()->createTabWithSetting(url, &settings, this);
    return QCefView::onNewBrowser(sourceFrameId, url, name, disposition, rect, settings);
}

void QCefViewImpl::onExternalSchemeLink(const QString& url) {
    linkpolicy::openLink(url, this, {}, linkpolicy::Source::WebPage);
}

void QCefViewImpl::onLeavingLink(const QString& url) {
    if (takeDrop(url))
        return;
    linkpolicy::askAndOpenLink(url, this, {}, linkpolicy::Source::Book);
}

bool QCefViewImpl::onNewPopup(qint64, const QString& targetUrl, QString&, WindowOpenDisposition,
                              QRect&, QCefSetting&, bool&) {
    qDebug() << "onNewPopup" << targetUrl;
    // Before any window is made, whoever would make it (a tab, the desktop, a window of its own).
    return takeOverLocalFile(targetUrl);
}

// A browser tab asks where to save and hands the download to the browser's panel. The browser
// decides while this hook runs, so the save dialog is asked here. A view outside the browser has
// no panel: its downloads are declined instead of asking for a name that nothing would use.
void QCefViewImpl::onNewDownloadItem(const QSharedPointer<QCefDownloadItem>& item,
                                     const QString&) {
    auto* window = qobject_cast<BrowserWindow*>(m_tabHost.data());
    if (!window || !window->browser()) {
        emit onDownLoadCancel();
        return;
    }
    const QString start = item->fullPath().isEmpty() ? item->suggestedFileName()
                                                     : item->fullPath();
    auto* parent = qobject_cast<QMainWindow*>(
        qvariant_cast<QObject*>(QCoreApplication::instance()->property("mainWindow")));
    const QString file = DialogSeam::getSaveFileName(parent, tr("另存为"), start,
                                                     getFileFilterForMime(item->mimeType()));
    if (file.isEmpty()) {
        emit onDownLoadCancel();
        return;
    }
    window->browser()->downloadManagerWidget()->downloadRequested(item, file);
}

void QCefViewImpl::onUpdateDownloadItem(const QSharedPointer<QCefDownloadItem>& item) {
    qDebug() << "download" << item->isInProgress() << item->isStarted() << item->isComplete()
             << item->isCanceled();
    // A finished download is not in progress either; it must not read as cancelled.
    if (!item->isInProgress() && item->isStarted() && !item->isComplete())
        emit onDownLoadCancel();
    else if (item->isComplete() || item->isCanceled())
        emit onDownLoadFinish();
    else if (item->isStarted())
        emit onDownLoadStart();
}

// Built-in pages and the maker's configured hosts; a view kept to the local machine (the EPUB
// reader) also hears its own local pages. A browser tab hears every page: the tab widget acts on the reload call alone and the
// downloads panel only on its own built-in page.
bool QCefViewImpl::isBridgeOriginAllowed(const QUrl& url) const {
    if (!m_bridgePage.isEmpty() &&
        url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) != QUrl(m_bridgePage))
        return false;
    if (!m_bridgeOrigin.isEmpty())
        return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                            QUrl::RemoveUserInfo)
                   .toString(QUrl::StripTrailingSlash) == m_bridgeOrigin &&
               url.userInfo().isEmpty();
    if (m_tabHost)
        return true;
    if (isTrustedServiceUrl(url))
        return true;
    return !m_allowExternalLinks && url.scheme() == QLatin1String("http") &&
           isLoopbackHost(url.host());
}

void QCefViewImpl::setLocalBridgePages(const QString& folder, const QStringList& methods) {
    m_localBridgeFolder = folder;
    m_localBridgeMethods = methods;
    // Pages that hear the bridge read no other local file (the job's folder holds every
    // document's translation).
    setLocalFileAccess(false);
}

bool QCefViewImpl::isBridgeCallAllowed(const QUrl& url, const QString& method) const {
    if (!m_localBridgeFolder.isEmpty() && url.isLocalFile())
        return m_localBridgeMethods.contains(method) &&
               isPathInsideFolder(url.toLocalFile(), m_localBridgeFolder);
    return isBridgeOriginAllowed(url);
}
