// The ribbon's cloud upload through the real main window: offline, signed out (the drive's
// login page), signed in (the upload runs on the cloud page and answers the window), and the
// results: the switch-over of a document to the drive's copy, the note results with their
// confinement, and a document gone from the drive.
#include "accounts/hwcloudstate.h"
#include "accounts/operatorhwcloud.h"
#include "cloudmirror.h"
#include "dialoganswers.h"
#include "document/mdichild.h"
#include "documentwindowfixture.h"
#include "foundation/data/dbmana.h"
#include "foundation/data/publicdatabase.h"
#include "foundation/data/sqlitehelp.h"
#include "foundation/dialogs/popupinstances.h"
#include "foundation/files/notepaths.h"
#include "foundation/files/safepaths.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "foundation/widgets/notices/toast.h"
#include "home/hometab.h"
#include "pageview/tests/viewtestsupport.h"
#include "pageview/view/pagerender.h"
#include "ribbon/actions/mainactions.h"
#include "shell/titlebarwithtab/draggabletabbar.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "web/showurlform.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>
#include <eventwait.h>

namespace {

QString hexPointer(const void* p) {
    return QString::asprintf("0x%llx", static_cast<unsigned long long>(uintptr_t(p)));
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

bool writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

class UploadTest : public DocumentWindowTest {
protected:
    void SetUp() override {
        DocumentWindowTest::SetUp();
        home = window->homeTab();
        ASSERT_NE(home, nullptr);
        // The signed-in drive user's mirror and local copies.
        filesRoot = HWCloudState::localRoot() + "/u1/files";
        QDir(filesRoot).removeRecursively(); // the drive's folder outlives a test
        ASSERT_TRUE(QDir().mkpath(filesRoot + "/Papers"));
        const QString mirror = HWCloudState::localRoot() + "/u1/userReadInfo.db";
        HWCloudState::setUserReadInfoDbPath(mirror);
        HWCloudState::setLocalFilesRoot(filesRoot);
        HWCloudState::setRootFolderId("root");
        ASSERT_TRUE(testsupport::createCloudMirror(mirror));
        ASSERT_TRUE(DBMana::exec("INSERT INTO hwcloudinfo VALUES('d1','Papers','root','0','t','',"
                                 "'','application/vnd.vozari-apps.folder','folder','Papers','','',"
                                 "'')",
                                 mirror));
    }
    void TearDown() override {
        HWCloudState::reset();
        DocumentWindowTest::TearDown();
    }

    QAction* upload() const { return actions().uploadCloudAct; }
    QStringList tabTexts() const {
        QStringList texts;
        QTabBar* bar = window->findChild<TitleBarWithTab*>()->findChild<QTabBar*>();
        for (int i = 0; bar && i < bar->count(); ++i)
            texts << bar->tabText(i);
        return texts;
    }
    // A local document switched over to the drive's copy "Papers/copy.pdf" (id f7) by a
    // successful upload result.
    MdiChild* switchedDocument(QString* copyPath = nullptr) {
        const QString original = makePdf("paper.pdf", 2);
        const QString copy = filesRoot + "/Papers/copy.pdf";
        QFile::remove(copy); // the drive's folder outlives a test
        EXPECT_TRUE(QFile::copy(original, copy));
        EXPECT_NE(open(original), nullptr);
        emit home->uploadFileInfoForLocalResult(QJsonObject{{"result", 1},
                                                            {"resFilePath", original},
                                                            {"path", "copy.pdf"},
                                                            {"fileId", "f7"},
                                                            {"parentId", "d1"}});
        if (copyPath)
            *copyPath = copy;
        return window->activeMdiChild();
    }

    HomeTab* home = nullptr;
    QString filesRoot;
};

TEST_F(UploadTest, OfflineTheCommandOnlyTellsTheUser) {
    PageRender* view = open(makePdf("a.pdf", 1));
    ASSERT_TRUE(upload()->isEnabled());
    QSettings().remove("Services/probeSite");
    HWCloudState::setAccessToken("tok");
    upload()->trigger();
    EXPECT_EQ(Toast::instance().dialog()->text()->text(), "网络连接失败，请检查您的网络！");
    EXPECT_EQ(view->cloudNoteState(), 0);
    EXPECT_EQ(window->cloudLoginClient(), nullptr);
}

TEST_F(UploadTest, SignedOutTheDrivesLoginPageShowsInTheSharedForm) {
    PageRender* view = open(makePdf("a.pdf", 1));
    upload()->trigger();
    auto* form = static_cast<ShowUrlForm*>(existingSharedShowUrlForm());
    ASSERT_NE(form, nullptr);
    OperatorHWCloud* client = window->cloudLoginClient();
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isWindow());
    EXPECT_EQ(form->windowTitle(), "登录");
    EXPECT_EQ(view->cloudNoteState(), 0);

    // A login result gives the form its plain look back; a second login uses the same client.
    emit client->loginResult(1, false, QString());
    EXPECT_EQ(form->windowTitle(), "");
    upload()->trigger();
    EXPECT_EQ(window->cloudLoginClient(), client);
    EXPECT_EQ(form->windowTitle(), "登录");
    // The home tab's request for a sign-in shows the same page.
    form->hide();
    emit home->requestHwcloudLoginInMainWindow();
    EXPECT_TRUE(form->isVisible());
}

TEST_F(UploadTest, SignedInTheUploadRunsOnTheCloudPageAndItsAnswerReturnsTheState) {
    PageRender* view = open(makePdf("a.pdf", 1));
    HWCloudState::setAccessToken("tok");
    QSignalSpy results(home, &HomeTab::uploadFileInfoForLocalResult);
    upload()->trigger();
    EXPECT_EQ(view->cloudNoteState(), 1);
    EXPECT_FALSE(upload()->isEnabled()); // one upload at a time
    // The drive stand-in has no upload address here: the upload fails and the window goes back.
    ASSERT_TRUE(testsupport::waitFor([&] {
        for (const QList<QVariant>& r : results)
            if (!r.at(0).toJsonObject().contains("progress"))
                return true;
        return false;
    }));
    EXPECT_TRUE(testsupport::waitFor([&] { return view->cloudNoteState() == 0; }));
    EXPECT_TRUE(upload()->isEnabled());
}

TEST_F(UploadTest, ProgressAndMessagesOfResultsThatDoNotSwitch) {
    PageRender* view = open(makePdf("a.pdf", 1));
    const QString path = view->filePath();
    view->setCloudNoteState(1);
    ScopedDialogAnswers answers;
    emit home->uploadFileInfoForLocalResult(
        QJsonObject{{"progress", 40}, {"result", 1}, {"resFilePath", path}});
    EXPECT_EQ(view->cloudNoteState(), 1);
    EXPECT_TRUE(answers.requests().isEmpty());

    // A path no window shows: only the message.
    emit home->uploadFileInfoForLocalResult(
        QJsonObject{{"result", 0}, {"resFilePath", "/elsewhere.pdf"}, {"message", "too big"}});
    EXPECT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(view->cloudNoteState(), 1);

    // A failure for the window: back to a local document, with the message.
    emit home->uploadFileInfoForLocalResult(
        QJsonObject{{"result", 0}, {"resFilePath", path}, {"message", "too big"}});
    EXPECT_EQ(answers.requests().size(), 2);
    EXPECT_EQ(view->cloudNoteState(), 0);

    // Success with an id that is no plain name, or a copy outside the drive's folder: refused.
    for (const char* id : {"../f7", "a/b"}) {
        view->setCloudNoteState(1);
        emit home->uploadFileInfoForLocalResult(QJsonObject{
            {"result", 1}, {"resFilePath", path}, {"path", "x.pdf"}, {"fileId", id}, {"parentId", "d1"}});
        EXPECT_EQ(view->cloudNoteState(), 0) << id;
        EXPECT_EQ(view->filePath(), path) << id;
    }
}

TEST_F(UploadTest, ASuccessfulUploadSwitchesBothViewsToTheDrivesCopyBeforeClosingTheOld) {
    const QString trace = dir.filePath("trace.txt");
    qputenv("DOCORA_TRACE", trace.toUtf8());
    const QString original = makePdf("paper.pdf", 2);
    const QString copy = filesRoot + "/Papers/copy.pdf";
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(original, copy));
    PageRender* main = open(original);
    ASSERT_NE(main, nullptr);
    MdiChild* child = window->activeMdiChild();
    child->setSplitView(true, Qt::Horizontal);
    PageRender* split = child->getPageRender(1);
    ASSERT_NE(split, nullptr);
    void* oldDocument = main->document();
    main->setCloudNoteState(1);
    ScopedDialogAnswers answers;
    emit home->uploadFileInfoForLocalResult(QJsonObject{{"result", 1},
                                                        {"resFilePath", original},
                                                        {"path", "copy.pdf"},
                                                        {"fileId", "f7"},
                                                        {"parentId", "d1"},
                                                        {"message", "uploaded"}});
    qunsetenv("DOCORA_TRACE");
    EXPECT_TRUE(answers.requests().isEmpty()); // a switch shows no message
    EXPECT_NE(main->document(), oldDocument);
    EXPECT_EQ(split->document(), main->document());
    EXPECT_EQ(main->filePath(), copy);
    EXPECT_EQ(split->filePath(), copy);
    EXPECT_EQ(child->filePath(), copy);
    EXPECT_EQ(child->isCloudDocument(), 1);
    EXPECT_EQ(child->fileId(), "f7");
    EXPECT_EQ(main->cloudFileId(), "f7");
    EXPECT_EQ(main->cloudNoteState(), 3);
    EXPECT_TRUE(tabTexts().contains("copy"));
    EXPECT_EQ(window->publicDatabase()->getRecentFileById("f7").value(2), "1");
    // The old document is closed only after the views hold the new one: the reader's own open
    // (its option block's size and flags), not the link walker's, whose thread may open the new
    // document at any time.
    const QStringList lines = viewtest::traceLines(trace, 0);
    int opened = -1, closed = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith("274 ") && lines.at(i).contains("copy.pdf") &&
            lines.at(i).contains("{d802000001010400"))
            opened = i;
        if (lines.at(i).startsWith("7 ") && lines.at(i).contains(hexPointer(oldDocument)))
            closed = i;
    }
    EXPECT_GE(opened, 0);
    EXPECT_GT(closed, opened);
    // The document still reads: its pages draw from the new handle.
    EXPECT_TRUE(testsupport::waitFor([&] { return main->pageCount() == 2; }));
}

