// The opening road in the test's own process, with the recording engine and the services
// stand-in: a PDF becomes a named tab, the engine gets its option block and repair folder, the
// open is recorded and reported, failures show their texts, engine events reach the document's
// window (or are freed), and the other ways into opening end in the same road.
#include "accounts/hwcloudstate.h"
#include "document/mdichild.h"
#include "fakeservices.h"
#include "home/hometab.h"
#include "web/showurlform.h"
#include "foundation/files/fileidentity.h"
#include "foundation/files/jsontext.h"
#include "foundation/files/notepaths.h"
#include "foundation/files/safepaths.h"
#include "foundation/services/servicehosts.h"
#include "foundation/data/sqlitehelp.h"
#include "foundation/dialogs/ownmessagebox.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "foundation/widgets/notices/toast.h"
#include "dialoganswers.h"
#include "documentwindowfixture.h"
#include "pageview/tests/viewtestsupport.h"
#include "urlcatcher.h"
#include "pageview/render/documentrelease.h"
#include "pageview/view/pagerender.h"
#include "pdfedit.h"
#include "pdffixture.h"
#include "ribbon/actions/mainactions.h"
#include "shell/window/mainwindow.h"
#include "shell/tabs/openerrors.h"
#include "shell/start/readerengine.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "servedmainwindow.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <digestwait.h>
#include <eventwait.h>
#include <slowpaper.h>
#include <cstdlib>
#include <docora.h>
#include <gtest/gtest.h>

namespace {
// Every text shown by the boxes a modal request brought up.
QString boxText(const ModalRequest& request) {
    if (auto* box = qobject_cast<QMessageBox*>(request.dialog))
        return box->windowTitle() + "/" + box->text();
    QStringList texts;
    if (!request.dialog)
        return QString();
    for (QLabel* label : request.dialog->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    return request.dialog->windowTitle() + "/" + texts.join("|");
}

class MainWindowOpen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        tracePath = dir.filePath("trace.txt");
        qputenv("DOCORA_TRACE", tracePath.toUtf8());
        // A test before may have closed its main window, which stops engine events.
        g_mainWindowClosing.store(false);
        window = testsupport::startServedMainWindow(services);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        window.reset();
        joinDocumentCloseThreads();
        qunsetenv("DOCORA_TRACE");
    }

    QString makePdf(const QString& name, const std::string& password = "") {
        const QString path = dir.filePath(name);
        testsupport::PdfFixture f;
        f.addPage(300, 400);
        f.text(40, 60, 14, "Hello");
        f.addPage(300, 400);
        f.save(path.toStdString(), password);
        return path;
    }
    QStringList traceLines(const QString& entry) const {
        return viewtest::linesOf(viewtest::traceLines(tracePath, 0), entry.toInt());
    }
    QStringList tabTexts() const {
        QStringList texts;
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            texts << sub->windowTitle();
        return texts;
    }
    PageRender* viewOf(int index) const {
        auto* child = qobject_cast<MdiChild*>(window->mdiArea()->subWindowList().at(index)->widget());
        return child ? child->getPageRender(0) : nullptr;
    }

    const bool tempMovedBelowHome = moveTempFolderBelowHome();
    QTemporaryDir dir{QDir::homePath() + "/open-XXXXXX"};
    QString tracePath;
    FakeServices services;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowOpen, PdfBecomesNamedTabWithOptionBlockRepairFolderRecordAndUsageEvent) {
    const QString path = makePdf("论文 one.pdf");
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    EXPECT_EQ(window->openFile(path), 1);
    EXPECT_EQ(tabTexts(), QStringList{"论文 one"});
    ASSERT_NE(viewOf(0), nullptr);
    EXPECT_EQ(viewOf(0)->canonicalPath(), path);
    EXPECT_EQ(viewOf(0)->pageCount(), 2);

    // The block: size 728, flags 0x40101, the open context, the descriptor the engine reads
    // (kept for the document's digests), then zeros. The document's link walker, a thread of its
    // own, may have opened it too by now, with flags of its own.
    const QStringList opens = traceLines("274").filter("{d802000001010400");
    ASSERT_EQ(opens.size(), 1) << traceLines("274").join('\n').toStdString();
    const QString block = opens[0].section('{', 1).section('}', 0, 0);
    ASSERT_EQ(block.size(), 728 * 2);
    EXPECT_TRUE(block.startsWith("d802000001010400"));
    EXPECT_NE(block.mid(16, 16), QString(16, '0'));
    EXPECT_EQ(block.mid(32, 8), "01000000");
    EXPECT_NE(block.mid(40, 8), "ffffffff");
    EXPECT_EQ(block.mid(48), QString(704 * 2, '0'));
    // The repair folder is named by the document's sample digest, taken after the open.
    ASSERT_TRUE(testsupport::waitForDocumentDigest(path));
    const QStringList options = traceLines("361");
    ASSERT_EQ(options.size(), 1);
    EXPECT_TRUE(options[0].contains("\"toUnicodeDir\" \"" + getToUnicodeDir(path) + "\""))
        << options[0].toStdString();

    // The usage event (the service token's clock request may come first).
    QByteArray usage;
    ASSERT_TRUE(testsupport::waitFor([&] {
        for (const FakeRequest& r : services.requests())
            if (r.path == "/vozod/embeddingpoint/collect")
                usage = r.body;
        return !usage.isEmpty();
    }));
    const QJsonObject event = QJsonDocument::fromJson(usage).object();
    EXPECT_EQ(event.value("pointtype").toString(), "read");
    EXPECT_EQ(event.value("filetype").toString(), "pdf");

    QSqlQuery row(window->publicDatabase()->sqliteHelp()->database());
    ASSERT_TRUE(testsupport::waitFor([&] {
        row.exec("select id, pathname, filekind, user_id, timest from recent_files");
        return row.next();
    }));
    EXPECT_EQ(row.value(0).toString(), getFileID(path));
    EXPECT_EQ(row.value(1).toString(), path);
    EXPECT_EQ(row.value(2).toInt(), 0);
    EXPECT_EQ(row.value(3).toString(), "local_user");
    EXPECT_GE(row.value(4).toLongLong(), before);
}

