// The real browser runtime for tests that load the program's built-in pages offscreen: one per
// test program, made on first use with the built-in pages served by the program's own resource
// handler, and ended after the last test (before the process, so Chromium stops its renderers in
// time). Header-only, for test programs that link palimo_core.
#pragma once

#include "eventwait.h"
#include "foundation/files/safepaths.h"
#include "web/qrcresourcehandler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <qcefcontext.h>
#include <qcefview.h>

#include <functional>

namespace testsupport {

class RealBrowserEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        if (!context())
            return;
        QCefResourceHandler::SetNewInstanceFun(nullptr);
        delete context();
        context() = nullptr;
        const QElapsedTimer timer = [] { QElapsedTimer t; t.start(); return t; }();
        while (timer.elapsed() < 100)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    static QCefContext*& context() {
        static QCefContext* live = nullptr;
        return live;
    }
};

// Starts the runtime once; later calls return the same one.
inline QCefContext* realBrowser() {
    QCefContext*& context = RealBrowserEnvironment::context();
    if (context)
        return context;
    // Keep Chromium's own background services off the network.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            "--disable-background-networking --disable-component-update --no-pings "
            "--disable-domain-reliability --disable-sync");
    QCefConfig config;
    config.setLocale("zh-CN");
    config.setDownloadStagingFolder(getPrivateTempDir());
    context = new QCefContext(QCoreApplication::instance(), 0, nullptr, &config);
    QCefResourceHandler::RegisterSchemeHandler("qrc");
    QCefResourceHandler::RegisterSchemeHandler("file");
    QCefResourceHandler::SetNewInstanceFun(newQrcResourceHandler);
    ::testing::AddGlobalTestEnvironment(new RealBrowserEnvironment);
    return context;
}

// Runs the event loop until done() holds (the shared wait, under the name the browser tests
// know); false when it never does.
inline bool browserWait(const std::function<bool()>& done, int ms = kEventDeadlineMs) {
    return waitFor(done, ms);
}

// The value of a script run in view's page, as text; empty when no answer came within ms (a
// view without a page never answers).
inline QString pageValue(QCefView* view, const QString& script, int ms = kEventDeadlineMs) {
    static int next = 0;
    const QString id = QStringLiteral("testsupport-%1").arg(++next);
    QString text;
    bool answered = false;
    const auto connection = QObject::connect(
        view, &QCefView::reportJavascriptResult,
        [&](int, qint64, const QString& context, const QVariant& value) {
            if (context != id)
                return;
            text = value.toString();
            answered = true;
        });
    if (view->executeJavascriptWithResult(0, script, QString(), id))
        browserWait([&] { return answered; }, ms);
    QObject::disconnect(connection);
    return text;
}

// Polls script until its value satisfies accept; the last value seen. An answer lost to a page
// that went away meanwhile is asked for again after a while.
inline QString waitForPageValue(QCefView* view, const QString& script,
                                const std::function<bool(const QString&)>& accept,
                                int ms = kEventDeadlineMs) {
    constexpr int kAskAgainMs = 10000;
    QString value;
    browserWait(
        [&] {
            value = pageValue(view, script, kAskAgainMs);
            return accept(value);
        },
        ms);
    return value;
}

} // namespace testsupport
