// A document window's set-up and services through the real main window: an existing
// translation, the walker's counts and links, the word-count commands, the analysis's common
// data and catalog, the repair state's row, the split and full-screen commands and the network
// status of cloud documents.
#include "documentwindowfixture.h"
#include "ribbonpress.h"

#include "annotations/objects/linkobject.h"
#include "dialoganswers.h"
#include "eventwait.h"
#include "documenttestfiles.h"
#include "document/floatingbutton.h"
#include "document/leftareastate.h"
#include "document/mdichildleftsidewidget.h"
#include "document/pageleftarea.h"
#include "document/walker/dochelperthread.h"
#include "foundation/dialogs/ownmessagebox.h"
#include "foundation/files/engineopen.h"
#include "foundation/files/fileidentity.h"
#include "foundation/services/translationtables.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "foundation/widgets/notices/toast.h"
#include "tools/wordcount/wordcountdialog.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QSet>
#include <QSplitter>
#include <QTcpServer>

namespace {

// Fixture for the tests below. It adds to the main window fixture the active document window,
// files written into the test's folder, ready-made common data XML, and a reader for the
// word-count dialog's labels. The tests open a generated PDF, act through the window's actions or
// slots, and wait wherever the result comes from another thread or a later event.
class DocumentSetUpTest : public DocumentWindowTest {
protected:
    MdiChild* child() const { return window->activeMdiChild(); }

    QString writeFile(const QString& name, const QByteArray& bytes) {
        return writeTestFile(dir.path(), name, bytes);
    }

    // The two arguments go into the XML as they are, so their letter case survives. The other
    // values are fixed, which is why the parsed list reads {scanned, "false", translatable, "2",
    // "9"}. The path is empty if the file cannot be written.
    QString commonData(const QString& name, const char* scanned, const char* translatable) {
        return writeFile(name, QByteArray("<Extract><CommonDatas><fileType isScanFile=\"") +
                                   scanned + "\"/><language isChinese=\"false\"/>" +
                                   "<translate IsTranslationAllowed=\"" + translatable +
                                   "\"/><pages pageCount=\"2\"/><fileContent charCount=\"9\"/>" +
                                   "</CommonDatas></Extract>");
    }

    // The value labels of a word-count dialog, top to bottom.
    static QStringList countTexts(QDialog* dialog) {
        QStringList texts;
        for (const char* name : {"label_pageNo", "label_wordNo", "label_cNoSp", "label_cNoNSp",
                                 "label_cnNo", "label_nocnNo", "label_lineNo", "label_pucNo"}) {
            // A label that is not found adds an empty text, so the positions stay fixed and index
            // 1 is the word count whatever else is missing.
            auto* label = dialog->findChild<QLabel*>(QLatin1String(name));
            texts << (label ? label->text() : QString());
        }
        return texts;
    }
};

} // namespace

TEST_F(DocumentSetUpTest, AnEnhancedTranslationCountsAndASecondSetUpKeepsTheWalker) {
    const QString path = makePdf("translated.pdf", 1);
    // The folder name is built from getFileMd5 of the PDF, so the PDF has to exist before the
    // folder can be made, and both before the document opens.
    const QString folder = g_translateFileDir + "/" + getFileMd5(path) + "_Enhanced";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile page(folder + "/compare.html");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    // An empty page is enough: the checks below expect it to count as a translation by being
    // there.
    page.close();
    ASSERT_TRUE(open(path));
    MdiChild* w = child();
    EXPECT_TRUE(w->hasTranslation());
    EXPECT_TRUE(w->translationAvailable());
    EXPECT_EQ(w->fileId(), getFileID(path));
    DocHelperThread* walker = w->docHelperThread();
    ASSERT_NE(walker, nullptr);
    // The path stays the same and only the page goes. The second set-up must look for the
    // translation again, yet keep the walker it already has.
    page.remove();
    w->setFilePath(path);
    EXPECT_EQ(w->docHelperThread(), walker);
    EXPECT_FALSE(w->hasTranslation());
}