// A paper whose page tree claims a hundred million pages opens with the 7 it holds.
// Opening a document moves it to the top of the home tab's lists: the recent-files page gets
// its row ("changeListPosition") and the start page reloads ("updateRecentList").
TEST_F(MainWindowOpen, AnOpenedDocumentReachesTheStartAndRecentPages) {
    HomeTab* home = window->homeTab();
    ASSERT_NE(home, nullptr);
    auto* recentPage = home->page("recent_form")->findChild<ShowUrlForm*>();
    auto* startPage = home->page("start_form")->findChild<ShowUrlForm*>();
    ASSERT_TRUE(recentPage && startPage);
    QSignalSpy recent(recentPage, &ShowUrlForm::sigSendMessageToJS);
    QSignalSpy start(startPage, &ShowUrlForm::sigSendMessageToJS);
    const QString path = makePdf("recent one.pdf");
    ASSERT_EQ(window->openFile(path), 1);
    const auto sent = [](const QSignalSpy& spy, const QString& name) {
        for (const QList<QVariant>& call : spy)
            if (call.at(0).toString() == name)
                return call.at(1).toString();
        return QString();
    };
    ASSERT_TRUE(
        testsupport::waitFor([&] { return !sent(recent, "changeListPosition").isEmpty(); }));
    const QJsonObject row =
        QJsonDocument::fromJson(sent(recent, "changeListPosition").toUtf8()).object();
    EXPECT_TRUE(row.value("result").toBool());
    EXPECT_TRUE(QJsonDocument(row.value("data").toObject()).toJson().contains(
        QFileInfo(path).fileName().toUtf8()))
        << sent(recent, "changeListPosition").toStdString();
    EXPECT_TRUE(testsupport::waitFor([&] { return start.count() > 0; }));
    bool reloaded = false;
    for (const QList<QVariant>& call : start)
        reloaded = reloaded || call.at(0).toString() == "updateRecentList";
    EXPECT_TRUE(reloaded);
}

TEST_F(MainWindowOpen, ClaimedPageCountBeyondThePageTreeOpensWithTheRealPages) {
    const QString paper = dir.filePath("paper.pdf");
    const QString lying = dir.filePath("claims.pdf");
    testsupport::PdfFixture::savePaper(paper.toStdString(), 7);
    testsupport::copyWithPageCount(paper.toStdString(), lying.toStdString(), 100000000);
    ASSERT_EQ(window->openFile(lying), 1);
    ASSERT_NE(viewOf(0), nullptr);
    EXPECT_EQ(viewOf(0)->pageCount(), 7);
}

