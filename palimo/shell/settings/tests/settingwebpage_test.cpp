// The settings page itself in the real browser, offscreen: it reads its sections from the
// preferences through the page host, asks for the About box, writes a changed control back, and
// puts a refused change back with "设置失败！".
#include "shell/settings/settingdialog.h"
#include "web/qcefviewimpl.h"
#include "web/qrcresourcehandler.h"
#include "web/showurlform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QSignalSpy>
#include <eventwait.h>
#include <gtest/gtest.h>
#include <qcefcontext.h>
#include <qcefview.h>

namespace {

// Checks done about every 300 ms (each check may ask the page something) until it holds.
bool waitForPage(const std::function<bool()>& done) {
    QElapsedTimer sinceCheck;
    return testsupport::waitFor([&] {
        if (sinceCheck.isValid() && sinceCheck.elapsed() < 300)
            return false;
        sinceCheck.start();
        return done();
    });
}

TEST(SettingWebPage, ReadsAndWritesThePreferences) {
    QSettings().clear();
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
        auto* dialog = new SettingDialog;
        dialog->setParent(&form, dialog->windowFlags());
        form.setSettingsBridge(dialog);
        QSignalSpy changed(dialog, &SettingDialog::changeSetup);
        form.resize(600, 500);
        form.show();
        form.openUrl("file:///spec/html/html/start/index.html#/setting?tab=about");
        // The about section is read first; its version shows as text.
        const auto title = [&form] { return form.view()->title(); };
        const auto probe = [&form](const QString& script) {
            form.runJavaScript("document.title = (function () { " + script + " })();");
        };
        EXPECT_TRUE(waitForPage([&] {
            probe("return document.querySelector('.setting-body span') ? "
                  "document.querySelector('.setting-body span').textContent : 'none';");
            return title() == "9.7.0.26013";
        })) << title().toStdString();

        // Its "关于palimo" button asks the program for the About box.
        QSignalSpy about(&form, &ShowUrlForm::toMainWindowShowAbout);
        probe("var b = [...document.querySelectorAll('.setting-body button')]"
              ".find(x => x.textContent == '关于palimo');"
              "if (b) b.click(); return b ? 'clicked' : 'none';");
        EXPECT_TRUE(waitForPage([&] { return about.count() == 1; })) << title().toStdString();

        // The program switches to the layout section; the page shows the stored layout.
        emit form.sigSendMessageToJS("updateCurrentIndex", "0");
        EXPECT_TRUE(waitForPage([&] {
            probe("var s = document.querySelector('.setting-body select');"
                  "return s ? 'layout:' + s.value : 'none';");
            return title() == "layout:1";
        })) << title().toStdString();

        // Choosing "双页" writes it through the bridge.
        probe("var s = document.querySelector('.setting-body select'); s.value = '2';"
              "s.dispatchEvent(new Event('change')); return 'sent';");
        EXPECT_TRUE(waitForPage([&] { return changed.count() >= 2; }));
        EXPECT_FALSE(dialog->pageSingle());
        EXPECT_FALSE(dialog->pageContinue());
        EXPECT_FALSE(QSettings().value("LAYOUT/PAGE_SINGLE", true).toBool());
        // The page keeps "双页" as the value to go back to once the program's answer is in; on a
        // busy machine that answer can come after the refusal below, which is answered at once.
        EXPECT_TRUE(waitForPage([&] {
            probe("return Object.keys(window).some(function (k) {"
                  " return k.indexOf('zekReply') === 0; }) ? 'waiting' : 'answered';");
            return title() == "answered";
        })) << title().toStdString();

        // Without its preferences the host answers nothing but "1": the control goes back.
        probe("var s = document.querySelector('.setting-body select');"
              "window.CallBridge.invokeMethod = function () { var a = arguments;"
              " window[a[a.length - 1]]('0'); };"
              "s.value = '3'; s.dispatchEvent(new Event('change'));"
              "return document.querySelector('.setting-notice').textContent + ':' + s.value;");
        EXPECT_TRUE(waitForPage([&] { return title() == QString::fromUtf8("设置失败！:2"); }))
            << title().toStdString();
        form.close();
    }
    QCefResourceHandler::SetNewInstanceFun(nullptr);
    delete context;
    testsupport::waitFor([] { return false; }, 100); // the context's last events
}

} // namespace
