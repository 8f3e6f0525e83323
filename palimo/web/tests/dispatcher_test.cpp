// The bridge dispatcher over a fake view: every request signal with its arguments, the calls
// the form answers, the actions it performs, and the modal calls whose form may vanish.
#include "fakeview.h"
#include "foundation/dialogs/dialogseam.h"
#include "foundation/process/processstate.h"
#include "settle.h"
#include "urlcatcher.h"
#include "web/bridgehost.h"
#include "web/memberrightsinfodialog.h"
#include "web/showurlform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Feeds method names and arguments straight into ShowUrlForm::onInvokeMethod, as a page would, and
// watches where each call ends up. The outcome shows in one of four places: a signal of the form,
// a script collected by the fake view, a line in this host's log, or a modal request answered
// through DialogSeam. The host, the main window property, the answerer and the sign-in globals
// belong to the process, so the fixture sets or clears them around each test. Replies and pop-ups
// may come after the call has returned, so tests settle before reading them.
class FakeHost : public BridgeHost {
public:
    void openUrlInBrowser(const QString& url) override { calls << "browser:" + url; }
    bool signInModally() override {
        calls << "signIn";
        // The hook runs in the middle of the call, where a real sign-in would be open, so a test
        // can destroy the calling form at that point.
        if (onSignIn)
            onSignIn();
        return true;
    }
    void perCenterSetCurrentMainTab(const QString& page, const QString& tab) override {
        calls << "perCenter:" + page + "/" + tab;
    }
    void closePerCenter() override { calls << "closePerCenter"; }
    bool clearCache() override { return true; }
    bool cloudDriveHasAccessToken() override { return true; }
    bool cloudStartupCheckFinished() override { return false; }
    bool isRecentLocalDocument(const QString& path) override { return recent.contains(path); }
    MemberRightsInfoDialog* popupDialog() override { return dialog; }
    // Forgets the dialog without deleting it, because the tests keep theirs on the stack. A dialog
    // other than the current one is logged but changes nothing.
    void releasePopupDialog(MemberRightsInfoDialog* d) override {
        calls << "released";
        if (d == dialog)
            dialog = nullptr;
    }

    QStringList calls;
    QStringList recent; // the recent list's local documents
    std::function<void()> onSignIn;
    MemberRightsInfoDialog* dialog = nullptr;
};

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        BridgeHost::install(&host);
        // Stored as a QObject pointer. The pop-up test expects this window as the parent of its
        // dialog.
        qApp->setProperty("mainWindow", QVariant::fromValue<QObject*>(&mainWindow));
        // The address is set before the load is reported. A page under qrc is given the token
        // answers; one test replaces the address to see them withheld.
        view->currentUrl = "qrc:/html/html/start/index.html";
        view->mainFrameLoaded();
        g_loginInfo = LoginInfo();
        g_strCloudAuth.clear();
    }
    void TearDown() override {
        // The host and main window die with the fixture after this, so the global pointers to them
        // are cleared first.
        BridgeHost::install(nullptr);
        qApp->setProperty("mainWindow", QVariant());
        DialogSeam::setAnswerer(nullptr);
        g_loginInfo = LoginInfo();
        g_strCloudAuth.clear();
    }
    // The script the page receives for one call, or empty.
    QString call(const QString& method, const QVariantList& args) {
        // Cleared so that the result holds the scripts of this call alone.
        view->scripts.clear();
        form.onInvokeMethod(1, 0, method, args);
        // A reply may be queued rather than sent inside the call, so pending work is run before
        // the scripts are read.
        settle();
        return view->scripts.join('\n');
    }
    // Unwraps a reply such as cb({"result":true}): the prefix "cb(" and the last character are cut
    // off and the rest is parsed. A script for another callback, no script, or text that is not
    // JSON gives an empty object, so callers pick defaults that tell a missing key from a real
    // value.
    QJsonObject replyObject(const QString& script, const QString& callback) {
        const QString prefix = callback + "(";
        if (!script.startsWith(prefix))
            return {};
        return QJsonDocument::fromJson(script.mid(prefix.size()).chopped(1).toUtf8()).object();
    }

    // Member order matters here: the fake views stand before the form that is to get one, and the
    // host and main window are destroyed after the form that uses them.
    FakeViews fakes;
    FakeHost host;
    QWidget mainWindow;
    ShowUrlForm form;
    FakeView* view = FakeViews::of(form);
};