TEST_F(MainWindowOpen, SameFileTwiceGivesOneTabAndBringsItToTheFront) {
    const QString first = makePdf("a.pdf");
    const QString second = makePdf("b.pdf");
    ASSERT_EQ(window->openFile(first), 1);
    ASSERT_EQ(window->openFile(second), 1);
    EXPECT_EQ(window->openFile(dir.path() + "/./a.pdf"), 2);
    EXPECT_EQ(tabTexts(), (QStringList{"a", "b"}));
    EXPECT_EQ(window->activeMdiChild()->getPageRender(0)->canonicalPath(), first);
    EXPECT_EQ(window->titleBar()->currentTab(), 1);
    // The reader's own opens (flags 0x40101); each document's link walker opens it once more.
    EXPECT_EQ(traceLines("274").filter("{d802000001010400").size(), 2);

    // Asked for twice while the engine still opens it off the window's thread (a drop, then the
    // recent list), a document gets one tab too; the opens keep the order asked.
    const QString third = makePdf("c.pdf");
    const QString fourth = makePdf("d.pdf");
    emit window->openRequested(third, QString());
    emit window->openRequested(dir.path() + "/./c.pdf", QString());
    emit window->openRequested(fourth, QString());
    ASSERT_TRUE(testsupport::waitFor([&] { return tabTexts().contains("d"); }))
        << tabTexts().join(',').toStdString();
    EXPECT_EQ(tabTexts(), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(window->activeMdiChild()->getPageRender(0)->canonicalPath(), fourth);
    EXPECT_EQ(traceLines("274").filter("{d802000001010400").size(), 4);
}

// A drive document keeps the drive's id: its views read the drive's note copy first, its
// window and the recent list name it by that id.
TEST_F(MainWindowOpen, ADriveDocumentOpensUnderTheDrivesId) {
    const QString path = makePdf("drive.pdf");
    ASSERT_EQ(window->openFile(path, QString(), false, 1, "drive-id-7"), 1);
    auto* child = window->activeMdiChild();
    ASSERT_NE(child, nullptr);
    PageRender* view = child->getPageRender(0);
    EXPECT_EQ(view->fileKind(), 1);
    EXPECT_EQ(view->cloudFileId(), "drive-id-7");
    EXPECT_EQ(child->fileId(), "drive-id-7");
    EXPECT_EQ(child->isCloudDocument(), 1);
    EXPECT_EQ(view->cloudNoteState(), 3);
    EXPECT_TRUE(testsupport::waitFor([&] { return !view->cloudNoteFilePath().isEmpty(); }));
    EXPECT_TRUE(view->cloudNoteFilePath().startsWith(getPrivateTempDir() + "/drive-id-7/"))
        << view->cloudNoteFilePath().toStdString();
    QSqlQuery row(window->publicDatabase()->sqliteHelp()->database());
    EXPECT_TRUE(testsupport::waitFor([&] {
        row.exec("select filekind from recent_files where id='drive-id-7'");
        return row.next() && row.value(0).toInt() == 1;
    }));
}

// The drive page's open goes through the home tab and is answered back to it: opened (or already
// open) or not, never with an error number, which the page keeps for its own local-copy step.
TEST_F(MainWindowOpen, TheDrivePagesOpenIsAnsweredWithoutAnErrorNumber) {
    HomeTab* home = window->homeTab();
    ASSERT_NE(home, nullptr);
    const QString drive = makePdf("drive.pdf");
    const struct {
        QString path;
        bool opened;
    } cases[] = {{makePdf("locked.pdf", "secret"), false}, {drive, true}, {drive, true}};
    for (const auto& c : cases) {
        ScopedDialogAnswers answers; // the locked document's error box
        answers.push([](const ModalRequest& r) {
            r.dialog->reject();
            return QVariant();
        });
        QSignalSpy answered(home, &HomeTab::openHWCFileResult);
        emit home->openHWCFile(c.path, "drive-id-7", "note-7", QString(), "onOpened");
        // Once the engine's open, off the window's thread, has ended.
        ASSERT_TRUE(testsupport::waitFor([&] { return !answered.isEmpty(); }))
            << c.path.toStdString();
        EXPECT_EQ(answered.count(), 1) << c.path.toStdString();
        EXPECT_EQ(answered[0][0].toBool(), c.opened) << c.path.toStdString();
        EXPECT_EQ(answered[0][1].toInt(), 0) << c.path.toStdString();
        EXPECT_EQ(answered[0][2].toString(), "onOpened");
    }
    EXPECT_EQ(tabTexts(), QStringList{"drive"});
}

// The drive's copies may lie on a share that answers slowly: its page's open and another part's
// have the engine open the copy off the window's thread, which reads none of it until the open
// has ended, and hear the real result then.
TEST_F(MainWindowOpen, TheDrivesOpensReadNothingOfASlowCopyOnTheWindowsThread) {
    std::vector<std::unique_ptr<testsupport::SlowPaper>> papers; // mounted until the window is gone
    HomeTab* home = window->homeTab();
    ASSERT_NE(home, nullptr);
    QSignalSpy drivePage(home, &HomeTab::openHWCFileResult);
    QSignalSpy otherPart(home, &HomeTab::openHWCFileResultOnOtherPart);
    const struct {
        QString name;
        std::function<void(const QString&)> ask;
        QSignalSpy* answered;
    } routes[] = {
        {"drive page",
         [home](const QString& path) {
             emit home->openHWCFile(path, "slow-1", "slow-1", QString(), "onOpened");
         },
         &drivePage},
        {"other part",
         [home](const QString& path) {
             emit home->openCloudFileAtLocalOnOtherPart(path, "slow-2", "cloud", "slow-2",
                                                        QString(), "onOpened");
         },
         &otherPart},
    };
    const qint64 self = QCoreApplication::applicationPid(); // also the window's thread
    // Also a paper whose pages the engine reads from the file only when they are first used.
    for (const bool pagesInObjectStreams : {false, true})
        for (const auto& route : routes) {
            const QString name = route.name + (pagesInObjectStreams ? " objstm" : "");
            SCOPED_TRACE(name.toStdString());
            papers.push_back(std::make_unique<testsupport::SlowPaper>(dir.path(), name, 163,
                                                                      pagesInObjectStreams));
            const testsupport::SlowPaper& paper = *papers.back();
            if (!paper.mounted())
                GTEST_SKIP() << "no FUSE mount here (needs /dev/fuse and the right to mount)";
            route.answered->clear();
            route.ask(paper.path());
            ASSERT_TRUE(testsupport::waitFor([&] { return !route.answered->isEmpty(); }));
            EXPECT_EQ(route.answered->count(), 1);
            EXPECT_TRUE(route.answered->first().first().toBool());
            EXPECT_TRUE(tabTexts().contains(name)) << tabTexts().join(", ").toStdString();
            EXPECT_TRUE(paper.windowReads(self).isEmpty())
                << paper.windowReads(self).join(", ").toStdString() << "\n"
                << paper.readers(self);
        }
    window.reset();
    joinDocumentCloseThreads();
}

// A drive document belongs to the drive user it was opened for; the recent-file menu lists it
// while the drive is signed in and leaves it out once it is not.
TEST_F(MainWindowOpen, RecentDriveDocumentsBelongToTheDriveUserAndShowOnlyWhileSignedIn) {
    struct SignOutAfter {
        ~SignOutAfter() { HWCloudState::reset(); }
    } signOutAfter;
    HWCloudState::setUserId("drive-user");
    HWCloudState::setAccessToken("tok");
    const QString drive = makePdf("drive.pdf");
    ASSERT_EQ(window->openFile(drive, QString(), false, 1, "drive-id-8"), 1);
    QSqlQuery row(window->publicDatabase()->sqliteHelp()->database());
    ASSERT_TRUE(testsupport::waitFor([&] {
        row.exec("select user_id from recent_files where id='drive-id-8'");
        return row.next();
    }));
    EXPECT_EQ(row.value(0).toString(), "drive-user");
    const auto menuPaths = [&] {
        QStringList paths;
        for (QAction* action : window->findChild<MainActions*>()->recentFileActs)
            if (action->isVisible())
                paths << action->data().toString();
        return paths;
    };
    ASSERT_TRUE(testsupport::waitFor([&] { return menuPaths() == QStringList{drive}; }))
        << menuPaths().join(',').toStdString();

    HWCloudState::setAccessToken(QString());
    const QString local = makePdf("local.pdf");
    ASSERT_EQ(window->openFile(local), 1);
    EXPECT_TRUE(testsupport::waitFor([&] { return menuPaths() == QStringList{local}; }))
        << menuPaths().join(',').toStdString();
}

// Dropped together with new documents, one that is already open is skipped and takes no turn.
TEST_F(MainWindowOpen, DroppingSeveralDocumentsSkipsTheOnesAlreadyOpen) {
    const QString a = makePdf("a.pdf");
    const QString b = makePdf("b.pdf");
    const QString c = makePdf("c.pdf");
    ASSERT_EQ(window->openFile(b), 1);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl::fromLocalFile(c)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QSignalSpy opened(window.get(), &MainWindow::openRequested);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    ASSERT_TRUE(testsupport::waitForSignals(opened, 2));
    EXPECT_EQ(opened[0][0].toString(), a);
    EXPECT_EQ(opened[1][0].toString(), c);
    EXPECT_FALSE(opened.wait(700)); // nothing comes for b
    ASSERT_TRUE(testsupport::waitFor([&] { return tabTexts().size() == 3; }));
    EXPECT_EQ(tabTexts(), (QStringList{"b", "a", "c"}));
}

TEST_F(MainWindowOpen, FailuresShowTheirTextsAndOpenNothing) {
    QFile maker(dir.filePath("book.zek"));
    maker.open(QIODevice::WriteOnly);
    maker.write("not a document of any kind");
    maker.close();
    QFile text(dir.filePath("notes.pdf"));
    text.open(QIODevice::WriteOnly);
    text.write("Plain notes, saved under a PDF name.\n");
    text.close();
    QFile empty(dir.filePath("empty.pdf"));
    empty.open(QIODevice::WriteOnly);
    empty.close();
    QFile book(dir.filePath("book.epub"));
    book.open(QIODevice::WriteOnly);
    book.write("not an archive");
    book.close();
    const struct {
        QString path;
        int result;
        QString shown;
    } cases[] = {
        {makePdf("locked.pdf", "secret"), -1, "错误/需要打开密码。"},
        {maker.fileName(), -1, "错误/无法识别的文件类型"},
        {text.fileName(), -1, "错误/无法识别的文件类型"},
        {empty.fileName(), -1, "错误/无法识别的文件类型"},
        {book.fileName(), -1, "错误/打开文件错误!"},
        {dir.filePath("gone.pdf"), 0, "文件已不存在，已在本地删除、重命名或移动目录！"},
    };
    for (const auto& c : cases) {
        ScopedDialogAnswers answers;
        QString shown;
        bool themed = false;
        answers.push([&shown, &themed](const ModalRequest& r) {
            shown = boxText(r);
            themed = qobject_cast<OwnMessageBox*>(r.dialog) != nullptr;
            r.dialog->reject();
            return QVariant();
        });
        EXPECT_EQ(window->openFile(c.path), c.result) << c.path.toStdString();
        ASSERT_EQ(answers.requests().size(), 1);
        EXPECT_TRUE(shown.contains(c.shown)) << shown.toStdString();
        // The themed box every other message uses.
        EXPECT_TRUE(themed) << c.path.toStdString();
    }
    EXPECT_TRUE(tabTexts().isEmpty());
    // Every failed open gives its context back.
    EXPECT_EQ(traceLines("8").size(), 4);
}

TEST(OpenErrors, TableTextsUnknownCodesAndSilentCodes) {
    EXPECT_EQ(engineOpenErrorMessage(13), "需要打开密码。");
    EXPECT_EQ(engineOpenErrorMessage(99), "未知错误(Code=99)");
    EXPECT_EQ(engineOpenErrorMessage(12), "未知错误(Code=12)");
    EXPECT_TRUE(engineOpenErrorMessage(28).isEmpty());
    EXPECT_TRUE(engineOpenErrorMessage(30).isEmpty());
    EXPECT_EQ(downloadErrorText(203), "内容未找到");
    EXPECT_EQ(downloadErrorText(12345), "未知错误");
}

TEST_F(MainWindowOpen, EngineEventsReachTheHoldingWindowAndLatePicturesAreFreed) {
    ASSERT_EQ(window->openFile(makePdf("events.pdf")), 1);
    PageRender* view = viewOf(0);
    void* doc = view->document();
    QSignalSpy messages(view, &PageRender::readerMessageSignal);
    DocoraEventRec record{doc, 2, 0};
    EXPECT_EQ(onEngineEvent(5, &record), 0);
    DocoraEventRec stranger{reinterpret_cast<void*>(0x1234), 2, 0};
    onEngineEvent(6, &stranger);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages[0][0].toInt(), 5);
    EXPECT_EQ(messages[0][1].toInt(), 2);

    // A picture for a document nobody holds goes back to the engine at once; one whose window
    // closed while it was on its way is freed when it arrives.
    const auto picture = [](void* handle) {
        DocoraPictureRec rec{};
        rec.doc = handle;
        rec.page = 1;
        rec.data = static_cast<unsigned char*>(std::malloc(16));
        return rec;
    };
    DocoraPictureRec orphan = picture(stranger.doc);
    onEngineEvent(15, &orphan);
    EXPECT_EQ(traceLines("365").size(), 1);
    DocoraPictureRec late = picture(doc);
    onEngineEvent(15, &late);
    window->mdiArea()->subWindowList().at(0)->close();
    EXPECT_TRUE(testsupport::waitFor([&] { return traceLines("365").size() == 2; }));
}

