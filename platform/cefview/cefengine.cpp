#include "cefengine.h"

#include <siblinglib.h>

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCefView)

CefBrowser::~CefBrowser() = default;
CefEngine::~CefEngine() = default;

CefEngine* cefengine::make(QCefContext* context) {
    static const MakeFunction function = [] {
        QString error;
        // Never unloaded: Qt WebEngine cannot be unloaded once started.
        auto found = reinterpret_cast<MakeFunction>(
            siblinglib::resolve(reinterpret_cast<const void*>(&cefengine::make),
                                QStringLiteral("libcefview_engine.so"), kMakeSymbol, &error));
        if (!found)
            qCWarning(lcCefView) << "the browser engine cannot be loaded:" << error;
        return found;
    }();
    return function ? function(context) : nullptr;
}