// Each row is sent to the form and must raise its signal once, during the call itself, since
// nothing settles in between. Arguments take the signal's own types: "12" arrives as the number 12
// and 1.5 as a float. Some signals answer to two method names.
TEST_F(DispatcherTest, OwnerRequestsBecomeSignalsWithTheirArguments) {
    const struct {
        const char* method;
        QVariantList args;
        const char* signal;
        QVariantList expected;
    } cases[] = {
        {"zekOpenLocalFile", {"/a.pdf", "cb"}, "requestZekOpenLocalFile", {"/a.pdf", "cb"}},
        {"zekUpdateRecentFiles", {"cb"}, "requestUpdateRecentFiles", {"cb"}},
        {"updateRecentFilesJsonData", {"cb"}, "requestUpdateRecentFiles", {"cb"}},
        {"changeFileName", {"a", "b", "cb"}, "requestChangeFileName", {"a", "b", "cb"}},
        {"zekAutoChangeFileName", {"a", "cb"}, "requestAutoChangeFileName", {"a", "cb"}},
        {"getContentsFromPath", {"p", "cb"}, "onReceiveGetContentsFromPath", {"p", "cb"}},
        {"zekHWCLogOut", {}, "requestZekHWCLogOut", {}},
        {"ZekHWCLogOut", {}, "requestZekHWCLogOut", {}},
        {"zekHWCGetSaveFilePath",
         {"pdf", "n", "cb"},
         "requestZekHWCGetSaveFilePath",
         {"pdf", "n", "cb"}},
        {"zekHWCOpenDir", {"id", "cb"}, "requestHWCOpenDir", {"id", "cb"}},
        {"zekLogInResultFromServer", {true, "{}"}, "responseZekLogInResult", {true, "{}"}},
        {"getTranslatedItemsByNum", {"12", "cb"}, "requestGetTranslatedItemsByNum", {12, "cb"}},
        {"DecodeTranslateStr",
         {1, 2, "s", 3, "cb"},
         "requestDecodeTranslateStr",
         {1, 2, "s", 3, "cb"}},
        {"highlightLeftBlock",
         {2, 1.5, 2.5, 3.5, 4.5},
         "requestHighlightLeftBlock",
         {2, 1.5f, 2.5f, 3.5f, 4.5f}},
        {"setSyncSlide", {true}, "requestSetSyncSlide", {true}},
        {"CopyTranslateResult", {"t"}, "requestCopy", {"t"}},
        {"requestToServerRaw",
         {"{\"url\":\"x\"}", "cb"},
         "onReceiveGetRawRequestFromJS",
         {"{\"url\":\"x\"}", "cb"}},
        {"CloseWindow", {}, "requestCloseWindow", {}},
        {"SetParentDlgWH", {300, 200}, "requestSetParentDlgWH", {300, 200}},
        {"zekSettingCheckUpdate", {}, "toMainWindowCheckUpdate", {}},
        {"zekSettingOpenHelperPDF", {}, "toMainWindowOpenHelperPDF", {}},
        {"zekSettingShowAbout", {}, "toMainWindowShowAbout", {}},
        {"zekOpenLocalDir", {}, "requestOpenLocalDir", {"", ""}}, // absent arguments read empty
    };
    QSignalSpy transmitted(&form, &ShowUrlForm::transmitInvokeMethod);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        const QMetaObject* meta = form.metaObject();
        QMetaMethod signal;
        // Looks the signal up by name among the methods ShowUrlForm itself declares, so a misspelt
        // row stops at the assertion below instead of passing unnoticed.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
            if (meta->method(i).name() == c.signal)
                signal = meta->method(i);
        ASSERT_TRUE(signal.isValid());
        // QSignalSpy wants the text that SIGNAL() would produce, which is the signature with a "2"
        // in front.
        QSignalSpy spy(&form, QByteArray("2") + signal.methodSignature());
        form.onInvokeMethod(1, 0, c.method, c.args);
        ASSERT_EQ(spy.count(), 1);
        // Asserted before the loop, because the loop indexes the spy by the expected arguments.
        ASSERT_EQ(spy[0].size(), c.expected.size());
        for (int i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(spy[0][i], c.expected[i]) << i;
    }
    // A method that has its own signal must not also reach the owner through the general one.
    EXPECT_EQ(transmitted.count(), 0);
}