TEST_F(DocumentSetUpTest, TheWalkersLinksAndCountsReachTheViewAndBothWordCountCommands) {
    // The callback runs for each page as it is built. Only page 1 gets a link, so exactly one
    // document link is expected later.
    const QString path = makePdf("counted.pdf", 2, [](testsupport::PdfFixture& f, int page) {
        if (page == 1)
            f.linkUri(40, 100, 80, 14, "https://example.org/", 0x00FF00);
    });
    PageRender* view = open(path);
    ASSERT_TRUE(view);
    // The walk runs on its own thread. The command becoming enabled is the sign that its report
    // has reached the window, so the counts are read only after this.
    ASSERT_TRUE(testsupport::waitFor([this] { return actions().wordCountAct->isEnabled(); }));
    MdiChild* w = child();
    // "Page N of the paper" on each of the two pages.
    EXPECT_EQ(w->wordCountInfo().words, 10);
    int documentLinks = 0;
    // Objects in the view are told apart by two marks: documentObject for those that come from the
    // PDF itself, and type 9 for links.
    for (NoteObject* o : view->objects())
        documentLinks += o->documentObject && o->type == 9;
    EXPECT_EQ(documentLinks, 1);

    ScopedDialogAnswers answers;
    QStringList shown;
    bool frameless = false;
    // The texts are copied while the dialog is still open, because the labels cannot be relied on
    // once the command returns.
    const auto read = [&](const ModalRequest& r) {
        shown = countTexts(r.dialog);
        frameless = qobject_cast<WordCountDialog*>(r.dialog) &&
                    (r.dialog->windowFlags() & Qt::FramelessWindowHint);
        return QVariant(int(QDialog::Accepted));
    };
    // The answer has to be queued before the trigger, since the modal dialog runs inside it. One
    // push serves one dialog, so the menu entry below needs its own.
    answers.push(read);
    actions().wordCountAct->trigger();
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_TRUE(frameless);
    // "Page 1 of the paper" has 19 characters, 15 without spaces, and 5 words. Two pages give 38,
    // 30 and 10. The numeral counts among the non-Chinese words, so that field is 10 too, and each
    // page adds one line.
    EXPECT_EQ(shown, (QStringList{"2", "10", "38", "30", "0", "10", "2", "0"}));

    // The page menu's entry reaches the same command.
    QAction* entry = nullptr;
    for (QAction* a : view->findChildren<QAction*>())
        if (a->text() == QStringLiteral("字数统计..."))
            entry = a;
    ASSERT_TRUE(entry);
    // Emptied so that the texts of the first dialog cannot satisfy the check after the second.
    shown.clear();
    answers.push(read);
    entry->trigger();
    EXPECT_EQ(answers.requests().size(), 2);
    // value() gives an empty text when the dialog was never read, so the check fails instead of
    // reading past the end.
    EXPECT_EQ(shown.value(1), "10");
}

TEST_F(DocumentSetUpTest, CommonDataDecidesScanStateTranslationAndTheRecognitionActions) {
    ASSERT_TRUE(open(makePdf("scan.pdf", 1)));
    MdiChild* w = child();
    // Data that cannot be read leaves all five fields empty. The document then counts as not
    // scanned and not translatable, and whole-document OCR stays off.
    w->onCommonDatasFinished(dir.path(), dir.filePath("missing.xml"), w->filePath());
    EXPECT_FALSE(w->translationAvailable());
    EXPECT_TRUE(w->isNotScanned());
    EXPECT_FALSE(w->isScanned());
    EXPECT_EQ(w->commonData(), (QStringList{"", "", "", "", ""}));
    EXPECT_FALSE(actions().ocrFullFileAct->isEnabled());

    // The scan flag is accepted in capitals, while commonData() below still returns the text as it
    // was written, "TRUE".
    w->onCommonDatasFinished(dir.path(), commonData("scan.xml", "TRUE", "true"), w->filePath());
    EXPECT_TRUE(w->isScanned());
    EXPECT_FALSE(w->isNotScanned());
    EXPECT_TRUE(w->translationAvailable());
    EXPECT_EQ(w->commonData(), (QStringList{"TRUE", "false", "true", "2", "9"}));
    EXPECT_TRUE(actions().ocrFullFileAct->isEnabled());
    // The two recognition actions part here: a scanned document gets whole-document OCR but no
    // garbled-text repair.
    EXPECT_FALSE(actions().garbledRepairAct->isEnabled());
}