TEST_F(UploadTest, ACloudDocumentsNotesAreSentAndTheirResultsConfined) {
    QString copy;
    MdiChild* child = switchedDocument(&copy);
    ASSERT_NE(child, nullptr);
    PageRender* view = child->getPageRender(0);
    ASSERT_EQ(view->cloudFileId(), "f7");
    HWCloudState::setAccessToken("tok");

    // In step with the drive the command rests; once the notes changed it writes them and
    // starts their upload.
    EXPECT_FALSE(upload()->isEnabled());
    view->setCloudNoteState(6);
    emit child->updateViewActions();
    ASSERT_TRUE(upload()->isEnabled());
    upload()->trigger();
    EXPECT_EQ(view->cloudNoteState(), 7);

    // The note file beside the copy (while it exists, it is the document's note).
    const QString note = filesRoot + "/Papers/f7.xml";
    ASSERT_TRUE(writeFile(note, "old notes"));
    ASSERT_EQ(getNoteXmlPath(copy, true, "f7"), note);
    const QString handedBack = getPrivateTempDir() + "/f7/f7.xml";
    ScopedDialogAnswers answers;
    const QJsonObject base{{"result", true},
                           {"resFileName", "f7"},
                           {"relationFilePath", copy},
                           {"relationFileID", "f7"}};
    // Success: the handed-back note replaces the note file and goes; the view is current.
    ASSERT_TRUE(writeFile(handedBack, "new notes"));
    QJsonObject ok = base;
    ok.insert("resFilePath", handedBack);
    emit home->updateFileNoteInfoForLocalResult(ok);
    EXPECT_EQ(readAll(note), "new notes");
    EXPECT_FALSE(QFileInfo::exists(handedBack));
    EXPECT_EQ(view->cloudNoteState(), 3);

    // Another document's result still replaces that document's note, but no view changes.
    view->setCloudNoteState(7);
    const QString other = filesRoot + "/Papers/other.pdf";
    ASSERT_TRUE(writeFile(other, "x"));
    ASSERT_TRUE(writeFile(handedBack, "other notes"));
    emit home->updateFileNoteInfoForLocalResult(QJsonObject{{"result", true},
                                                            {"resFilePath", handedBack},
                                                            {"resFileName", "g1"},
                                                            {"relationFilePath", other},
                                                            {"relationFileID", "g1"}});
    EXPECT_EQ(readAll(filesRoot + "/Papers/g1.xml"), "other notes");
    EXPECT_EQ(view->cloudNoteState(), 7);

    // Refused: nothing on disk changes.
    const QString outside = dir.filePath("outside.xml");
    struct Row {
        const char* name;
        const char* key;
        QString value;
    };
    const QList<Row> refused{
        {"relative hand-back", "resFilePath", "../x"},
        {"hand-back outside the folders", "resFilePath", outside},
        {"hand-back is the note itself", "resFilePath", note},
        {"id with a folder", "resFileName", "../f7"},
        {"document outside the drive", "relationFilePath", dir.filePath("paper.pdf")},
    };
    for (const Row& row : refused) {
        ASSERT_TRUE(writeFile(note, "kept"));
        ASSERT_TRUE(writeFile(outside, "outside"));
        ASSERT_TRUE(writeFile(handedBack, "fresh"));
        QJsonObject result = ok; // a valid hand-back unless the row changes it
        result.insert(row.key, row.value);
        emit home->updateFileNoteInfoForLocalResult(result);
        EXPECT_EQ(readAll(note), "kept") << row.name;
        EXPECT_EQ(readAll(outside), "outside") << row.name;
        EXPECT_EQ(readAll(handedBack), "fresh") << row.name;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("f7.xml"))) << row.name;
    }
    EXPECT_TRUE(answers.requests().isEmpty());
}

