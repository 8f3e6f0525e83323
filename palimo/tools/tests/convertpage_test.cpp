// End to end in the real browser, offscreen: a small conversion page served by the services
// stand-in as the configured conversion page picks a generated PDF through the chooser, uploads
// it, converts it to text here and downloads a result, each answer reaching its page callback.
#include "tools/convertdialog/convertfileformaturldialog.h"

#include "dialoganswers.h"
#include "fakeservices.h"
#include "foundation/services/webpageurls.h"
#include "toolsfixture.h"
#include "web/qcefviewimpl.h"
#include "web/qrcresourcehandler.h"
#include "web/showurlform.h"

#include <QCoreApplication>
#include <QSettings>
#include <qcefcontext.h>
#include <qcefview.h>

namespace {

// Each callback logs its result into the title and then starts the next call, so the title shows
// how far the chain came and in which order. BASE and DIR are filled in by the test before the
// page is served.
const char kPage[] = R"(<!DOCTYPE html>
<html><head><title>start</title></head><body><script>
var log = [], picked = "";
function step(text) { log.push(text); document.title = log.join(","); }
function onInit(v) {
    step("init:" + v.count);
    CallBridge.invokeMethod("zekConvertGetFileList", "pdf", "onFiles");
}
function onFiles(v) {
    picked = v.files[0].filepath;
    step("files:" + v.count);
    CallBridge.invokeMethod("zekConvertUploadFile", "BASE/up", picked, "{}", "onUp");
}
function onUp(v) {
    step("up:" + v.result);
    CallBridge.invokeMethod("zekConvertWorkRun", "PDF2TXT", picked, "DIR/out.txt", "",
                            ["onConv", "onStep"]);
}
function onStep(v) { if (v.percent === 100) step("step:100"); }
function onConv(v) {
    step("conv:" + v.result);
    CallBridge.invokeMethod("zekConvertRunConvert", "BASE/result", '{"id":1}', "{}",
                            "DIR/res.docx", "onRun");
}
function onRun(v) { step("run:" + v.result + ":" + (v.savePath === "DIR/res.docx")); }
CallBridge.invokeMethod("zekConvertGetInitInfo", "onInit");
</script></body></html>)";

TEST(ConvertPage, ThePageDrivesEveryRoadOfTheDialog) {
    // Read when the browser engine starts, so it must be set before the context is created. It
    // turns off the browser's own background traffic.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            "--disable-background-networking --disable-component-update --no-pings "
            "--disable-domain-reliability --disable-sync");
    QTemporaryDir dir;
    const QString pdf = toolstest::makePdf(dir.filePath("paper.pdf"), 2, "Paper page");
    FakeServices server;
    // The address of the conversion page is built from this setting, so it must be in place before
    // the dialog asks for it.
    QSettings().setValue("Services/appService", server.baseUrl());
    QString page = QString::fromUtf8(kPage);
    page.replace("BASE", server.baseUrl()).replace("DIR", dir.path());
    server.route("GET", "/revori/convert/convert.html", [page](const FakeRequest&) {
        FakeReply reply = FakeReply::text(page.toUtf8());
        // Declared as HTML, so that the browser runs the script instead of showing the source.
        reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        return reply;
    });
    server.route("POST", "/up", FakeReply::json(R"({"code":200})"));
    server.route("GET", "/result", FakeReply::text("converted"));
    ScopedDialogAnswers answers;
    // Queued ahead, because the chooser opens from within the page's call while the test is
    // waiting.
    answers.push(QStringList{pdf});

    QCefConfig config;
    config.setLocale("zh-CN");
    auto* context = new QCefContext(QCoreApplication::instance(), 0, nullptr, &config);
    QCefResourceHandler::RegisterSchemeHandler("qrc");
    QCefResourceHandler::RegisterSchemeHandler("file");
    QCefResourceHandler::SetNewInstanceFun(newQrcResourceHandler);
    {
        // The inner block destroys the dialog and its view before the browser context is deleted
        // below.
        ConvertFileFormatUrlDialog dialog(nullptr, "PDF2TXT", "");
        dialog.addFile("PDF2TXT", dir.path());
        dialog.switchConvertType(getConvertPageUrl("convert_dlg"));
        // "step:100" stands before "conv:true": the last progress report must reach the page
        // before the result does.
        const QString expected = "init:1,files:1,up:true,step:100,conv:true,run:true:true";
        // The whole title is compared, so a failed or misplaced step ends in a timeout, and the
        // message shows the last title.
        EXPECT_TRUE(testsupport::waitFor([&] {
            return dialog.pageHost()->view()->title() == expected;
        })) << dialog.pageHost()->view()->title().toStdString();
        // The picked file still has both pages after it was uploaded and converted.
        EXPECT_TRUE(toolstest::pageTexts(pdf).size() == 2);
        QFile text(dir.filePath("out.txt"));
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        // The page passes an empty range, so the last page has to be in the text as well.
        EXPECT_TRUE(text.readAll().contains("Paper page 2"));
        QFile result(dir.filePath("res.docx"));
        ASSERT_TRUE(result.open(QIODevice::ReadOnly));
        EXPECT_EQ(result.readAll(), "converted");
        dialog.close();
    }
    QCefResourceHandler::SetNewInstanceFun(nullptr);
    delete context;
    // The condition is never met, so this merely lets 100 ms pass.
    testsupport::waitFor([] { return false; }, 100); // the browser's own teardown
    // The setting outlives the test and would point later ones at a server that is gone.
    QSettings().remove("Services/appService");
}

} // namespace
