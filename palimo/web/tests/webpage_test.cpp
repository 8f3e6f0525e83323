// The whole road in the real browser, offscreen: a built-in page served by the resource handler
// calls the program through the page library, and the page host's answer reaches its callback.
#include "web/qcefviewimpl.h"
#include "web/qrcresourcehandler.h"
#include "web/showurlform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <qcefcontext.h>
#include <qcefview.h>

namespace {

bool waitFor(const std::function<bool()>& done, int ms = 15000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST(WebPage, BuiltInPageCallsTheProgramAndGetsItsAnswer) {
    // Keep Chromium's own background services off the network.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            "--disable-background-networking --disable-component-update --no-pings "
            "--disable-domain-reliability --disable-sync");
    QCefConfig config;
    config.setLocale("zh-CN");
    auto* context = new QCefContext(QCoreApplication::instance(), 0, nullptr, &config);
    QCefResourceHandler::RegisterSchemeHandler("qrc");
    QCefResourceHandler::RegisterSchemeHandler("file");
    QCefResourceHandler::SetNewInstanceFun(newQrcResourceHandler);

    {
        ShowUrlForm form;
        form.resize(400, 300);
        form.show();
        form.openUrl("file:///spec/html/html/webtest/page.html");
        const QString expected = QString::fromUtf8("net:boolean:function:中文");
        EXPECT_TRUE(waitFor([&] { return form.view()->title() == expected; }))
            << form.view()->title().toStdString();
        EXPECT_TRUE(form.isPageLoaded());
    }
    // Ending the browser before the process lets Chromium stop its renderers in time.
    QCefResourceHandler::SetNewInstanceFun(nullptr);
    delete context;
    waitFor([] { return false; }, 100);
}

} // namespace
