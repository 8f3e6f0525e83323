// The cloud drive as the main window sets it up: the local paths and the token table, and the
// page bridge's host answering whether the drive is signed in.
#include "accounts/cloudform.h"
#include "accounts/hwcloudstate.h"
#include "accounts/workgetaccesstocken.h"
#include "dialoganswers.h"
#include "foundation/data/dbmana.h"
#include "shownmainwindow.h"
#include "web/bridgehost.h"
#include "web/showurlform.h"
#include "web/tests/fakeview.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <eventwait.h>

// Checks what the main window leaves in HWCloudState and how cloud requests are answered, over two
// routes. pageCall sends a bridge method through a throwaway form with a fake view and reads the
// script that comes back. The later tests emit the request signals of the window's own cloud page
// and catch the replies with a spy on sigSendMessageToJS, where argument 0 is the callback name
// and argument 1 the JSON text. HWCloudState is static and shared by the tests, so it is reset
// after each one.
class MainWindowCloudTest : public ShownMainWindow {
protected:
    void TearDown() override { HWCloudState::reset(); }
    // The script a page gets back for one bridge call.
    QString pageCall(const QString& method) {
        // Stands before the form so that the form's view is a fake one, and so outlives the form
        // as well.
        FakeViews views;
        ShowUrlForm form;
        FakeView* view = FakeViews::of(form);
        view->currentUrl = "qrc:/html/html/hwcloud/index.html";
        view->mainFrameLoaded();
        form.onInvokeMethod(1, 0, method, {"cb"});
        // Delivers whatever the call posted before the scripts are read.
        QCoreApplication::processEvents();
        // simplified() turns line breaks and runs of blanks into single spaces, so JSON spread
        // over several lines compares as one line.
        return view->scripts.join('\n').simplified();
    }
};

TEST_F(MainWindowCloudTest, InitialisationSetsUpTheDriveAndAnswersItsSignInState) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    EXPECT_EQ(HWCloudState::localRoot(), data + "/HWCloud");
    EXPECT_EQ(HWCloudState::systemDbPath(), MainWindow::systemDataDbPath());
    const QFileInfo root(data + "/HWCloud");
    EXPECT_TRUE(root.isDir());
    // No read bit for group or others: mode 0700 passes, 0750 fails on ReadGroup.
    EXPECT_EQ(root.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_TRUE(DBMana::tableNames(MainWindow::systemDataDbPath()).contains("UserTokenTemp"));

    ASSERT_NE(BridgeHost::instance(), nullptr);
    // pageCall builds a new form each time, so the change from 0 to 1 can only come from the
    // shared token.
    HWCloudState::setAccessToken(QString());
    EXPECT_EQ(pageCall("getLoginHWCloudState"), "cb( { \"state\" : 0 } )");
    HWCloudState::setAccessToken("tok");
    EXPECT_EQ(pageCall("getLoginHWCloudState"), "cb( { \"state\" : 1 } )");
}

TEST_F(MainWindowCloudTest, TheTokenThreadRunsForwardsItsSignalsAndStopsWithTheWindow) {
    auto* thread = window.findChild<WorkGetAccessTocken*>();
    ASSERT_NE(thread, nullptr);
    // The spies below are made only after the startup check has ended; each then expects exactly
    // the one signal emitted by hand.
    EXPECT_TRUE(testsupport::waitFor([] { return HWCloudState::startupCheckFinished(); }));
    EXPECT_EQ(pageCall("zekHWCCheckLoginFinishedForInit"), QString("cb({ \"result\": true } )"));

    QSignalSpy changed(&window, &MainWindow::onLoginStateChange);
    QSignalSpy checked(&window, &MainWindow::onCheckLoginFinishedForInit);
    // The thread object is a child of the window and lives in the window's thread, so these emits
    // reach the window directly and the counts can be read without an event loop.
    emit thread->onLoginStateChange(true);
    emit thread->onCheckLoginFinishedForInit(false);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0), QVariantList{true});
    ASSERT_EQ(checked.count(), 1);
    EXPECT_EQ(checked.at(0), QVariantList{false});

    // Still running after its startup check, so the end awaited below comes from closing the
    // window.
    EXPECT_TRUE(thread->isRunning());
    window.close();
    EXPECT_TRUE(testsupport::waitFor([thread] { return thread->isFinished(); }));
}

TEST_F(MainWindowCloudTest, TheHomeTabsCloudPageAnswersItsWebPage) {
    auto* cloud = window.findChild<CloudForm*>();
    ASSERT_NE(cloud, nullptr);
    QSignalSpy sent(cloud->pageView(), &ShowUrlForm::sigSendMessageToJS);
    emit cloud->pageView()->requestZekHWCSearchFiles("", "cbFind");
    emit cloud->pageView()->requestZekHWCGetFilesInfoInFolder("", "cbList");
    // The listing may first answer the mirror refresh it found due.
    ASSERT_GE(sent.count(), 2);
    EXPECT_EQ(sent.at(0).at(0).toString(), "cbFind");
    EXPECT_TRUE(sent.at(0).at(1).toString().contains("\"result\": false"));
    EXPECT_EQ(sent.last().at(0).toString(), "cbList");
}

TEST_F(MainWindowCloudTest, TheCloudPagesFileActionsReachTheForm) {
    auto* cloud = window.findChild<CloudForm*>();
    ASSERT_NE(cloud, nullptr);
    QSignalSpy sent(cloud->pageView(), &ShowUrlForm::sigSendMessageToJS);
    // Finds a reply by its callback name, so the order of replies does not matter; empty while
    // none has come.
    auto answered = [&](const QString& callback) {
        for (const QVariantList& a : sent)
            if (a.at(0).toString() == callback)
                return a.at(1).toString();
        return QString();
    };
    ScopedDialogAnswers dialogs; // choosers cancelled
    ShowUrlForm* page = cloud->pageView();
    emit page->requestZekHWCSelectFileToUpload("cbPick");
    emit page->requestZekHWCGetSaveFilePath("pdf", "a.pdf", "cbWhere");
    emit page->requestZekHWCSaveFileToLocal("none", "/tmp/x", "cbSave");
    emit page->requestZekHWCDeleteFile("none", "cbDel");
    emit page->requestCheckFolderExistInHWCloud("f", "n", "cbChk", "");
    emit page->requestZekHWCUploadfileToCloud("/no/such.pdf", "", "cbUp");
    // Only the pick and the save path ask the user; the other four requests open no dialog.
    EXPECT_EQ(dialogs.requests().size(), 2);
    EXPECT_TRUE(answered("cbPick").contains("\"result\": false"));
    EXPECT_TRUE(answered("cbWhere").contains("\"result\": false"));
    EXPECT_TRUE(answered("cbSave").contains("\"errorNo\": 0"));
    EXPECT_TRUE(answered("cbDel").contains("\"resFileID\": \"none\""));
    EXPECT_TRUE(answered("cbChk").contains("\"resFolderId\": \"f\""));
    // A path the user never chose is not uploaded: refused at once, no job starts.
    EXPECT_TRUE(testsupport::waitFor([&] { return !answered("cbUp").isEmpty(); }));
    EXPECT_TRUE(answered("cbUp").contains("\"result\": false"));
}