// Method names are matched with their case, so "zekhwclogout" and "closeWindow" are unknown and
// get passed on with the browser number, name and arguments as they came.
TEST_F(DispatcherTest, UnknownNamesGoToTheOwnerUnchanged) {
    QSignalSpy transmitted(&form, &ShowUrlForm::transmitInvokeMethod);
    QSignalSpy logout(&form, &ShowUrlForm::requestZekHWCLogOut);
    QSignalSpy decode(&form, &ShowUrlForm::requestDecodeTranslateStr);
    form.onInvokeMethod(3, 0, "zekhwclogout", {});
    form.onInvokeMethod(3, 0, "closeWindow", {"x"});
    form.onInvokeMethod(3, 0, "zekSettingGetData", {1, "cb"}); // no settings object: ignored
    // Four arguments where five are needed: the name is known, so the call is dropped, neither
    // signalled nor passed on. With zekSettingGetData dropped as well, two of the four calls
    // remain.
    form.onInvokeMethod(3, 0, "DecodeTranslateStr", {1, 2, "s", 3});
    ASSERT_EQ(transmitted.count(), 2);
    EXPECT_EQ(transmitted[0][2].toString(), "zekhwclogout");
    EXPECT_EQ(transmitted[1][0].toInt(), 3);
    EXPECT_EQ(transmitted[1][3].toList(), QVariantList({"x"}));
    EXPECT_EQ(logout.count(), 0);
    EXPECT_EQ(decode.count(), 0);
}

// Signed out, the user information still answers, with uid 0 and an empty token. The defaults -1
// and "x" would show through if those keys were missing. Its "result" is the text "false", while
// zekGetCloudAuthor answers with a real boolean.
TEST_F(DispatcherTest, SignInStateAnswers) {
    EXPECT_EQ(call("zekCheckMireloLogin", {"cb"}), "cb(false)");
    const QJsonObject out = replyObject(call("zekGetMireloUserInfo", {"cb"}), "cb");
    EXPECT_EQ(out["result"].toString(), "false");
    EXPECT_EQ(out["data"].toObject()["uid"].toInt(-1), 0);
    EXPECT_EQ(out["data"].toObject()["token"].toString("x"), "");

    // The test marks the user as signed in with both flags; uid, token and the cloud token are
    // separate values, each read back through its own method.
    g_loginInfo.isLogin = g_loginInfo.isValid = 1;
    g_loginInfo.uid = 42;
    g_loginInfo.token = "tok";
    g_strCloudAuth = "cloud";
    EXPECT_EQ(call("zekCheckMireloLogin", {"cb"}), "cb(true)");
    EXPECT_EQ(
        replyObject(call("zekGetMireloUserInfo", {"cb"}), "cb")["data"].toObject()["uid"].toInt(),
        42);
    const QJsonObject auth = replyObject(call("zekGetMireloGetAuthTokenInfo", {"cb"}), "cb");
    EXPECT_EQ(auth["data"].toObject()["cloudauth"].toString(), "cloud");
    EXPECT_EQ(replyObject(call("zekGetCloudAuthor", {"cb"}), "cb")["result"].toBool(), true);
}

TEST_F(DispatcherTest, TokensGoOnlyToTrustedPages) {
    g_loginInfo.isLogin = g_loginInfo.isValid = 1;
    g_loginInfo.token = "tok";
    g_strCloudAuth = "cloud";
    // The address changes without another load being reported, so the form has to look at the
    // view's address when the call comes.
    view->currentUrl = "https://elsewhere.example/page";
    QSignalSpy raw(&form, &ShowUrlForm::onReceiveGetRawRequestFromJS);
    for (const char* method :
         {"zekGetCloudAuthor", "zekGetMireloUserInfo", "zekGetMireloGetAuthTokenInfo"})
        EXPECT_EQ(call(method, {"cb"}), "") << method;
    // The raw request has no reply to compare, so the signal is what shows that it was refused.
    call("requestToServerRaw", {"{}", "cb"});
    EXPECT_EQ(raw.count(), 0);
    EXPECT_EQ(call("zekCheckMireloLogin", {"cb"}), "cb(true)"); // no token in it
}

