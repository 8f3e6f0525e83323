// The online conversion dialog's bridge over a page host with a recording view: every
// "zekConvert*" method, its replies, the confinement of what the page may touch, the queues'
// reports, and the convert commands of the running main window.
#include "tools/convert/taskcommon.h"
#include "tools/convertdialog/convertfileformaturldialog.h"
#include "tools/convertdialog/convertreplies.h"
#include "tools/upload/uploadqueue.h"

#include "dialoganswers.h"
#include "fakeservices.h"
#include "foundation/services/servicehosts.h"
#include "mainwindowfixture.h"
#include "web/tests/fakeview.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QPushButton>
#include <QSettings>
#include <functional>

namespace {

// Plays the page's part against a real dialog. call() sends what a page would send, the spy
// records what goes back, and replies(), lastReply() and waitReply() read that record by callback
// name. The files live in a temporary folder whose downloads subfolder is the dialog's place for
// output.
class ConvertDialog : public ::testing::Test {
protected:
    void SetUp() override {
        folder = dir.filePath("downloads");
        QDir().mkpath(folder);
        makeDialog();
    }
    // A new dialog in place of the one there.
    void makeDialog() {
        // The spy watches the old dialog's page host, so it goes first. The new spy starts after
        // addFile and records only what is sent from then on.
        sent.reset();
        delete dialog;
        dialog = new ConvertFileFormatUrlDialog(nullptr, "PDF2TXT", "");
        dialog->addFile("PDF2TXT", folder);
        sent = std::make_unique<QSignalSpy>(dialog->pageHost(), &ShowUrlForm::sigSendMessageToJS);
    }
    void TearDown() override {
        delete dialog;
        // Settings outlast a test. Removing the key here also covers a test that an assertion
        // ended early.
        QSettings().remove(QString(kServiceSettingsGroup) + "/convertUploadHosts");
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Creates or overwrites the file. The default content is 7 bytes long, the size the file list
    // test expects.
    QString file(const QString& name, const QByteArray& bytes = "content") const {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path(name);
    }
    // Emits the page host's own signal, so the bridge sees a call as if it came from a page. The
    // number of arguments matters: some tests pass too few or too many on purpose.
    void call(const QString& method, const QVariantList& arguments) {
        emit dialog->pageHost()->transmitInvokeMethod(1, 0, method, arguments);
    }
    // The replies sent to callback so far, as text.
    QStringList replies(const QString& callback) const {
        QStringList texts;
        for (const QList<QVariant>& s : *sent)
            if (s.value(0).toString() == callback)
                texts << s.value(1).toString();
        return texts;
    }
    // Without any reply the index is -1, value() gives an empty string and the result is an empty
    // object, so checks fail instead of crashing.
    QJsonObject lastReply(const QString& callback) const {
        return QJsonDocument::fromJson(replies(callback).value(replies(callback).size() - 1).toUtf8())
            .object();
    }
    // The count is the total for this callback since the dialog was made, so a second call has to
    // wait for 2. A timeout is recorded as a failure, but the test goes on.
    QJsonObject waitReply(const QString& callback, int count = 1) {
        EXPECT_TRUE(testsupport::waitFor([&] { return replies(callback).size() >= count; }));
        return lastReply(callback);
    }
    // The user picks paths in the dialog's chooser.
    void choose(const QStringList& paths) {
        // The answer is queued before the call that uses it and is dropped when this function
        // returns. Other tests use this step to make a file one the page may touch.
        ScopedDialogAnswers answers;
        answers.push(paths);
        call("zekConvertGetFileList", {"pdf", "cbChosen"});
    }

    FakeViews views;
    QTemporaryDir dir;
    QString folder;
    ConvertFileFormatUrlDialog* dialog = nullptr;
    // In each recorded signal, argument 0 is the callback name and argument 1 the text sent to it.
    std::unique_ptr<QSignalSpy> sent;
};

} // namespace

TEST_F(ConvertDialog, InitInfoFileListsAndTheChooser) {
    EXPECT_EQ(dialog->windowTitle(), "格式转换");
    dialog->addFile("PDF2IMG", "/x");
    dialog->addFile("PDF2TXT", "/y");
    call("zekConvertGetInitInfo", {"cbInit"});
    call("zekConvertGetInitInfo", {"cbInit", "extra"}); // wrong count: ignored
    ASSERT_EQ(replies("cbInit").size(), 1);
    const QJsonObject init = lastReply("cbInit");
    // One entry comes from makeDialog and two from the lines above; the second PDF2TXT is listed
    // on its own, not merged with the first.
    EXPECT_EQ(init["count"].toInt(), 3);
    // Counted from 0, entries 0 and 2 both have the dialog's type PDF2TXT, and the later one is
    // expected.
    EXPECT_EQ(init["defaultNo"].toInt(), 2);
    EXPECT_EQ(init["list"].toArray()[1].toObject()["defaultpath"].toString(), "/x");
    EXPECT_TRUE(replies("cbInit").value(0).contains("\n    ")); // indented

    // Both files exist, but the list is asked for PDF, so a.zek must give an empty one. Building
    // the callback from the file name keeps the two replies apart.
    for (const QString& name : {"a.pdf", "a.zek"}) {
        dialog->setCurrentFilePath(file(name));
        call("zekConvertGetInitFileList", {"cb" + name, "PDF"});
        const QJsonObject list = lastReply("cb" + name);
        EXPECT_EQ(list["count"].toInt(), name == "a.pdf" ? 1 : 0) << name.toStdString();
    }
    EXPECT_EQ(lastReply("cba.pdf")["files"].toArray()[0].toObject()["filename"].toString(),
              "a.pdf");
    EXPECT_EQ(lastReply("cba.pdf")["files"].toArray()[0].toObject()["filesize"].toInt(), 7);

    ScopedDialogAnswers answers;
    // gone.pdf is never created: a chosen path without a file is still listed, with size 0.
    answers.push(QStringList{file("b.pdf"), path("gone.pdf")});
    call("zekConvertGetFileList", {"", "cbList"}); // no suffixes: no chooser, no reply
    call("zekConvertGetFileList", {"pdf, Zek", "cbList"});
    // Exactly one request shows that the call with the empty suffix text opened no chooser.
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(answers.requests()[0].title, "选择文件");
    // The label shows the suffixes in capitals, while the patterns keep them as the page wrote
    // them, without the space after the comma.
    EXPECT_EQ(answers.requests()[0].filter, "PDF, ZEK 文件 (*.pdf *.Zek)");
    const QJsonObject chosen = lastReply("cbList");
    EXPECT_EQ(chosen["count"].toInt(), 2);
    EXPECT_EQ(chosen["files"].toArray()[1].toObject()["filesize"].toInt(), 0);
}

// Asks about a file before and after the user's choice, then rewrites it, so that a digest
// remembered from the first reading would be caught.
TEST_F(ConvertDialog, FileInfoOnlyForAllowedFilesWithItsDigestKeptFresh) {
    const QString outside = file("outside.pdf");
    call("zekConvertGetFileInfo", {outside, "cbInfo"});
    // The file exists, so the empty answer comes from its not having been chosen. Comparing raw
    // text also fixes the order of the keys and the compact form.
    EXPECT_EQ(replies("cbInfo").value(0),
              R"({"fileName":"","filePath":")" + outside +
                  R"(","lastModified":"","md5":"","result":false,"size":0,"suffix":""})");
    const QString chosen = file("chosen.pdf", "first");
    choose({chosen});
    // The digest is read off the window's thread: the answer comes once it is in.
    call("zekConvertGetFileInfo", {chosen, "cbInfo"});
    // The refusal above was the first reply to this callback, so the digest arrives with the
    // second.
    ASSERT_TRUE(testsupport::waitFor([&] { return replies("cbInfo").size() == 2; }));
    QJsonObject info = lastReply("cbInfo");
    EXPECT_TRUE(info["result"].toBool());
    EXPECT_EQ(info["suffix"].toString(), "pdf");
    EXPECT_EQ(info["md5"].toString(),
              QCryptographicHash::hash("first", QCryptographicHash::Md5).toHex());
    // The same path with other bytes and another length.
    file("chosen.pdf", "second, longer");
    call("zekConvertGetFileInfo", {chosen, "cbInfo"});
    ASSERT_TRUE(testsupport::waitFor([&] { return replies("cbInfo").size() == 3; }));
    EXPECT_EQ(lastReply("cbInfo")["md5"].toString(),
              QCryptographicHash::hash("second, longer", QCryptographicHash::Md5).toHex());
    call("zekConvertGetFileInfo", {chosen}); // wrong count
    // A call without a callback has nowhere to answer, so the total stays at 3.
    EXPECT_EQ(replies("cbInfo").size(), 3);
}

