/*
 * Runs one QWebEngineView and its CefPage on behalf of a QCefView. The constructor applies the
 * settings, registers the bridge on a web channel, gives the page to the widget and last connects
 * the page's signals. From then on calls go straight to the page, and its signals come back as
 * signals or handler calls of the view. Script and print results arrive later through callbacks
 * that hold no pointer to this object.
 */
#include "cefwebbrowser.h"

#include "cefaddress.h"
#include "cefbridge.h"
#include "cefedgecover.h"
#include "cefpage.h"
#include "qcefview.h"
#include "savetarget.h"

#include <QAction>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QWebChannel>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

CefWebBrowser::CefWebBrowser(QCefView* view, QWebEngineProfile* profile,
                             const QCefSetting& setting, const QColor& background,
                             const QString& bridgeName)
    : m_view(view), m_web(new QWebEngineView(view)), m_page(new CefPage(profile, view)) {
    // setPage() does not take ownership, so the page is made a child of the widget; the one
    // deleteLater() in the destructor then frees both.
    m_page->setParent(m_web);
    if (background.isValid())
        m_page->setBackgroundColor(background);
    QWebEngineSettings* s = m_page->settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, setting.javascriptEnabled());
    s->setAttribute(QWebEngineSettings::LocalStorageEnabled, setting.localStorageEnabled());
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, setting.localFileAccess());
    auto* channel = new QWebChannel(m_page);
    channel->registerObject(bridgeName, new CefBridge(view));
    // The channel lives in the program's own script world: pages see only CallBridge.
    m_page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    m_web->setPage(m_page);
    cefedgecover::cover(m_web);
    connectPage();
}

CefWebBrowser::~CefWebBrowser() {
    *m_alive = false;
    // Disconnected before Stop, because stopping a load can make the page emit signals that must
    // no longer reach the view.
    m_page->disconnect(m_view);
    m_page->triggerAction(QWebEnginePage::Stop);
    // deleteLater() waits for the event loop; hiding keeps the widget off the screen until then.
    m_web->hide();
    m_web->deleteLater(); // takes the page, its channel and the bridge with it
}

void CefWebBrowser::connectPage() {
    // The view is the context object of each connection below. Qt therefore drops them when the
    // view is destroyed, and the destructor can cut them all with one disconnect().
    QCefView* view = m_view;
    const int id = view->browserId();
    QObject::connect(m_page, &QWebEnginePage::loadStarted, view, [view, id] {
        emit view->loadStart(id, 0, true, 0);
        emit view->loadingStateChanged(id, true, view->browserCanGoBack(),
                                       view->browserCanGoForward());
    });
    QObject::connect(m_page, &QWebEnginePage::loadProgress, view, [view](int p) {
        // Percent becomes a fraction, 45 giving 0.45; it is stored before the signal, so a slot
        // that asks the view sees the new value.
        view->m_loadProgress = p / 100.0;
        emit view->loadingProgressChanged(view->m_loadProgress);
    });
    QObject::connect(m_page, &QWebEnginePage::loadFinished, view,
                     [view](bool ok) { view->onLoadFinished(ok); });
    QObject::connect(m_page, &QWebEnginePage::urlChanged, view, [view](const QUrl& u) {
        emit view->addressChanged(0, cefaddress::toPublic(u).toString());
    });
    QObject::connect(m_page, &QWebEnginePage::titleChanged, view, &QCefView::titleChanged);
    QObject::connect(m_page, &QWebEnginePage::iconChanged, view, &QCefView::faviconChanged);
    QObject::connect(m_page, &QWebEnginePage::iconUrlChanged, view, [view](const QUrl& u) {
        if (!u.isEmpty())
            emit view->faviconURLChanged(QStringList(u.toString()));
    });
    QObject::connect(m_page, &QWebEnginePage::windowCloseRequested, view,
                     [view] { view->onRequestCloseFromWeb(); });
}

QWidget* CefWebBrowser::widget() {
    return m_web;
}

void CefWebBrowser::load(const QUrl& url) {
    m_page->load(url);
}

// The address as the engine holds it, without the toPublic() conversion that addressChanged gets.
QUrl CefWebBrowser::url() const {
    return m_page->url();
}

QUrl CefWebBrowser::lastNavigation() const {
    return m_page->lastNavigation();
}

QString CefWebBrowser::title() const {
    return m_page->title();
}

QIcon CefWebBrowser::icon() const {
    return m_page->icon();
}

void CefWebBrowser::runJavaScript(const QString& code,
                                  std::function<void(const QVariant&)> done) {
    // Calling an empty std::function would throw, so without a receiver the script runs with no
    // callback.
    if (!done) {
        m_page->runJavaScript(code);
        return;
    }
    // The callback keeps its own share of the flag, so it can still read it after this object is
    // gone.
    std::shared_ptr<bool> alive = m_alive;
    m_page->runJavaScript(code, [alive, done](const QVariant& result) {
        if (*alive)
            done(result);
    });
}

void CefWebBrowser::trigger(Action action) {
    switch (action) {
    case Action::Back:
        m_page->triggerAction(QWebEnginePage::Back);
        break;
    case Action::Forward:
        m_page->triggerAction(QWebEnginePage::Forward);
        break;
    case Action::Reload:
        m_page->triggerAction(QWebEnginePage::Reload);
        break;
    case Action::Stop:
        m_page->triggerAction(QWebEnginePage::Stop);
        break;
    }
}

// The page's Stop action is enabled while a load runs, so no separate flag is kept.
bool CefWebBrowser::isLoading() const {
    return m_page->action(QWebEnginePage::Stop)->isEnabled();
}

bool CefWebBrowser::canGoBack() const {
    return m_page->history()->canGoBack();
}

bool CefWebBrowser::canGoForward() const {
    return m_page->history()->canGoForward();
}

// Set on this page's own settings, so other pages of the same profile keep theirs.
void CefWebBrowser::setLocalFileAccess(bool on) {
    m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, on);
}

void CefWebBrowser::setAcceptDrops(bool on) {
    m_web->setAcceptDrops(on);
}

void CefWebBrowser::showDevTools() {
    // Has no parent, so it opens as its own window and frees itself on close, along with the tools
    // page.
    auto* tools = new QWebEngineView;
    tools->setAttribute(Qt::WA_DeleteOnClose);
    auto* toolsPage = new QWebEnginePage(m_page->profile(), tools);
    tools->setPage(toolsPage);
    cefedgecover::cover(tools);
    m_page->setDevToolsPage(toolsPage);
    // Closes the tools window when the inspected page goes; if the user closes it first, the
    // connection goes with it.
    QObject::connect(m_page, &QObject::destroyed, tools, &QWidget::close);
    tools->resize(900, 600);
    tools->show();
}

void CefWebBrowser::printToPdf(const QString& path) {
    // The engine hands the PDF over as bytes, saved here by the one save decision: it would open
    // the path itself and write through a link planted at the name.
    const QPointer<QCefView> view = m_view;
    const auto save = [view, path](const QByteArray& pdf) {
        // An empty result or the first failing step makes ok false and skips the rest. The file is
        // saved even if the view has gone; only the signal is then left out.
        savetarget::Save file;
        const bool ok = !pdf.isEmpty() && file.open(QFile::encodeName(path).toStdString()) &&
                        file.write(pdf.constData(), size_t(pdf.size())) && file.commit(true);
        if (view)
            emit view->printToPdfResult(ok, view->url(), path);
    };
    // The margins are in points, the default unit of QPageLayout: 10 is about 3.5 mm.
    m_page->printToPdf(save, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(10, 10, 10, 10)));
}