TEST_F(DispatcherTest, DocumentTestAndFixedAnswers) {
    QTemporaryDir dir;
    // The callback comes first and the path second. A folder exists but is no file, so it gets the
    // same answer as a missing path.
    const QJsonObject folder = replyObject(call("zekCanOpenDocument", {"cb", dir.path()}), "cb");
    EXPECT_FALSE(folder["result"].toBool(true));
    EXPECT_EQ(folder["srcPath"].toString(), dir.path());
    EXPECT_EQ(folder["errorMsg"].toString(), QString::fromUtf8("文件不存在或不是有效的文件"));
    // Without a path there is no reply at all, not an error reply.
    EXPECT_EQ(call("zekCanOpenDocument", {"cb"}), "");

    // A page learns nothing of files the user never showed it: an existing file answers as a
    // missing one. A recent entry or a file the user chose for this page is probed.
    const QString secret = dir.filePath("secret.txt");
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a document");
    file.close();
    const auto probe = [&](const QString& path) {
        return replyObject(call("zekCanOpenDocument", {"cb", path}), "cb")["errorMsg"].toString();
    };
    const QString missing = QString::fromUtf8("文件不存在或不是有效的文件");
    EXPECT_EQ(probe(secret), missing);
    EXPECT_EQ(probe(dir.filePath("absent.pdf")), missing);
    host.recent << secret;
    // The other message proves that the file was really opened this time: it exists but its
    // content is plain text, not a document.
    EXPECT_EQ(probe(secret), QString::fromUtf8("打开文件失败"));
    // Emptied so that the next answer rests on addChosenFile alone.
    host.recent.clear();
    form.addChosenFile(secret);
    EXPECT_EQ(probe(secret), QString::fromUtf8("打开文件失败"));

    // simplified() turns each run of white space into one space, so line breaks and indentation in
    // the reply do not matter.
    EXPECT_EQ(call("getLoginHWCloudState", {"cb"}).simplified(), "cb( { \"state\" : 1 } )");
    // Compared with a JSON false rather than through toBool(), which would also give false for a
    // missing key. The value comes from the host's cloudStartupCheckFinished.
    EXPECT_EQ(replyObject(call("zekHWCCheckLoginFinishedForInit", {"cb"}), "cb")["result"],
              QJsonValue(false));
    const QString theme = call("zekGetNowTheme", {"cb"});
    // The fixture sets no appearance, so either mode is accepted.
    EXPECT_TRUE(theme.contains("\"mode\":1") || theme.contains("\"mode\":2"))
        << theme.toStdString();
    // This method takes no callback and replies to the fixed name toZekClearCache. The host's true
    // arrives as the text "true".
    const QJsonObject cleared = replyObject(call("zekSettingClearCache", {}), "toZekClearCache");
    EXPECT_EQ(cleared["status"].toString(), "true");
    EXPECT_EQ(cleared["message"].toString(), QString::fromUtf8("清除"));
    const QJsonObject device = replyObject(call("zekGetDeviceInfo", {"cb"}), "cb");
    EXPECT_EQ(device["result"].toString(), "true");
    EXPECT_FALSE(device["data"].toObject()["os"].toString().isEmpty());
}

// callCFunction packs a whole call into one JSON text: fnName picks the function, param1 to param3
// are its arguments, and myParams travels back to the page untouched. A name outside the map gives
// no reply.
TEST_F(DispatcherTest, CallCFunctionRunsOnlyMappedFunctions) {
    const QString text = "{\"fnName\":\"zekCheckNetWorkOnline\",\"params\":{\"param1\":\"onNet\"},"
                         "\"myParams\":\"keep me\"}";
    const QJsonObject out = replyObject(call("callCFunction", {text}), "onNet");
    EXPECT_EQ(out["myParams"].toString(), "keep me");
    // Whether the machine is online is unknown here, so the key is checked but not its value.
    EXPECT_TRUE(out.contains("result"));
    EXPECT_EQ(call("callCFunction", {"{\"fnName\":\"deleteEverything\",\"params\":{}}"}), "");
    QSignalSpy folder(&form, &ShowUrlForm::requestCheckFolderExistInHWCloud);
    call("callCFunction", {"{\"fnName\":\"zekCheckFolderExistInHWCloud\",\"params\":"
                           "{\"param1\":\"cb\",\"param2\":\"id\",\"param3\":\"name\"},"
                           "\"myParams\":\"m\"}"});
    ASSERT_EQ(folder.count(), 1);
    // The order changes on the way: param2 and param3 come first, then the callback from param1,
    // then myParams.
    EXPECT_EQ(folder[0], QVariantList({"id", "name", "cb", "m"}));
}

