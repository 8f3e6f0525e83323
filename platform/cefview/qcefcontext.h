// QCefContext: the process-wide browser runtime. Create exactly one, after the QApplication and
// before the first QCefView, and keep it until the last view is gone (the program makes it a
// child of the application). It owns the browser profile with its scheme handler, request
// redirection and page bridge script, and it hands downloads to the view that asked for them.
//
// Load-time set-up: loading this library sets Qt::AA_ShareOpenGLContexts, which Qt WebEngine
// needs before the QApplication exists, and reserves the shared OpenGL context without making
// it, so that the application object does not build one at start.
//
// The browser engine library (cefengine.h) loads when the first view needs a browser, or with
// clearCache() or deleteAllCookies(); it registers the internal scheme (cefaddress.h) and has
// the views drawn through Qt Quick's software renderer then, so the reserved OpenGL context is
// never made and no window needs OpenGL. The engine's processes start with the first profile,
// which the first view that loads a page asks for; until then the program runs without them.
//
// Chromium switches: the configuration's accepted switches are appended to
// QTWEBENGINE_CHROMIUM_FLAGS before the engine starts; switches already in the environment stay.
// The programs the process starts get the variable as the user had it (childenv.h).
// Certificate errors always fail the load; there is no remote-debugging port.
#pragma once

#include "qcefconfig.h"

#include <QObject>

#include <memory>

class QCoreApplication;
class CefEngine;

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
    // Hands config's switches to the engine through the environment, once per process (later
    // calls do nothing). Call it before the program starts any thread: changing the environment
    // while another thread reads it can crash that thread. The constructor calls it too.
    static void exportChromiumArguments(const QCefConfig& config);

    const QCefConfig* cefConfig() const { return &m_config; }
    // The browser runtime, loaded on the first call; null when the engine library cannot be
    // loaded. Owned here.
    CefEngine* engine();
    // Whether the engine has started (a profile exists).
    bool engineStarted() const;
    // Empties the HTTP cache through the browser's own API (starting the engine, since the
    // cache on disk may be from an earlier run); the profile stays usable.
    void clearCache();
    // Removes every cookie of the profile (both profiles when the off-the-record one exists), so
    // the sites the pages signed in to no longer know the user.
    void deleteAllCookies();

private:
    QCefConfig m_config;
    std::unique_ptr<CefEngine> m_engine;
};
