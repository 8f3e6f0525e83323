/*
 * Makes browser runtimes through the entry point of a library loaded on demand.
 */
#include "cefengine.h"

#include <siblinglib.h>

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCefView)

CefBrowser::~CefBrowser() = default;
CefEngine::~CefEngine() = default;

CefEngine* cefengine::make(QCefContext* context) {
    // Never unloaded: Qt WebEngine cannot be unloaded once started.
    static const MakeFunction function = siblinglib::load<MakeFunction>(
        reinterpret_cast<const void*>(&cefengine::make), QStringLiteral("libcefview_engine.so"),
        kMakeSymbol, lcCefView(), "the browser engine");
    return function ? function(context) : nullptr;
}