TEST_F(DispatcherTest, ExternalOpenTakesOnlyWebAndMailAddresses) {
    UrlCatcher catcher;
    // Schemes that must be refused are caught as well, so a slip would appear in the list instead
    // of starting something on the machine.
    for (const char* scheme : {"http", "https", "mailto", "file", "javascript", "smb"})
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    for (const char* url : {"https://a.example/x", "mailto:a@b.example", "file:///etc/passwd",
                            "javascript:alert(1)", "smb://host/share"})
        form.onInvokeMethod(1, 0, "openURLExtern", {url});
    form.onInvokeMethod(1, 0, "zekOpenURLExtern", {"http://b.example/"});
    // URL handlers are global to the process and would otherwise reach into later tests.
    for (const char* scheme : {"http", "https", "mailto", "file", "javascript", "smb"})
        QDesktopServices::unsetUrlHandler(scheme);
    // Of the six addresses sent, the file, javascript and smb ones are missing, and the other
    // three keep their order.
    EXPECT_EQ(catcher.urls, QList<QUrl>({QUrl("https://a.example/x"), QUrl("mailto:a@b.example"),
                                         QUrl("http://b.example/")}));
}

TEST_F(DispatcherTest, ActionsOnTheFormItsAncestorsAndTheHost) {
    call("zekOpenUrlInBrowser", {"https://x.example/"});
    call("zekPerCenterSetCurrentMainTab", {"p"});
    call("zekClosePerCenter", {});
    // The second call gave no tab, so it reads as empty and the log line ends at the slash.
    EXPECT_EQ(host.calls,
              QStringList({"browser:https://x.example/", "perCenter:p/", "closePerCenter"}));

    call("zekOpenUrlInCurBrowser", {"qrc:/html/html/b.html", true});
    EXPECT_EQ(view->navigations.last(), "qrc:/html/html/b.html");
    call("zekRquestCurPageReload", {});
    EXPECT_EQ(view->reloads, 1);

    // Levels count parents upwards from the form: inner is 1, outer is 2, and 3 has no widget.
    QWidget outer;
    QWidget inner(&outer);
    ShowUrlForm child(&inner);
    outer.show();
    child.onInvokeMethod(1, 0, "zekHideOwner", {"x", 3}); // the chain ends above outer: nothing
    EXPECT_TRUE(outer.isVisible());
    child.onInvokeMethod(1, 0, "zekHideOwner", {"x", 2});
    EXPECT_FALSE(outer.isVisible());

    // Sizes may come as text. The third argument is the level, so this resizes outer, and it also
    // shows it again after the hiding above.
    child.onInvokeMethod(1, 0, "zekSetViewSize", {"320", "240", 2});
    EXPECT_EQ(outer.size(), QSize(320, 240));
    EXPECT_TRUE(outer.isVisible());
    child.onInvokeMethod(1, 0, "zekSetViewSize", {"200", "100", 2, "x"}); // four: level 1
    EXPECT_EQ(inner.size(), QSize(200, 100));
    EXPECT_EQ(outer.size(), QSize(320, 240));
}