TEST_F(MainWindowOpen, DialogRecentActionSecondInstanceAndDropAllEndInTheRoad) {
    const QString chosen = makePdf("chosen.pdf");
    const QString other = makePdf("other.pdf");
    {
        ScopedDialogAnswers answers;
        answers.push(QStringList{chosen});
        EXPECT_EQ(window->open(), 1);
        ASSERT_EQ(answers.requests().size(), 1);
        EXPECT_EQ(answers.requests()[0].title, "打开文件");
        EXPECT_TRUE(answers.requests()[0].filter.startsWith("可用文件类型(*.zek *.pdf"));
    }
    EXPECT_EQ(QSettings().value("lastDir").toString(), dir.path());
    QAction* first = nullptr;
    ASSERT_TRUE(testsupport::waitFor([&] {
        for (QAction* action : window->findChildren<QAction*>())
            if (action->data().toString() == chosen && action->isVisible())
                first = action;
        return first != nullptr;
    }));
    EXPECT_EQ(first->text(), "&1 chosen.pdf");
    window->openSecondryAppFile(other);
    ASSERT_TRUE(testsupport::waitFor([&] { return tabTexts().size() == 2; }));
    first->trigger(); // already open: comes to the front
    EXPECT_EQ(window->activeMdiChild()->getPageRender(0)->canonicalPath(), chosen);
    EXPECT_EQ(tabTexts(), (QStringList{"chosen", "other"}));
}

