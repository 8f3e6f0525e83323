#pragma once
// The embedded browser runtime of the program: one shared configuration and the process-wide
// context, created once at start-up after the application object, with the program's handler
// for built-in pages ("qrc:" and "file:///spec" addresses).
//
// GUI thread only; nothing fails. The context is a child of the application.
#include <QColor>

class QCoreApplication;
class QCefConfig;
class QCefContext;

// Fills the configuration's switches and hands them to the engine through the environment; for
// root it also switches the browser's sandbox off (QTWEBENGINE_DISABLE_SANDBOX), unless set.
// Call it before any thread starts (changing the environment while another thread reads it can
// crash that thread); initBrowserRuntime calls it when it has not run.
void prepareBrowserEnvironment();
// Builds the configuration and the context, registers the "qrc" and "file" scheme handlers and
// installs the factory of QRCResourceHandler. background, when valid, is the page background of
// views that name none. Returns the context.
QCefContext* initBrowserRuntime(QCoreApplication* app, int argc, char** argv,
                                const QColor& background = QColor());
// The configuration initBrowserRuntime built (the context keeps its own copy).
const QCefConfig& browserConfig();