// Covers two layers: the page's call, which refuses files that are not the dialog's own output,
// and convertDeleteFile itself, which deletes the very file the page was refused.
TEST_F(ConvertDialog, DeletesOnlyWhatItProduced) {
    // A missing file counts as deleted, even though nobody chose this path.
    call("zekConvertDeleteFile", {path("missing.txt"), "cbDel"});
    EXPECT_EQ(lastReply("cbDel"),
              (QJsonObject{{"errorNo", 0}, {"errorInfo", "文件不存在，视为成功删除"}}));
    const QString mine = file("mine.txt");
    // Being chosen lets the page read a file, not delete it: the answer is -2 and the file stays.
    choose({mine});
    call("zekConvertDeleteFile", {mine, ""}); // no callback: nothing deleted
    call("zekConvertDeleteFile", {mine, "cbDel"});
    EXPECT_EQ(lastReply("cbDel")["errorNo"].toInt(), -2);
    EXPECT_TRUE(QFile::exists(mine));
    EXPECT_EQ(convertDeleteFile(mine), (QJsonObject{{"errorNo", 0}, {"errorInfo", "删除成功"}}));
    // A folder that still holds another one is answered with -3.
    QDir().mkpath(path("full/inside"));
    EXPECT_EQ(convertDeleteFile(path("full"))["errorNo"].toInt(), -3);
}