TEST_F(MainWindowOpen, AttachmentsOpenDocumentsAskForOthersAndNeverStartPrograms) {
    UrlCatcher recorder;
    QDesktopServices::setUrlHandler("file", &recorder, "open");
    const QString document = makePdf("attached.pdf");
    const QString sheet = dir.filePath("table.docx");
    const QString script = dir.filePath("setup.sh");
    for (const QString& path : {sheet, script}) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("x");
    }
    ScopedDialogAnswers answers;
    window->OpenAttachFile(document);
    EXPECT_TRUE(testsupport::waitFor([&] { return tabTexts() == QStringList{"attached"}; }))
        << tabTexts().join(", ").toStdString();
    answers.push(int(QMessageBox::No));
    window->OpenAttachFile(sheet);
    EXPECT_TRUE(recorder.urls.isEmpty());
    answers.push(int(QMessageBox::Yes));
    window->OpenAttachFile(sheet);
    window->OpenAttachFile(script);
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_EQ(answers.requests().size(), 2); // the script is not asked about
    ASSERT_EQ(recorder.urls.size(), 2);
    EXPECT_EQ(recorder.urls[0], QUrl::fromLocalFile(sheet));
    EXPECT_EQ(recorder.urls[1], QUrl::fromLocalFile(dir.path()));
}
// An attachment's name comes from the document: the question shows it as it stands, so a link
// written into the name is no link the box would hand to the desktop.
TEST_F(MainWindowOpen, TheAttachmentQuestionShowsTheNameAsPlainText) {
    UrlCatcher recorder({"mailto", "file"});
    const QString name = "<a href=mailto:x@example.org>点此查看.txt";
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ScopedDialogAnswers answers;
    Qt::TextFormat shown = Qt::RichText;
    QString text;
    answers.push([&](const ModalRequest& r) {
        if (auto* box = qobject_cast<QMessageBox*>(r.dialog)) {
            shown = box->textFormat();
            text = box->text();
        }
        return QVariant(int(QMessageBox::No));
    });
    window->OpenAttachFile(dir.filePath(name));
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(shown, Qt::PlainText);
    EXPECT_TRUE(text.contains(name)) << text.toStdString();
    EXPECT_TRUE(recorder.urls.isEmpty());
}

