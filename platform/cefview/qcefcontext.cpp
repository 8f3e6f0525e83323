#include "qcefcontext.h"

#include "cefaddress.h"
#include "cefrequestinterceptor.h"
#include "cefschemehandler.h"
#include "qcefview.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QOpenGLContext>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadItem>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlScheme>

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace {
QCefContext* g_instance = nullptr;

// Runs when the library loads, before main(): Qt WebEngine accepts scheme registrations and the
// shared-context attribute only before the application object exists.
void registerAtLoad() {
    QWebEngineUrlScheme scheme(cefaddress::kInternalScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Local: remote pages can neither frame nor open built-in pages. CORS-enabled: built-in pages
    // may XMLHttpRequest their own resources.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                    QWebEngineUrlScheme::LocalAccessAllowed | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Qt WebEngine makes the shared context when the application object is built unless one is
    // in place: a context not made yet holds the place until the engine starts (startGraphics).
    if (!qt_gl_global_share_context())
        qt_gl_set_global_share_context(new QOpenGLContext);
}
Q_CONSTRUCTOR_FUNCTION(registerAtLoad)

// Makes the shared OpenGL context the engine's views share with, as Qt WebEngine would at start.
void startGraphics() {
    QOpenGLContext* shared = qt_gl_global_share_context();
    if (!shared || shared->isValid() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    shared->setFormat(QSurfaceFormat::defaultFormat());
    if (!shared->screen())
        shared->setScreen(QGuiApplication::primaryScreen());
    shared->create();
    // Released with the application, as Qt WebEngine releases the one it makes.
    qAddPostRoutine([] {
        QOpenGLContext* made = qt_gl_global_share_context();
        qt_gl_set_global_share_context(nullptr);
        delete made;
    });
}

QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

void appendChromiumFlags(const QStringList& args) {
    if (args.isEmpty())
        return;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const QString& a : args)
        flags += (flags.isEmpty() ? "" : " ") + a.toUtf8();
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}
} // namespace

QCefContext::QCefContext(QCoreApplication* app, int, char**, const QCefConfig* config)
    : QObject(app) {
    Q_ASSERT(!g_instance);
    if (config)
        m_config = *config;
    appendChromiumFlags(m_config.chromiumArguments());
    m_schemeHandler = new CefSchemeHandler(this);
    m_interceptor = new CefRequestInterceptor(this);
    if (!g_instance)
        g_instance = this;
}

QWebEngineProfile* QCefContext::profile() {
    if (m_profile)
        return m_profile;
    startGraphics();
    if (m_config.cachePath().isEmpty()) {
        m_profile = new QWebEngineProfile(this);
    } else {
        m_profile = new QWebEngineProfile(QStringLiteral("palimo"), this);
        m_profile->setCachePath(m_config.cachePath());
        m_profile->setPersistentStoragePath(m_config.cachePath());
        m_profile->setPersistentCookiesPolicy(m_config.persistSessionCookies()
                                                  ? QWebEngineProfile::ForcePersistentCookies
                                                  : QWebEngineProfile::AllowPersistentCookies);
    }
    setUpProfile(m_profile);
    return m_profile;
}

QCefContext::~QCefContext() {
    if (g_instance == this)
        g_instance = nullptr;
}

QCefContext* QCefContext::instance() {
    return g_instance;
}

QWebEngineProfile* QCefContext::offTheRecordProfile() {
    if (profile()->isOffTheRecord())
        return m_profile;
    if (!m_offTheRecord) {
        m_offTheRecord = new QWebEngineProfile(this); // no storage name: off the record
        setUpProfile(m_offTheRecord);
    }
    return m_offTheRecord;
}

void QCefContext::setUpProfile(QWebEngineProfile* profile) {
    if (!m_config.userAgent().isEmpty())
        profile->setHttpUserAgent(m_config.userAgent());
    const QString languages =
        m_config.acceptLanguageList().isEmpty() ? m_config.locale() : m_config.acceptLanguageList();
    if (!languages.isEmpty())
        profile->setHttpAcceptLanguage(languages);
    profile->installUrlSchemeHandler(cefaddress::kInternalScheme, m_schemeHandler);
    profile->setUrlRequestInterceptor(m_interceptor);
    installBridgeScript(profile);
    connect(profile, &QWebEngineProfile::downloadRequested, this,
            &QCefContext::onDownloadRequested);
}

void QCefContext::clearCache() {
    profile()->clearHttpCache();
}

void QCefContext::deleteAllCookies() {
    profile(); // cookies of earlier runs are on disk
    for (QWebEngineProfile* profile : {m_profile, m_offTheRecord})
        if (profile)
            profile->cookieStore()->deleteAllCookies();
}

// The page object: the page's half in the main world of every main frame, and qwebchannel.js
// with our adapter in the program's own world, where the channel lives (QCefView connects it
// there), out of the page's reach. Which pages the program answers is decided per call by the
// view (QCefView::isBridgeOriginAllowed), on the address of the document that made the call.
void QCefContext::installBridgeScript(QWebEngineProfile* profile) {
    const QByteArray name =
        QJsonDocument(QJsonArray{m_config.bridgeObjectName()}).toJson(QJsonDocument::Compact);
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

void QCefContext::onDownloadRequested(QWebEngineDownloadItem* item) {
    auto* view = QCefView::viewOfPage(item->page());
    if (view)
        view->handleDownloadRequest(item);
    // Not accepted by the view: Qt WebEngine cancels the download when this slot returns.
}