TEST_F(UploadTest, ADocumentGoneFromTheDriveIsKeptOrDeletedAsTheUserChooses) {
    QString copy;
    MdiChild* child = switchedDocument(&copy);
    ASSERT_NE(child, nullptr);
    PageRender* view = child->getPageRender(0);
    const QString note = filesRoot + "/Papers/f7.xml";
    ASSERT_TRUE(writeFile(note, "notes"));
    const QJsonObject gone{{"result", false},
                           {"errorNo", -1},
                           {"resFilePath", note},
                           {"resFileName", "f7"},
                           {"relationFilePath", copy},
                           {"relationFileID", "f7"}};

    // Kept (the dialog closed): the document was open before, so its tab stays; the failure is
    // reported quietly.
    {
        ScopedDialogAnswers answers;
        QString title;
        answers.push([&title](const ModalRequest& request) {
            title = request.dialog->windowTitle();
            request.dialog->reject();
            return QVariant();
        });
        emit home->updateFileNoteInfoForLocalResult(gone);
        EXPECT_EQ(answers.requests().size(), 1); // the question only: no upload error box
        EXPECT_EQ(title, "提示");
    }
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(view->cloudNoteState(), 6);
    EXPECT_TRUE(QFileInfo::exists(copy));

    // Deleted: the tab closes, both files go and the recent page forgets the document.
    QSignalSpy forgotten(home, &HomeTab::needClearInvalidCloudDataInList);
    {
        ScopedDialogAnswers answers;
        answers.push([](const ModalRequest& request) {
            request.dialog->findChild<QPushButton*>("ptn_directDelet")->click();
            return QVariant();
        });
        emit home->updateFileNoteInfoForLocalResult(gone);
    }
    EXPECT_TRUE(testsupport::waitFor([&] { return window->mdiArea()->subWindowList().isEmpty(); }));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_FALSE(QFileInfo::exists(note));
    ASSERT_EQ(forgotten.count(), 1);
    EXPECT_EQ(forgotten.at(0), (QVariantList{"f7", copy}));
}