TEST_F(MainWindowOpen, SiblingRequestOpensOnceEverySiblingSaidNo) {
    const QString path = makePdf("shared.pdf");
    QSignalSpy asked(window.get(), &MainWindow::requestOpenFileForMultiInsApp);
    QSignalSpy reported(window.get(), &MainWindow::openLocalFileResult);
    QSignalSpy checked(window.get(), &MainWindow::checkFileOpenedResult);
    window->checkOpened(path); // not open here: only the answer
    ASSERT_TRUE(testsupport::waitFor([&] { return !checked.isEmpty(); }));
    ASSERT_EQ(checked.count(), 1);
    EXPECT_FALSE(checked[0][1].toBool());
    EXPECT_EQ(window->openFileInMultiInstanseApp(path, QString(), true, 0, QString(), QString(),
                                                 false, 3, {"home", "onOpened"}),
              1);
    EXPECT_EQ(asked.count(), 1);
    EXPECT_TRUE(tabTexts().isEmpty());
    for (bool opened : {false, true, false, false, false})
        window->checkSiblingOpenResult(path, opened, 3);
    ASSERT_TRUE(testsupport::waitFor([&] { return !reported.isEmpty(); }));
    EXPECT_EQ(tabTexts(), QStringList{"shared"});
    ASSERT_EQ(reported.count(), 1);
    EXPECT_EQ(reported[0], (QVariantList{true, "home", "onOpened"}));
    // Open here: the request opens at once and nobody is asked.
    EXPECT_EQ(window->openFileInMultiInstanseApp(path), 2);
    EXPECT_EQ(asked.count(), 1);
}

// The sibling protocol's paths may lie on a share that answers one request at a time and is
// busy: where they lead is found off the window's thread, which asks the share nothing, and
// the answers go out in the order asked, whichever look ends first.
TEST_F(MainWindowOpen, TheSiblingProtocolAsksNothingOfASlowShareAndAnswersInOrder) {
    testsupport::SlowPaper paper(dir.path(), QStringLiteral("慢"), 175, false, true);
    if (!paper.mounted())
        GTEST_SKIP() << "no FUSE mount here (needs /dev/fuse and the right to mount)";
    const QString local = makePdf("local.pdf");
    int opened = -1;
    window->openFileAfterEngine(paper.path(), QString(), [&](int result) { opened = result; });
    ASSERT_TRUE(testsupport::waitFor([&] { return opened >= 0; }));
    ASSERT_EQ(opened, 1);
    const qint64 self = QCoreApplication::applicationPid(); // also the window's thread
    const int before = paper.windowRequests(self).size();
    testsupport::BusyReader reader(paper.path());
    const int readsBefore = paper.readCount();
    ASSERT_TRUE(testsupport::waitFor([&] { return paper.readCount() > readsBefore; }));
    QSignalSpy checked(window.get(), &MainWindow::checkFileOpenedResult);
    window->checkOpened(paper.path());
    window->openFileFromSiblingRequest(paper.path()); // open already: only to the front
    window->checkOpened(local);
    EXPECT_TRUE(testsupport::waitFor([&] { return checked.count() >= 2; }));
    reader.stop();
    ASSERT_EQ(checked.count(), 2);
    EXPECT_EQ(checked[0], (QVariantList{paper.path(), true}));
    EXPECT_EQ(checked[1], (QVariantList{local, false}));
    EXPECT_EQ(tabTexts(), QStringList{"慢"});
    EXPECT_TRUE(paper.windowRequests(self).mid(before).isEmpty())
        << paper.windowRequests(self).mid(before).join(", ").toStdString();
    window.reset();
    joinDocumentCloseThreads();
}