TEST_F(ConvertDialog, UrlWithQueryAndTheConvertTypeSwitch) {
    // The keys come out in alphabetical order, joined with an ampersand because the address
    // already has a query. The number is cut to six significant digits, the object becomes
    // percent-encoded compact JSON, and the array ends up as an empty object, %7B%7D.
    EXPECT_EQ(convertUrlWithQuery("https://h/c?x=1",
                                  R"({"s":"a b","n":3.14159265,"t":true,"o":{"k":1},"z":[1]})")
                  .toStdString(),
              "https://h/c?x=1&n=3.14159&o=%7B%22k%22%3A1%7D&s=a%20b&t=true&z=%7B%7D");
    // Text that is not JSON adds nothing, not even a question mark.
    EXPECT_EQ(convertUrlWithQuery("https://h/c", "not json"), "https://h/c");

    // An empty address leads to the offline page.
    dialog->switchConvertType("");
    EXPECT_EQ(FakeViews::of(*dialog->pageHost())->navigations.value(0),
              ShowUrlForm::offlinePageUrl());
    dialog->switchConvertType("https://h/convert.html");
    EXPECT_EQ(FakeViews::of(*dialog->pageHost())->navigations.value(1), "https://h/convert.html");
    dialog->setConvertType("PDF2IMG");
    // The address is the one already loaded, so the page is not loaded again but told the new
    // type, in single quotes. The single reply also shows that the two navigations before sent
    // none.
    dialog->switchConvertType("https://h/convert.html");
    EXPECT_EQ(replies("switchConvertType"), QStringList{"'PDF2IMG'"});
    EXPECT_EQ(FakeViews::of(*dialog->pageHost())->navigations.size(), 2);
}

