#include "shell/web/browserruntime.h"

#include "foundation/files/safepaths.h"
#include "web/qrcresourcehandler.h"

#include <QDir>
#include <childenv.h>
#include <qcefconfig.h>
#include <qcefcontext.h>
#include <qcefresourcehandler.h>
#include <unistd.h>
#include <utility>

namespace {
QCefConfig& sharedConfig() {
    static QCefConfig config;
    return config;
}

// Without a private folder the profile stays in memory rather than in a shared folder.
QString cacheFolder() {
    const QString dir = getPrivateTempDir();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/cefcache");
}
} // namespace

const QCefConfig& browserConfig() {
    return sharedConfig();
}

void prepareBrowserEnvironment() {
    static bool prepared = false;
    if (std::exchange(prepared, true))
        return;
    // Chromium's sandbox refuses to start for root, and the program with it: as root (a
    // container, a live system) the browser runs without it, as Qt WebEngine's own switch says.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        childenv::setOwn("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCefConfig& config = sharedConfig();
    // The browser runtime logs nothing but fatal errors.
    config.addCommandLineSwitchWithValue(QStringLiteral("log-level"), QStringLiteral("3"));
    // No remote debugging, no certificate exceptions and no file access across local files:
    // built-in pages come from the resources through the scheme handler.
    config.addCommandLineSwitch(QStringLiteral("use-mock-keychain"));
    config.addCommandLineSwitch(QStringLiteral("disable-gpu-compositing"));
    config.addCommandLineSwitch(QStringLiteral("disable-pdf-extension"));
    config.addCommandLineSwitchWithValue(QStringLiteral("renderer-process-limit"),
                                         QStringLiteral("1"));
    QCefContext::exportChromiumArguments(config);
}

QCefContext* initBrowserRuntime(QCoreApplication* app, int argc, char** argv,
                                const QColor& background) {
    prepareBrowserEnvironment();
    QCefConfig& config = sharedConfig();
    if (background.isValid())
        config.setBackgroundColor(background);
    config.setBridgeObjectName(QStringLiteral("CallBridge"));
    config.setLocale(QStringLiteral("zh-CN"));
    config.setAcceptLanguageList(QStringLiteral("zh-CN"));
    config.setUserAgent(QStringLiteral(
        "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Chrome/125.0.0.0 Safari/537.36 Edg/125.0.0.0"));
    config.setCachePath(cacheFolder());
    config.setDownloadStagingFolder(getPrivateTempDir());
    config.setPersistSessionCookies(true);

    auto* context = new QCefContext(app, argc, argv, &config);
    QCefResourceHandler::RegisterSchemeHandler(QStringLiteral("qrc"));
    QCefResourceHandler::RegisterSchemeHandler(QStringLiteral("file"));
    QCefResourceHandler::SetNewInstanceFun(&newQrcResourceHandler);
    return context;
}
