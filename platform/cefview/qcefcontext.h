// QCefContext: the process-wide browser runtime. Create exactly one, after the QApplication and
// before the first QCefView, and keep it until the last view is gone (the program makes it a
// child of the application). It owns the browser profile with its scheme handler, request
// redirection and page bridge script, and it hands downloads to the view that asked for them.
//
// Load-time set-up: loading this library registers the internal scheme (cefaddress.h) and sets
// Qt::AA_ShareOpenGLContexts, both of which Qt WebEngine needs before the QApplication exists.
// It also reserves the shared OpenGL context without making it, so that the application object
// does not build one at start.
//
// The web engine (its processes and that OpenGL context) starts with the first profile(), which
// the first view that loads a page asks for; until then the program runs without it.
//
// Chromium switches: the configuration's accepted switches are appended to
// QTWEBENGINE_CHROMIUM_FLAGS before the engine starts; switches already in the environment stay.
// Certificate errors always fail the load; there is no remote-debugging port.
#pragma once

#include "qcefconfig.h"

#include <QObject>

class QCoreApplication;
class QWebEngineProfile;
class QWebEngineDownloadItem;
class CefSchemeHandler;
class CefRequestInterceptor;

class QCefContext : public QObject {
    Q_OBJECT
public:
    // argc and argv are not read (Qt WebEngine takes its arguments from the application);
    // config is copied. A second context while one lives is a programming error (asserted; the
    // first one stays the instance).
    QCefContext(QCoreApplication* app, int argc, char** argv, const QCefConfig* config);
    ~QCefContext() override;

    // The live context, or null.
    static QCefContext* instance();

    const QCefConfig* cefConfig() const { return &m_config; }
    // The profile every view uses; owned by the context. The first call starts the engine.
    QWebEngineProfile* profile();
    // Whether the engine has started (a profile exists).
    bool engineStarted() const { return m_profile != nullptr; }
    // A profile that keeps no cache, cookies or storage on disk, with the same built-in pages,
    // request redirection, page bridge and download hand-off; made on first use, owned here.
    QWebEngineProfile* offTheRecordProfile();
    // Empties the HTTP cache through the browser's own API (starting the engine, since the
    // cache on disk may be from an earlier run); the profile stays usable.
    void clearCache();
    // Removes every cookie of the profile (both profiles when the off-the-record one exists), so
    // the sites the pages signed in to no longer know the user.
    void deleteAllCookies();

private:
    void setUpProfile(QWebEngineProfile* profile);
    void installBridgeScript(QWebEngineProfile* profile);
    void onDownloadRequested(QWebEngineDownloadItem* item);

    QCefConfig m_config;
    QWebEngineProfile* m_profile = nullptr;
    QWebEngineProfile* m_offTheRecord = nullptr;
    CefSchemeHandler* m_schemeHandler = nullptr;
    CefRequestInterceptor* m_interceptor = nullptr;
};