// Runs one real conversion to its end, then a table of refusals, with the results going to the
// first callback of the pair and the progress to the second.
TEST_F(ConvertDialog, LocalConversionsReportToThePage) {
    const QString input = toolstest::makePdf(path("paper.pdf"), 2, "Paper page");
    dialog->setCurrentFilePath(input);
    const QString output = folder + "/paper.txt";
    // The type goes in as lower case and is expected back in capitals.
    call("zekConvertWorkRun", {"pdf2txt", input, output, "2", QStringList{"cbDone", "cbStep"}});
    const QJsonObject done = waitReply("cbDone");
    EXPECT_TRUE(done["result"].toBool());
    EXPECT_FALSE(done.contains("errorMessage"));
    EXPECT_EQ(done["convertType"].toString(), "PDF2TXT");
    EXPECT_EQ(done["resFilePath"].toString(), input);
    EXPECT_EQ(done["dirFilePath"].toString(), output);
    // Read without waiting, so the last progress report has to be sent no later than the result.
    EXPECT_EQ(lastReply("cbStep")["percent"].toInt(), 100);
    // The input still opens with both pages, so the conversion left it whole.
    EXPECT_TRUE(toolstest::pageTexts(input).size() == 2);

    // Each row breaks one thing: an unknown type, an input the user never chose, an output outside
    // the download folder, an output that would overwrite the input, and a conversion that fails.
    // stranger.pdf does exist, yet the page is told that it does not.
    const struct {
        QString type, input, output, message;
    } refused[] = {
        {"NOSUCH", input, folder + "/a.txt", "未知错误"},
        {"PDF2TXT", file("stranger.pdf"), folder + "/a.txt", "文件不存在"},
        {"PDF2TXT", input, folder + "/../../escape.txt", "没有权限"},
        {"PDF2TXT", input, input, "没有权限"},
        {"PDF2Word", input, folder + "/a.docx", "转换失败"},
    };
    // The successful run left one reply, so the first refusal waits for the second, and so on up
    // to six.
    int count = 1;
    for (const auto& r : refused) {
        call("zekConvertWorkRun", {r.type, r.input, r.output, "", QStringList{"cbDone", "cbStep"}});
        const QJsonObject reply = waitReply("cbDone", ++count);
        EXPECT_FALSE(reply["result"].toBool()) << r.type.toStdString();
        EXPECT_EQ(reply["errorMessage"].toString(), r.message) << r.output.toStdString();
    }
    // From downloads, two steps up lead to the parent of the temporary folder, which is the place
    // checked here.
    EXPECT_FALSE(QFile::exists(dir.filePath("../escape.txt")));
    // The conversion's output is the dialog's own: the page may delete it.
    call("zekConvertDeleteFile", {output, "cbDel"});
    EXPECT_EQ(lastReply("cbDel")["errorInfo"].toString(), "删除成功");
}