// Pages ask for the open documents through the meta-object: each in tab order with its note
// file, where the reader is, and which one is in front.
TEST_F(MainWindowOpen, TheOpenDocumentsAreListedInTabOrderWithTheActiveOneMarked) {
    const QStringList paths{makePdf("first.pdf"), makePdf("second.pdf")};
    ASSERT_EQ(window->openFile(paths.at(0)), 1);
    ASSERT_EQ(window->openFile(paths.at(1), R"({"page":2,"scale_mode":2,"layout_mode":1})"), 1);
    // Each note file is named by its document's digest.
    for (const QString& path : paths)
        ASSERT_TRUE(testsupport::waitForDocumentDigest(path));
    const auto listed = [this] {
        QString text;
        EXPECT_TRUE(QMetaObject::invokeMethod(window.get(), "getOpenedFileList",
                                              Q_RETURN_ARG(QString, text)));
        return QJsonDocument::fromJson(text.toUtf8()).array();
    };
    // The document in front is listed where the reader is once its view shows it, and each
    // with its note file once its notes are loaded (after the digest and the look for older
    // versions' note files).
    ASSERT_TRUE(testsupport::waitFor([&] {
        const QJsonArray now = listed();
        return now.at(1).toObject().value("view").toObject().value("page").toInt() == 2 &&
               !now.at(0).toObject().value("note").toString().isEmpty() &&
               !now.at(1).toObject().value("note").toString().isEmpty();
    })) << QJsonDocument(listed()).toJson().toStdString();
    const QJsonArray list = listed();
    ASSERT_EQ(list.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject entry = list.at(i).toObject();
        EXPECT_EQ(entry.value("file").toString(), paths.at(i));
        EXPECT_EQ(entry.value("note").toString(), viewOf(i)->noteFilePath());
        EXPECT_TRUE(entry.value("note").toString().endsWith(".xml"))
            << entry.value("note").toString().toStdString();
        EXPECT_EQ(entry.value("active").toBool(), i == 1);
    }
}

TEST_F(MainWindowOpen, PreviousRunIsReopenedOnlyWhenWanted) {
    const QString first = makePdf("first.pdf");
    const QString second = makePdf("second.pdf");
    // Remembering reading positions, the documents still come back without a recent-files row
    // (none is kept for the temporary folder; none is written when the program ended before a
    // document's digest came).
    const struct {
        bool wanted;
        bool rememberPosition;
    } cases[] = {{false, false}, {true, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rememberPosition ? "remembering positions" : "not remembering positions");
        const bool wanted = c.wanted;
        QSettings settings;
        settings.setValue("APP/OPEN_LAST_FILE", wanted);
        settings.setValue("APP/LAST_READ_TWIT", c.rememberPosition);
        settings.setValue("APP/OPEN_LAST_FILE_PATH", first + ";" + second + ";");
        settings.sync();
        window.reset();
        window = std::make_unique<MainWindow>();
        window->readSettings(false);
        QSignalSpy initialised(window.get(), &MainWindow::initialised);
        ASSERT_TRUE(testsupport::waitForSignals(initialised));
        if (wanted) {
            EXPECT_TRUE(testsupport::waitFor([&] { return tabTexts().size() >= 2; }));
            EXPECT_EQ(tabTexts(), QStringList({"first", "second"}));
        } else {
            QTest::qWait(1300); // past the moment the reopening comes
            EXPECT_EQ(tabTexts(), QStringList());
        }
    }
}

// A ".ykt" package whose descriptor the stand-in serves; the document's name and address come
// from the descriptor.
class PackageOpen : public MainWindowOpen {
protected:
    void SetUp() override {
        MainWindowOpen::SetUp();
        package = dir.filePath("lecture.ykt");
        QFile file(package);
        file.open(QIODevice::WriteOnly);
        file.write(("T=1\nE=" + services.baseUrl() + "/desc.xml\n").toUtf8());
        QFile pdf(makePdf("source.pdf"));
        pdf.open(QIODevice::ReadOnly);
        document = pdf.readAll();
        services.route("GET", "/file", FakeReply::text(document));
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                 "/Vosk/palimo/ykt";
        QDir(folder).removeRecursively(); // no package of an earlier test is known
    }
    void serveDescriptor(const QString& name, const QString& address) {
        const QString xml = QString("<root><document><length>%1</length><filename>%2</filename>"
                                    "</document><server><cluster><url>%3</url></cluster></server>"
                                    "</root>")
                                .arg(document.size())
                                .arg(name, address);
        services.route("GET", "/desc.xml", FakeReply::text(xml.toUtf8()));
    }
    QList<FakeRequest> requestsTo(const QString& path) const {
        QList<FakeRequest> found;
        for (const FakeRequest& r : services.requests())
            if (r.path == path)
                found << r;
        return found;
    }
    QString toastText() const { return Toast::instance().dialog()->text()->text(); }
    // The start page's opening sign as the page is told it: "true" shown, "false" hidden.
    QStringList loadingSigns() {
        QStringList signs;
        for (const QList<QVariant>& call : *startMessages)
            if (call.at(0).toString() == "toZekOpenfileshowload")
                signs << call.at(1).toString();
        return signs;
    }
    void watchStartPage() {
        auto* start = window->homeTab()->page("start_form")->findChild<ShowUrlForm*>();
        ASSERT_NE(start, nullptr);
        startMessages = std::make_unique<QSignalSpy>(start, &ShowUrlForm::sigSendMessageToJS);
    }