TEST_F(DocumentSetUpTest, AnExtractedCatalogIsUsedOnlyWithoutAnOutline) {
    const QString xml = writeFile("aux.xml", "<Extract/>");
    PageRender* outlined = open(makePdf("outlined.pdf", 2, [](testsupport::PdfFixture& f, int page) {
        if (page == 1)
            f.outline("Intro", 2);
    }));
    // The outline arrives some time after opening. Without the wait the document would still look
    // as if it had none, and the extracted catalog could be taken. The null test comes first so
    // that a failed open does not reach the lambda.
    ASSERT_TRUE(outlined && testsupport::waitFor([outlined] { return outlined->getCatalog(); }));
    child()->CatalogOfExtract(xml);
    EXPECT_TRUE(child()->extractedCatalogPath().isEmpty());

    // From here child() is the newly opened window, which has no outline. The same XML is now
    // taken, this time by way of the slot for the finished extraction.
    ASSERT_TRUE(open(makePdf("plain.pdf", 1)));
    child()->onAuxReadingFinished(dir.path(), xml, child()->filePath());
    EXPECT_EQ(child()->extractedCatalogPath(), xml);
}

TEST_F(DocumentSetUpTest, TheRepairStateIsStoredForTheDocumentsRowOnly) {
    ASSERT_TRUE(open(makePdf("repair.pdf", 1)));
    MdiChild* w = child();
    QSqlDatabase db = window->publicDatabase()->sqliteHelp()->database();
    const auto autofix = [&db](const QString& id) {
        QSqlQuery q(db);
        q.prepare("select autofix from recent_files where id = ?");
        q.addBindValue(id);
        return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    };
    // The row appears some time after opening, so the test waits for it before storing a state.
    ASSERT_TRUE(testsupport::waitFor([&] { return autofix(w->fileId()) != "<none>"; }));
    EXPECT_TRUE(w->saveAutoFixState(1));
    EXPECT_EQ(autofix(w->fileId()), "1");

    // A cloud document's id comes from the service and is only ever a value.
    const QString hostile = "x' OR '1'='1";
    ScopedDialogAnswers answers; // a cloud document without its note copy asks about it
    // Doubled quotes are SQL's way to write one quote, so the stored id is exactly the string
    // above. The row starts at "0", so reading "2" later proves that it was updated.
    QSqlQuery(db).exec("insert into recent_files (id, pathname, autofix) values "
                       "('x'' OR ''1''=''1', 'p', '0')");
    w->getPageRender(0)->setFileKind(1);
    w->getPageRender(0)->setFileId(hostile);
    // Setting the path again makes the window take over its id, so the view's kind and id must be
    // set before this call.
    w->setFilePath(w->filePath());
    ASSERT_EQ(w->fileId(), hostile);
    EXPECT_TRUE(w->saveAutoFixState(2));
    EXPECT_EQ(autofix(hostile), "2");
    // The first row still holds "1", so the second save touched no other row. Its id is worked out
    // from the file because w->fileId() now returns the cloud id.
    EXPECT_EQ(autofix(getFileID(w->filePath())), "1");
}

TEST_F(DocumentSetUpTest, TheRibbonsSplitCommandsShowReorientAndHideTheSecondView) {
    PageRender* main = open(makePdf("split.pdf", 3));
    ASSERT_TRUE(main);
    MdiChild* w = child();
    actions().splitHorizonAct->trigger();
    PageRender* split = w->getPageRender(1);
    ASSERT_TRUE(split);
    EXPECT_TRUE(split->isVisible());
    EXPECT_EQ(w->renderSplitter()->orientation(), Qt::Horizontal);
    EXPECT_EQ(split->cloudNoteState(), 0);
    actions().splitVerticalAct->trigger();
    // The second command turns the existing view's splitter and makes no new view.
    EXPECT_EQ(w->getPageRender(1), split);
    EXPECT_EQ(w->renderSplitter()->orientation(), Qt::Vertical);
    EXPECT_TRUE(testsupport::waitFor([w] { return w->layoutSettled(); }));
    actions().splitVerticalAct->trigger(); // unchecked: off
    // Switching off hides the second view and does not destroy it. Index 2 then gives the main
    // view.
    EXPECT_TRUE(split->isHidden());
    EXPECT_EQ(w->getPageRender(2), main);

    // A cloud document's second view starts with its notes current.
    PageRender* cloud = open(makePdf("cloud.pdf", 1));
    ASSERT_TRUE(cloud);
    ScopedDialogAnswers answers;
    // The kind is set before splitting because the second view's note state is expected to follow
    // it: 3 here, against 0 for the local document above.
    cloud->setFileKind(1);
    child()->setSplitView(true, Qt::Horizontal);
    ASSERT_TRUE(child()->getPageRender(1));
    EXPECT_EQ(child()->getPageRender(1)->cloudNoteState(), 3);
}

