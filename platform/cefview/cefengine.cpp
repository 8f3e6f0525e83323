#include "cefengine.h"

#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>

#include <dlfcn.h>

Q_DECLARE_LOGGING_CATEGORY(lcCefView)

CefBrowser::~CefBrowser() = default;
CefEngine::~CefEngine() = default;

namespace {
// The engine library sits beside this one (the build puts both in one folder).
QString engineLibraryPath() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&cefengine::make), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() +
               QStringLiteral("/libcefview_engine.so");
    return QStringLiteral("libcefview_engine.so");
}

cefengine::MakeFunction loadMake() {
    QLibrary library(engineLibraryPath());
    auto make = reinterpret_cast<cefengine::MakeFunction>(library.resolve(cefengine::kMakeSymbol));
    if (!make)
        qCWarning(lcCefView) << "the browser engine cannot be loaded:" << library.errorString();
    // Never unloaded: Qt WebEngine cannot be unloaded once started.
    return make;
}
} // namespace

CefEngine* cefengine::make(QCefContext* context) {
    static const MakeFunction function = loadMake();
    return function ? function(context) : nullptr;
}