// The server counts what reaches it, which shows that refused transfers are turned down before
// anything is sent: one request after the downloads, two after the uploads.
TEST_F(ConvertDialog, TransfersGoOnlyToAllowedPlacesAndReportToThePage) {
    FakeServices server;
    server.route("GET", "/result", FakeReply::text("converted"));
    server.route("POST", "/up", FakeReply::json(R"({"code":200})"));
    // Loads the page from the server's own address, because uploads are compared with the page's
    // host.
    dialog->switchConvertType(server.baseUrl() + "/convert.html");
    const QString input = file("in.pdf");
    choose({input});

    // The first JSON object becomes the query id=7 and the second a request header, A with the
    // value x.
    call("zekConvertRunConvert",
         {server.baseUrl() + "/result", R"({"id":7})", R"({"A":"x"})", folder + "/out.docx", "cbRun"});
    const QJsonObject run = waitReply("cbRun");
    EXPECT_TRUE(run["result"].toBool());
    EXPECT_EQ(run["convertUrl"].toString(), server.baseUrl() + "/result?id=7");
    EXPECT_EQ(run["savePath"].toString(), folder + "/out.docx");
    EXPECT_EQ(server.requests().value(0).header("A"), "x");
    // The address is fine, but the save path climbs out of the download folder. The refusal is
    // read without waiting, so it must be sent during the call.
    call("zekConvertRunConvert",
         {server.baseUrl() + "/result", "", "{}", folder + "/../../../out.docx", "cbRun"});
    EXPECT_FALSE(lastReply("cbRun")["result"].toBool());
    // Here the save path is allowed and the address is not, as it names a local file.
    call("zekConvertRunConvert", {"file:///etc/passwd", "", "{}", folder + "/p", "cbRun"});
    EXPECT_FALSE(lastReply("cbRun")["result"].toBool());
    EXPECT_EQ(server.requests().size(), 1);

    call("zekConvertUploadFile", {server.baseUrl() + "/up", input, "{}", "cbUp"});
    const QJsonObject up = waitReply("cbUp");
    EXPECT_TRUE(up["result"].toBool());
    EXPECT_EQ(up["filePath"].toString(), input);
    EXPECT_EQ(server.requests().value(1).body, "content");
    // Not a chosen file; another host than the page's; a host outside the setting.
    call("zekConvertUploadFile", {server.baseUrl() + "/up", file("secret.txt"), "{}", "cbUp"});
    call("zekConvertUploadFile", {"http://127.0.0.2:1/up", input, "{}", "cbUp"});
    // Once the setting names hosts, being the page's own host is no longer enough: the upload that
    // passed above is refused.
    QSettings().setValue(QString(kServiceSettingsGroup) + "/convertUploadHosts",
                         QStringList{"https://storage.example"});
    call("zekConvertUploadFile", {server.baseUrl() + "/up", input, "{}", "cbUp"});
    // One success and three refusals; the loop starts at 1 to pass over the success.
    ASSERT_EQ(replies("cbUp").size(), 4);
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(QJsonDocument::fromJson(replies("cbUp")[i].toUtf8())["result"].toBool());
    EXPECT_EQ(server.requests().size(), 2);
}

