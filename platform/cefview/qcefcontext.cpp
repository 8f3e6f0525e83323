#include "qcefcontext.h"

#include "cefengine.h"
#include "childenv.h"

#include <QCoreApplication>
#include <QOpenGLContext>

#include <utility>

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace {
QCefContext* g_instance = nullptr;

// Runs when the program loads, before main(): Qt WebEngine needs the shared-context attribute
// before the application object exists, and the application object would make the shared
// context itself unless one is in place: a context not made yet holds the place until the
// engine starts.
void prepareAtLoad() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (!qt_gl_global_share_context())
        qt_gl_set_global_share_context(new QOpenGLContext);
}
Q_CONSTRUCTOR_FUNCTION(prepareAtLoad)

} // namespace

void QCefContext::exportChromiumArguments(const QCefConfig& config) {
    static bool exported = false;
    if (std::exchange(exported, true))
        return;
    const QStringList args = config.chromiumArguments();
    if (args.isEmpty())
        return;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const QString& a : args)
        flags += (flags.isEmpty() ? "" : " ") + a.toUtf8();
    childenv::setOwn("QTWEBENGINE_CHROMIUM_FLAGS", flags); // the engine's, not its children's
}

QCefContext::QCefContext(QCoreApplication* app, int, char**, const QCefConfig* config)
    : QObject(app) {
    Q_ASSERT(!g_instance);
    if (config)
        m_config = *config;
    exportChromiumArguments(m_config);
    if (!g_instance)
        g_instance = this;
}

QCefContext::~QCefContext() {
    if (g_instance == this)
        g_instance = nullptr;
}

QCefContext* QCefContext::instance() {
    return g_instance;
}

CefEngine* QCefContext::engine() {
    if (!m_engine)
        m_engine.reset(cefengine::make(this));
    return m_engine.get();
}

bool QCefContext::engineStarted() const {
    return m_engine && m_engine->started();
}

void QCefContext::clearCache() {
    if (CefEngine* e = engine())
        e->clearCache();
}

void QCefContext::deleteAllCookies() {
    if (CefEngine* e = engine())
        e->deleteAllCookies();
}