// Full screen from the ribbon and Escape back: strip and area return as they were, except when
// the user had put the strip away behind the floating button, which then stays the only way
// back.
TEST_F(DocumentSetUpTest, LeavingFullScreenKeepsAStripTheUserPutAway) {
    ASSERT_TRUE(open(makePdf("full.pdf", 2)));
    MdiChild* w = child();
    // The order matters: the second pass puts the strip away and leaves it so, which the click on
    // the floating button after the loop relies on.
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        if (hidden)
            QTest::mouseClick(w->leftSideWidget()->hideButton(), Qt::LeftButton);
        ASSERT_EQ(g_leftSideHidden, hidden);
        // Taken after the strip may have been put away, so the comparison is with the state just
        // before full screen.
        const bool areaHidden = w->leftArea()->isHidden();
        ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().fullScreenAct));
        ASSERT_TRUE(testsupport::waitFor([&] { return window->isFullScreen(); }));
        EXPECT_TRUE(w->leftSideWidget()->isHidden());
        EXPECT_TRUE(w->leftArea()->isHidden());
        // Escape goes to the focused widget as a real key press would, so there has to be one.
        ASSERT_TRUE(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(testsupport::waitFor([&] { return !window->isFullScreen(); }));
        EXPECT_EQ(w->leftSideWidget()->isHidden(), hidden);
        EXPECT_EQ(w->leftArea()->isHidden(), areaHidden);
        EXPECT_EQ(w->floatingButton()->isHidden(), !hidden);
    }
    // Brings the strip back and also clears g_leftSideHidden, a global that would otherwise carry
    // over into later tests.
    QTest::mouseClick(w->floatingButton(), Qt::LeftButton);
    EXPECT_FALSE(g_leftSideHidden);
    EXPECT_FALSE(w->leftSideWidget()->isHidden());
}