// Every way out (the frame's close, Escape, its own title bar's close button) is the one close.
TEST_F(ConvertDialog, ClosingAbortsRunningUploadsWithoutRetries) {
    const struct {
        const char* name;
        std::function<void(ConvertFileFormatUrlDialog*)> close;
    } ways[] = {
        {"close", [](ConvertFileFormatUrlDialog* d) { d->close(); }},
        {"Escape", [](ConvertFileFormatUrlDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"its own close button",
         [](ConvertFileFormatUrlDialog* d) {
             d->findChild<QPushButton*>(QStringLiteral("closeBtn"))->click();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // Each way of closing gets its own dialog and server, so one round's replies and requests
        // do not count in the next.
        makeDialog();
        FakeServices server;
        // The stalled reply keeps the upload open, so the close meets a transfer still under way.
        server.route("POST", "/stall", FakeReply::stall());
        dialog->switchConvertType(server.baseUrl() + "/convert.html");
        const QString input = file("in.pdf");
        choose({input});
        call("zekConvertUploadFile", {server.baseUrl() + "/stall", input, "{}", "cbUp"});
        // Without this wait the dialog could close before the upload has reached the server, and
        // nothing would be there to abort.
        ASSERT_TRUE(server.waitForRequests(1, testsupport::kEventDeadlineMs));
        // Both spies are set before the close so that they miss no signal sent during it.
        QSignalSpy finished(dialog->uploadQueue(), &UploadQueue::taskFinished);
        QSignalSpy done(dialog, &QDialog::finished);
        way.close(dialog);
        ASSERT_TRUE(testsupport::waitForSignals(finished));
        EXPECT_EQ(finished.value(0).value(2).toString(), "任务已取消");
        EXPECT_TRUE(replies("cbUp").isEmpty()); // the page hears nothing after the close
        EXPECT_FALSE(dialog->isVisible());
        // A way out that ran the close twice would show 2 here.
        EXPECT_EQ(done.count(), 1);
        // Leaves time for a retry to reach the server; the count must still be 1 afterwards.
        QTest::qWait(200);
        EXPECT_EQ(server.requests().size(), 1);
    }
}

namespace {
// The commands share one dialog, which is not a member here, so it is deleted before the window is
// torn down. When a test opened none, the pointer is null and the delete does nothing.
class ConvertMainWindow : public ToolsMainWindow {
protected:
    void TearDown() override {
        delete ConvertFileFormatUrlDialog::instance().data();
        ToolsMainWindow::TearDown();
    }
    FakeViews views;
};
} // namespace

TEST_F(ConvertMainWindow, ConvertCommandsOpenOneDialogAndSwitchItsType) {
    const QString pdf = toolstest::makePdf(dir.filePath("a.pdf"), 1, "A");
    // The convert command is expected to be enabled once a document is open, and the dialog takes
    // that document as its current file.
    ASSERT_EQ(window.openFile(pdf), 1);
    QAction* toTxt = ribbonAction("PDF转TXT");
    QAction* toPic = ribbonAction("PDF转图片");
    ASSERT_TRUE(toTxt && toPic);
    ASSERT_TRUE(toTxt->isEnabled());
    toTxt->trigger();
    QPointer<ConvertFileFormatUrlDialog> dialog = ConvertFileFormatUrlDialog::instance();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->convertType(), "PDF2TXT");
    EXPECT_EQ(QFileInfo(dialog->currentFilePath()).fileName(), "a.pdf");
    QSignalSpy sent(dialog->pageHost(), &ShowUrlForm::sigSendMessageToJS);
    emit dialog->pageHost()->transmitInvokeMethod(1, 0, "zekConvertGetInitInfo", {"cb"});
    const QJsonObject init = QJsonDocument::fromJson(sent.value(0).value(1).toByteArray()).object();
    // The main window supplies seven conversions, where the fixture above adds only one; 5 is the
    // default expected after the PDF2TXT command.
    EXPECT_EQ(init["count"].toInt(), 7);
    EXPECT_EQ(init["defaultNo"].toInt(), 5);
    toPic->trigger();
    // The second command must reuse the open dialog and change its type, not create another.
    EXPECT_EQ(ConvertFileFormatUrlDialog::instance(), dialog);
    EXPECT_EQ(dialog->convertType(), "PDF2IMG");
}

// The recorder keeps the addresses given to the desktop. A folder is opened as itself, a script
// leads to the folder that holds it, a missing file to nothing, and a PDF to a document window of
// the program.
TEST_F(ConvertMainWindow, OpeningWhatThePageAskedForNeverRunsAFile) {
    const QString pdf = toolstest::makePdf(dir.filePath("b.pdf"), 1, "B");
    QDir().mkpath(dir.filePath("sub"));
    QFile script(dir.filePath("sub/run.sh"));
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\n");
    script.close();
    // The script gets the execute bit, so that handing it to the desktop could really run it.
    script.setPermissions(script.permissions() | QFile::ExeOwner);

    window.openFileWithDefaultOrCustom(dir.filePath("sub"));
    window.openFileWithDefaultOrCustom(dir.filePath("sub/run.sh"));
    window.openFileWithDefaultOrCustom(dir.filePath("missing.pdf"));
    // Three calls but two addresses: missing.pdf adds none, and both entries name the same folder.
    ASSERT_EQ(recorder.urls.size(), 2);
    EXPECT_EQ(recorder.urls[0].toLocalFile(), QDir(dir.filePath("sub")).absolutePath());
    EXPECT_EQ(recorder.urls[1].toLocalFile(), QDir(dir.filePath("sub")).absolutePath());
    window.openFileWithDefaultOrCustom(pdf);
    ASSERT_TRUE(testsupport::waitFor([&] { return window.activeMdiChild() != nullptr; }));
    // The PDF opened inside the program, so the desktop was not asked a third time.
    EXPECT_EQ(recorder.urls.size(), 2);
}
