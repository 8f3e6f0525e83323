#include "cefwebengine.h"

#include "cefaddress.h"
#include "cefpage.h"
#include "cefrequestinterceptor.h"
#include "cefschemehandler.h"
#include "cefwebbrowser.h"
#include "cefwebdownload.h"
#include "qcefcontext.h"
#include "qcefview.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickWindow>
#include <QSharedPointer>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadItem>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlScheme>

namespace {
// Once per process, before the first profile: Qt WebEngine takes scheme registrations until
// its context starts.
void registerInternalScheme() {
    static const bool registered = [] {
        QWebEngineUrlScheme scheme(cefaddress::kInternalScheme);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        // Local: remote pages can neither frame nor open built-in pages. CORS-enabled: built-in
        // pages may XMLHttpRequest their own resources.
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                        QWebEngineUrlScheme::LocalAccessAllowed |
                        QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(scheme);
        return true;
    }();
    Q_UNUSED(registered);
}

// The views draw through Qt Quick's software renderer, chosen before the first one: the engine
// composites its pages without the GPU (disable-gpu-compositing), and so a window that holds a
// view needs no OpenGL surface and the program no OpenGL driver. The reader's windows are plain
// raster windows (Qt::AA_ForceRasterWidgets), which could not show a view drawn through OpenGL.
void useSoftwareScene() {
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
}

QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}
} // namespace

extern "C" Q_DECL_EXPORT CefEngine* cefview_engine_make(QCefContext* context) {
    return new CefWebEngine(context);
}

CefWebEngine::CefWebEngine(QCefContext* context)
    : m_context(context), m_schemeHandler(new CefSchemeHandler(context)),
      m_interceptor(new CefRequestInterceptor(context)) {
    useSoftwareScene();
    registerInternalScheme();
}

CefBrowser* CefWebEngine::makeBrowser(QCefView* view, const QCefSetting& setting) {
    const QColor background = setting.backgroundColor().isValid()
                                  ? setting.backgroundColor()
                                  : m_context->cefConfig()->backgroundColor();
    return new CefWebBrowser(view, setting.offTheRecord() ? offTheRecordProfile() : profile(),
                             setting, background, m_context->cefConfig()->bridgeObjectName());
}

QWebEngineProfile* CefWebEngine::profile() {
    if (m_profile)
        return m_profile;
    const QCefConfig& config = *m_context->cefConfig();
    if (config.cachePath().isEmpty()) {
        m_profile = new QWebEngineProfile(m_context);
    } else {
        m_profile = new QWebEngineProfile(QStringLiteral("palimo"), m_context);
        m_profile->setCachePath(config.cachePath());
        m_profile->setPersistentStoragePath(config.cachePath());
        m_profile->setPersistentCookiesPolicy(config.persistSessionCookies()
                                                  ? QWebEngineProfile::ForcePersistentCookies
                                                  : QWebEngineProfile::AllowPersistentCookies);
    }
    setUpProfile(m_profile);
    return m_profile;
}

QWebEngineProfile* CefWebEngine::offTheRecordProfile() {
    if (profile()->isOffTheRecord())
        return m_profile;
    if (!m_offTheRecord) {
        m_offTheRecord = new QWebEngineProfile(m_context); // no storage name: off the record
        setUpProfile(m_offTheRecord);
    }
    return m_offTheRecord;
}

void CefWebEngine::setUpProfile(QWebEngineProfile* profile) {
    const QCefConfig& config = *m_context->cefConfig();
    if (!config.userAgent().isEmpty())
        profile->setHttpUserAgent(config.userAgent());
    const QString languages =
        config.acceptLanguageList().isEmpty() ? config.locale() : config.acceptLanguageList();
    if (!languages.isEmpty())
        profile->setHttpAcceptLanguage(languages);
    profile->installUrlSchemeHandler(cefaddress::kInternalScheme, m_schemeHandler);
    profile->setUrlRequestInterceptor(m_interceptor);
    installBridgeScript(profile);
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, m_context,
                     [this](QWebEngineDownloadItem* item) { onDownloadRequested(item); });
}

void CefWebEngine::clearCache() {
    profile()->clearHttpCache();
}

void CefWebEngine::deleteAllCookies() {
    profile(); // cookies of earlier runs are on disk
    for (QWebEngineProfile* profile : {m_profile, m_offTheRecord})
        if (profile)
            profile->cookieStore()->deleteAllCookies();
}

// The page object: the page's half in the main world of every main frame, and qwebchannel.js
// with our adapter in the program's own world, where the channel lives (CefWebBrowser connects
// it there), out of the page's reach. Which pages the program answers is decided per call by the
// view (QCefView::isBridgeOriginAllowed), on the address of the document that made the call.
void CefWebEngine::installBridgeScript(QWebEngineProfile* profile) {
    const QByteArray name =
        QJsonDocument(QJsonArray{m_context->cefConfig()->bridgeObjectName()})
            .toJson(QJsonDocument::Compact);
    const QString quotedName = QString::fromUtf8(name.mid(1, name.size() - 2));
    const QString channel = readText(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QString adapter = readText(QStringLiteral(":/cefview/cefbridge.js"));
    adapter.replace(QStringLiteral("__BRIDGE_NAME__"), quotedName);
    QString pageHalf = readText(QStringLiteral(":/cefview/cefbridgepage.js"));
    pageHalf.replace(QStringLiteral("__BRIDGE_NAME__"), quotedName);

    QWebEngineScript script;
    script.setName(QStringLiteral("cefview-bridge"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(channel + QLatin1Char('\n') + adapter);
    profile->scripts()->insert(script);

    QWebEngineScript page;
    page.setName(QStringLiteral("cefview-bridge-page"));
    page.setInjectionPoint(QWebEngineScript::DocumentCreation);
    page.setWorldId(QWebEngineScript::MainWorld);
    page.setRunsOnSubFrames(false);
    page.setSourceCode(pageHalf);
    profile->scripts()->insert(page);
}

// Not accepted by the view's hook, Qt WebEngine cancels the download when this returns.
void CefWebEngine::onDownloadRequested(QWebEngineDownloadItem* item) {
    QCefView* view = CefPage::viewOf(item->page());
    if (!view)
        return;
    auto shared = QSharedPointer<CefWebDownload>::create(
        item, m_context->cefConfig()->downloadStagingFolder());
    view->handleNewDownload(shared, item->downloadFileName());
    if (item->state() == QWebEngineDownloadItem::DownloadRequested)
        return; // declined
    // Put in place by the download object itself, also when the view that asked has gone;
    // connected first, so the view hears of a finished download once it is in place.
    QObject::connect(item, &QWebEngineDownloadItem::stateChanged, item,
                     [shared] { shared->settle(); });
    QPointer<QCefView> watcher(view);
    auto update = [watcher, shared] {
        if (watcher)
            watcher->handleDownloadUpdate(shared);
    };
    QObject::connect(item, &QWebEngineDownloadItem::stateChanged, view, update);
    QObject::connect(item, &QWebEngineDownloadItem::downloadProgress, view, update);
}