// The form is deleted while its own call is still waiting for a modal answer. Whatever runs after
// the answer must notice this and touch neither the form nor its view.
TEST_F(DispatcherTest, ModalCallsSurviveTheirFormClosing) {
    auto* doomed = new ShowUrlForm;
    FakeView* doomedView = FakeViews::of(*doomed);
    doomedView->currentUrl = "qrc:/x.html";
    // The deletion happens inside signInModally, with the form's onInvokeMethod still on the
    // stack.
    host.onSignIn = [&] { delete doomed; };
    doomed->onInvokeMethod(1, 0, "zekMireloLogin", {"cb"});
    settle();
    EXPECT_EQ(host.calls, QStringList({"signIn"}));

    auto* second = new ShowUrlForm;
    DialogSeam::setAnswerer([&](const ModalRequest& request) {
        EXPECT_EQ(request.kind, ModalRequest::Directory);
        EXPECT_EQ(request.title, QString::fromUtf8("选择保存路径"));
        // A usable path is returned after the deletion, so the code cannot take an empty answer as
        // the sign to stop.
        delete second;
        return QVariant(QDir::tempPath());
    });
    second->onInvokeMethod(1, 0, "zekGetSaveFilePath", {"cb"});
    settle();

    // The earlier answerer has to be replaced first, because it would delete the second form
    // again. With a form that lives on, the chosen folder reaches the callback.
    DialogSeam::setAnswerer([](const ModalRequest&) { return QVariant(QDir::tempPath()); });
    const QJsonObject chosen = replyObject(call("zekGetSaveFilePath", {"cb"}), "cb");
    EXPECT_TRUE(chosen["result"].toBool());
    EXPECT_EQ(chosen["savepath"].toString(), QDir(QDir::tempPath()).absolutePath());
}

TEST_F(DispatcherTest, PopWindowRunsOnceModallyAfterTheCallAndIsRetargetedWhileOpen) {
    MemberRightsInfoDialog dialog;
    host.dialog = &dialog;
    int modalRuns = 0;
    // The answerer stands for the time the pop-up is open. The request made in it must change the
    // open dialog's address and size, not start another modal run.
    DialogSeam::setAnswerer([&](const ModalRequest& request) {
        EXPECT_EQ(request.dialog, &dialog);
        ++modalRuns;
        form.onInvokeMethod(1, 0, "zekOpenUrlInPopWindow", {"qrc:/second.html", 300, 200});
        return QVariant(0);
    });
    form.onInvokeMethod(1, 0, "zekOpenUrlInPopWindow", {"qrc:/first.html", 100, 50});
    // Not inside the page's call: the pop-up runs once the call has returned.
    EXPECT_EQ(modalRuns, 0);
    // A second request before anything has settled joins the first, so one run follows, not two.
    form.onInvokeMethod(1, 0, "zekOpenUrlInPopWindow", {"qrc:/first.html", 100, 50});
    settle();
    EXPECT_EQ(modalRuns, 1);
    EXPECT_EQ(dialog.url(), "qrc:/second.html");
    dialog.show();
    QCoreApplication::sendPostedEvents();
    // The room is 10 pixels more each way than the 300 by 200 asked for last, and the size of the
    // first request is gone.
    EXPECT_EQ(dialog.form()->size(), QSize(310, 210)); // the page's room, as it shows
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("提示"));
    EXPECT_EQ(dialog.parentWidget(), &mainWindow);
    dialog.close(); // its user closes it: the host forgets it
    EXPECT_EQ(host.calls, QStringList({"released"}));
    EXPECT_EQ(host.dialog, nullptr);

    // Asked for by a page that stands in a window of its own (格式转换), it belongs to that
    // window: the desktop raises the window it belongs to with it.
    host.dialog = &dialog;
    QDialog asking;
    auto* page = new ShowUrlForm(&asking);
    asking.show();
    // This answerer returns at once. The earlier one would ask for second.html from the fixture's
    // form again.
    DialogSeam::setAnswerer([](const ModalRequest&) { return QVariant(0); });
    page->onInvokeMethod(1, 0, "zekOpenUrlInPopWindow", {"qrc:/third.html", 100, 50});
    settle();
    EXPECT_EQ(dialog.parentWidget(), &asking);
    // One in a window the main window owns (the account card, which hides by itself) gives it
    // to the main window.
    QDialog owned(&mainWindow);
    auto* ownedPage = new ShowUrlForm(&owned);
    owned.show();
    ownedPage->onInvokeMethod(1, 0, "zekOpenUrlInPopWindow", {"qrc:/fourth.html", 100, 50});
    settle();
    // The owner is looked up anew for each request, so the same dialog moves from asking to the
    // main window.
    EXPECT_EQ(dialog.parentWidget(), &mainWindow);
    // The dialog lives on the stack, while a Qt parent deletes its children, so it leaves the test
    // without a parent.
    dialog.setParent(nullptr);
}

} // namespace