    std::unique_ptr<QSignalSpy> startMessages;
    QString package;
    QByteArray document;
    QString folder;
};

TEST_F(PackageOpen, DownloadsOnceRecordsTheMappingAndOpensUnderThePackageName) {
    serveDescriptor("book.pdf", services.baseUrl() + "/file");
    watchStartPage();
    QStringList signsWhileDownloading;
    services.route("GET", "/file", [&](const FakeRequest&) {
        signsWhileDownloading = loadingSigns();
        return FakeReply::text(document);
    });
    EXPECT_EQ(window->openFile(package), 0); // the download reopened it
    EXPECT_EQ(signsWhileDownloading, QStringList{"true"});
    EXPECT_EQ(loadingSigns(), (QStringList{"true", "false"}));
    // The reopen looks at the package off the window's thread first.
    EXPECT_TRUE(testsupport::waitFor([&] { return tabTexts() == QStringList{"lecture"}; }))
        << tabTexts().join(", ").toStdString();
    const QList<FakeRequest> downloads = requestsTo("/file");
    ASSERT_EQ(downloads.size(), 1);
    QList<QByteArray> sent;
    for (const auto& header : downloads[0].headers)
        if (header.first == "Request-Action" || header.first == "User-Agent" ||
            header.first == "Range")
            sent << header.first + ": " + header.second;
    EXPECT_EQ(sent, (QList<QByteArray>{"Request-Action: FileInfo", "User-Agent: docora 2.3",
                                       "Range: bytes=0-" + QByteArray::number(document.size())}));
    QFile local(folder + "/book.pdf");
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    EXPECT_EQ(local.readAll(), document);
    EXPECT_EQ(loadJsonStringMap(folder + "/mapping.json").value("lecture.ykt"), "book.pdf");
    EXPECT_EQ(window->openFile(package), 2);

    // Once downloaded, the package opens from the mapping without the network.
    window->mdiArea()->subWindowList().at(0)->close();
    services.clearRoutes();
    services.clearRequests();
    EXPECT_EQ(window->openFile(package), 1);
    EXPECT_EQ(tabTexts(), QStringList{"lecture"});
    EXPECT_TRUE(services.requests().isEmpty());
}

// The user leaves the program while a package downloads: the window comes back with the
// document, as it was before (not maximised here).
TEST_F(PackageOpen, AWindowMinimisedDuringTheDownloadComesBackWithTheDocument) {
    serveDescriptor("book.pdf", services.baseUrl() + "/file");
    services.route("GET", "/file", [&](const FakeRequest&) {
        window->showMinimized();
        return FakeReply::text(document);
    });
    EXPECT_EQ(window->openFile(package), 0); // the download reopened it
    EXPECT_TRUE(testsupport::waitFor([&] { return tabTexts() == QStringList{"lecture"}; }))
        << tabTexts().join(", ").toStdString();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_FALSE(window->isMaximized());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(PackageOpen, NamesLeavingTheFolderAndNonWebAddressesAreRefused) {
    const struct {
        QString name;
        QString address;
    } cases[] = {
        {"../escaped.pdf", services.baseUrl() + "/file"},
        {"sub/inner.pdf", services.baseUrl() + "/file"},
        {"..", services.baseUrl() + "/file"},
        {"book.pdf", "file:///etc/hosts"},
    };
    for (const auto& c : cases) {
        serveDescriptor(c.name, c.address);
        EXPECT_EQ(window->openFile(package), -1) << c.name.toStdString();
    }
    EXPECT_TRUE(requestsTo("/file").isEmpty());
    EXPECT_EQ(requestsTo("/desc.xml").size(), 4);
    EXPECT_FALSE(QFile::exists(folder + "/../escaped.pdf"));
    EXPECT_TRUE(tabTexts().isEmpty());
}

TEST_F(PackageOpen, EmptyOrFailedDownloadAndOfflineEachShowTheirNotice) {
    serveDescriptor("book.pdf", services.baseUrl() + "/file");
    services.route("GET", "/file", FakeReply::text(QByteArray()));
    EXPECT_EQ(window->openFile(package), 0);
    EXPECT_EQ(toastText(), "未知服务器错误！");
    EXPECT_FALSE(QFile::exists(folder + "/book.pdf"));

    watchStartPage();
    services.route("GET", "/file", FakeReply::text("gone", 404));
    EXPECT_EQ(window->openFile(package), 0);
    EXPECT_EQ(toastText(), "内容未找到");
    EXPECT_EQ(loadingSigns(), (QStringList{"true", "false"})); // the sign goes with the failure

    QSettings().remove("Services/probeSite");
    EXPECT_EQ(window->openFile(package), -1);
    EXPECT_EQ(toastText(), "网络连接失败，请检查您的网络！");
    EXPECT_TRUE(tabTexts().isEmpty());
}
} // namespace