namespace {

// A loopback port nobody listens on.
quint16 closedPort() {
    QTcpServer server;
    // Port 0 lets the system pick a free port. It is read before the server is destroyed on
    // return, which closes it again.
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// Answers every modal step of the program and keeps what the network notices showed: their
// size and the document window they were shown over. (A cloud document without its cloud note
// copy asks about it; that box is answered too.)
struct NoticeRecorder {
    struct Notice {
        QSize size;
        QWidget* owner;
    };
    QVector<Notice> notices;
    NoticeRecorder() {
        // The answerer sees every modal step, but only a box with a label of exactly this text is
        // recorded. For any other dialog the cast gives null and the label list is empty.
        DialogSeam::setAnswerer([this](const ModalRequest& r) {
            auto* box = qobject_cast<OwnMessageBox*>(r.dialog);
            for (QLabel* label : box ? box->findChildren<QLabel*>() : QList<QLabel*>())
                if (label->text() == QStringLiteral("网络连接失败，请检查您的网络！"))
                    notices.append({box->size() - QSize(2, 2) * box->margin(),
                                    box->parentWidget()});
            return QVariant(int(QDialog::Rejected));
        });
    }
    // The answerer holds this object's address, so it must be removed before the object goes.
    ~NoticeRecorder() { DialogSeam::setAnswerer(ModalAnswerer()); }
};

int probeRequests(const FakeServices& services) {
    int n = 0;
    // Only GET requests for "/" count as probes, so other traffic to the fake services does not
    // disturb the number.
    for (const FakeRequest& r : services.requests())
        n += r.method == "GET" && r.path == "/";
    return n;
}

} // namespace

TEST_F(DocumentSetUpTest, ActivatingACloudDocumentProbesTheNetworkAndWarnsWhenOffline) {
    PageRender* local = open(makePdf("local.pdf", 1));
    // A newly opened document becomes the active one, so each tab is fetched right after its own
    // open.
    QMdiSubWindow* localTab = window->mdiArea()->activeSubWindow();
    PageRender* cloud = open(makePdf("cloud.pdf", 1));
    QMdiSubWindow* cloudTab = window->mdiArea()->activeSubWindow();
    ASSERT_TRUE(local && cloud);
    NoticeRecorder answers;
    cloud->setFileKind(1);
    ToastDlg* toast = Toast::instance().dialog();
    // The toast is shared by the whole program. It is hidden first so that an earlier message is
    // not taken for this test's warning.
    toast->hide();

    // Reachable: the probe asks the stand-in and nothing is shown.
    services.clearRequests();
    // The cloud document is already active, so the test has to leave it and return to cause an
    // activation.
    window->setActiveSubWindow(localTab);
    window->setActiveSubWindow(cloudTab);
    ASSERT_TRUE(testsupport::waitFor([this] { return probeRequests(services) >= 1; }));
    // That nothing appears cannot be waited for as an event, so a fixed time is left for the reply
    // and a possible warning.
    QTest::qWait(200);
    EXPECT_FALSE(toast->isVisible());

    // A local document activated alone asks nothing.
    services.clearRequests();
    window->setActiveSubWindow(localTab);
    QTest::qWait(200);
    EXPECT_EQ(probeRequests(services), 0);

    // Unreachable: the warning.
    QSettings().setValue("Services/probeSite", QString("http://127.0.0.1:%1").arg(closedPort()));
    window->setActiveSubWindow(cloudTab);
    EXPECT_TRUE(testsupport::waitFor([toast] {
        return toast->isVisible() && toast->text()->text() == QStringLiteral("网络连接失败，请检查您的网络！");
    }));
}

TEST_F(DocumentSetUpTest, GoingOfflineShowsOneNoticePerCloudDocumentAndOnlineNothing) {
    PageRender* first = open(makePdf("first.pdf", 1));
    PageRender* second = open(makePdf("second.pdf", 1));
    // Opened last, so a local document is in front when the network goes. The notices must come
    // for the cloud documents behind it and none for this one.
    ASSERT_TRUE(open(makePdf("local.pdf", 1)));
    ASSERT_TRUE(first && second);
    NoticeRecorder answers;
    first->setFileKind(1);
    second->setFileKind(1);
    emit window->netChange(true);
    QTest::qWait(300);
    EXPECT_TRUE(answers.notices.isEmpty());

    emit window->netChange(false);
    ASSERT_TRUE(testsupport::waitFor([&] { return answers.notices.size() >= 2; }));
    // The first wait ends at the second notice. This one leaves time for a surplus third, which
    // the exact count would then catch.
    QTest::qWait(300);
    ASSERT_EQ(answers.notices.size(), 2);
    QSet<PageRender*> views;
    // Collecting the views in a set makes the order of the notices irrelevant. Two notices over
    // the same window would leave one entry and fail the comparison.
    for (const NoticeRecorder::Notice& notice : answers.notices) {
        EXPECT_EQ(notice.size, QSize(284, 46));
        auto* owner = qobject_cast<MdiChild*>(notice.owner);
        ASSERT_TRUE(owner);
        views.insert(owner->getPageRender(0));
    }
    EXPECT_EQ(views, (QSet<PageRender*>{first, second}));
}

// Whether the walk is cut short or has just ended when the window closes, its report arrives
// after the close and is not taken.
TEST(DocumentWalkerOnClose, ClosingMidWalkStopsItAndIgnoresWhatItReports) {
    QTemporaryDir dir;
    const QString path = dir.filePath("long.pdf");
    saveLongLinkedPdf(path);
    for (const bool walkEndsFirst : {false, true}) {
        SCOPED_TRACE(walkEndsFirst ? "the walk ended before the close" : "closed mid-walk");
        const EngineOpen opened = openEngineDocument(path);
        ASSERT_TRUE(opened.document);
        {
            MdiChild w(nullptr, nullptr, path, opened.document, opened.context, QString());
            w.setFilePath(path);
            DocHelperThread* walker = w.docHelperThread();
            ASSERT_TRUE(walker);
            // The spy records directly in the walker's thread, so it counts the report even while
            // this thread handles no events.
            QSignalSpy done(walker, QOverload<WORDCOUNTINFO>::of(&DocHelperThread::finished));
            // Waiting handles no events, so the finished walk's report stays queued for the window
            // until after the close.
            if (walkEndsFirst)
                ASSERT_TRUE(walker->wait(testsupport::kEventDeadlineMs));
            w.close();
            // close() has to return with the walker ended, and with exactly one report sent
            // whether the walk was cut short or complete.
            EXPECT_TRUE(walker->isFinished());
            EXPECT_EQ(done.count(), 1);
            QCoreApplication::processEvents(); // the queued report arrives and is ignored
            // A complete walk finds 4 words on each of 300 pages, so taking the report would show
            // 1200 here.
            EXPECT_EQ(w.wordCountInfo().words, 0);
            EXPECT_TRUE(w.getPageRender(0)->objects().empty());
        }
        // Called once the window is destroyed. The closing threads must end before the next pass
        // opens the same file and before the folder is removed.
        joinDocumentCloseThreads();
    }
}