TEST_F(UploadTest, AGoneDocumentOpenedOnlyForTheQuestionIsClosedAgain) {
    const QString copy = filesRoot + "/Papers/gone.pdf";
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(makePdf("gone.pdf", 1), copy));
    const QString outsideNote = dir.filePath("keep.xml");
    ASSERT_TRUE(writeFile(outsideNote, "mine"));
    {
        ScopedDialogAnswers answers;
        emit home->openCloudFileWithFileNotInCloud("g9", copy, outsideNote);
        // The question comes over the copy once the engine has opened it.
        ASSERT_TRUE(testsupport::waitFor([&] { return !answers.requests().isEmpty(); }));
        EXPECT_EQ(answers.requests().size(), 1);
    }
    EXPECT_TRUE(testsupport::waitFor([&] { return window->mdiArea()->subWindowList().isEmpty(); }));
    EXPECT_TRUE(QFileInfo::exists(copy));

    // Deleting removes only what lies inside the drive's and the program's folders.
    window->deleteLocalCloudFile("g9", copy, outsideNote);
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(readAll(outsideNote), "mine");
}

} // namespace

// A drive document is known by the drive's id: closing its tab stores where the reader stopped
// in the drive's mirror row and in its recent-files row, which the next opening reads.
TEST_F(UploadTest, ADriveDocumentKeepsItsReadingPositionUnderTheDrivesId) {
    const QString path = filesRoot + "/Papers/drive.pdf";
    QFile::remove(path); // the drive's folder outlives a test
    ASSERT_TRUE(QFile::copy(makePdf("drive.pdf", 6), path));
    ASSERT_TRUE(DBMana::exec("INSERT INTO hwcloudinfo VALUES('f9','drive.pdf','d1','0','t','',"
                             "'','application/pdf','pdf','Papers/drive.pdf','','','')",
                             HWCloudState::userReadInfoDbPath()));
    ASSERT_EQ(window->openFile(path, QString(), false, 1, "f9"), 1);
    PageRender* view = window->activeMdiChild()->getPageRender(0);
    ASSERT_TRUE(testsupport::waitFor([view] {
        return view->pageCount() > 0 && view->getPageRect(0).height() > 0;
    }));
    QSqlQuery recent(window->publicDatabase()->sqliteHelp()->database());
    ASSERT_TRUE(testsupport::waitFor([&] {
        recent.exec("select id from recent_files where id='f9'");
        return recent.next();
    }));
    view->gotoPage(4, -1, -1, 0, false);
    ASSERT_TRUE(testsupport::waitFor([view] { return view->currentPage() == 4; }));

    QWidget* close = window->titleBar()->tabBar()->tabButton(1, QTabBar::RightSide);
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return window->mdiArea()->subWindowList().isEmpty(); }));

    const auto pageOf = [](const QString& json) {
        return QJsonDocument::fromJson(json.toUtf8()).object().value("page").toInt();
    };
    OperatorHWCloud client;
    EXPECT_EQ(pageOf(client.getLastReadPosInfoFromDB("f9")), 4);
    EXPECT_EQ(pageOf(window->publicDatabase()->getLastReadPos(path)), 4);
}
