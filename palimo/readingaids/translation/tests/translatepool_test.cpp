// The translation task pool and the runnables of document windows, through the real main window:
// running ids, termination at close, routing of a job's news to the document's window.
#include "translationfixture.h"

#include "dialoganswers.h"
#include "digestwait.h"
#include "document/mdichild.h"
#include "pageview/render/documentrelease.h"
#include "pdffixture.h"
#include "readingaids/translation/translaterunnable.h"
#include "readingaids/translation/translatethreadpool.h"
#include "servedmainwindow.h"
#include "shell/window/mainwindow.h"

#include <QMdiSubWindow>
#include <QSignalSpy>

using namespace translationtest;

class TranslatePoolTest : public TranslationTest {
protected:
    void TearDown() override {
        MyTranslateThreadPool::instance()->terminateAll();
        window.reset();
        joinDocumentCloseThreads();
        TranslationTest::TearDown();
    }

    // The real main window with one PDF open; its document window.
    MdiChild* openDocument() {
        window = testsupport::startServedMainWindow(services);
        if (!window)
            return nullptr;
        // The served window's settings replaced ours: the application service is the stand-in.
        pdfPath = dir.filePath("paper.pdf");
        testsupport::PdfFixture pdf;
        pdf.addPage(300, 400);
        pdf.text(40, 60, 14, "A paper to translate");
        pdf.save(pdfPath.toStdString());
        // The window's id and digest come with the document's digests, read after a first
        // picture this in-process window never gets: ask for them.
        if (window->openFile(pdfPath) != 1 || !testsupport::waitForDocumentDigest(pdfPath))
            return nullptr;
        QMdiSubWindow* sub = window->findMdiChild(pdfPath);
        return sub ? qobject_cast<MdiChild*>(sub->widget()) : nullptr;
    }

    void routeFinishedVersionTwo(const QString& documentMd5) {
        const QString address = url("/vozod/translate/filedownload?src=" + documentMd5 + ".zip");
        services.route("POST", "/vozod/translate/filestate",
                       FakeReply::json(QByteArray(R"({"srcFileExist": true, "translatedFileExist": true, "translateInfo": {"translatedAddr": ")") +
                                       address.toUtf8() + "\"}}"));
        services.route("GET", "/vozod/translate/filedownload",
                       FakeReply::text(makeZip({{documentMd5 + "/compare.html", "<html></html>"}})));
    }

    std::unique_ptr<MainWindow> window;
    QString pdfPath;
};

TEST_F(TranslatePoolTest, OneIdTwiceStaysRunningUntilBothFinishAndTerminateAllStopsThem) {
    MyTranslateThreadPool* pool = MyTranslateThreadPool::instance();
    pool->terminateAll(); // nothing to stop: returns at once
    EXPECT_FALSE(pool->translateIsRunning("file-1"));
    EXPECT_FALSE(pool->hasRunningTask());

    services.route("POST", "/vozod/translate/filestate", FakeReply::stall());
    const TranslateJobSpec spec{documentPath, md5, "file-1", 0, 2};
    pool->start(new TranslateRunnable(spec, "guid-a"));
    pool->start(new TranslateRunnable(spec, "guid-b"));
    EXPECT_TRUE(pool->translateIsRunning("file-1"));
    EXPECT_FALSE(pool->translateIsRunning("FILE-1"));
    pool->onTaskFinished("file-1", 0);
    EXPECT_TRUE(pool->translateIsRunning("file-1"));
    ASSERT_TRUE(services.waitForRequests(2, testsupport::kEventDeadlineMs));

    // The stalled requests would hold the jobs for their 200 s timeout; the stop cuts them.
    QElapsedTimer clock;
    clock.start();
    pool->terminateAll();
    EXPECT_LT(clock.elapsed(), testsupport::kEventDeadlineMs);
    EXPECT_FALSE(pool->hasRunningTask());
    EXPECT_EQ(row(2).first, 0);
}

TEST_F(TranslatePoolTest, AJobOfAnOpenDocumentReportsToItsWindowThroughTheMainWindow) {
    MdiChild* child = openDocument();
    ASSERT_NE(child, nullptr);
    routeFinishedVersionTwo(child->fileMd5());
    QSignalSpy homeRows(window.get(), &MainWindow::onReceiveAddTranslateSig);
    QSignalSpy homeProgress(window.get(), &MainWindow::onReceiveTranslateProgressChanged);
    QSignalSpy progress(child, &MdiChild::translateProgressUpdated);
    QSignalSpy ready(child, &MdiChild::translateResultReady);

    MyTranslateThreadPool::instance()->start(
        new TranslateRunnable(child->fileId(), child, "guid-w", 2));
    ASSERT_TRUE(waitUntil([&] { return ready.count() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !MyTranslateThreadPool::instance()->hasRunningTask(); }));
    EXPECT_TRUE(QDir::cleanPath(ready.first().first().toString())
                    .endsWith(child->fileMd5() + "_Enhanced/compare.html"));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().at(0).toString(), child->fileId());
    EXPECT_EQ(progress.last().at(1).toInt(), 1);
    EXPECT_EQ(homeRows.count(), 1);
    EXPECT_FALSE(homeProgress.isEmpty());

    // A second job of a document that now has a finished translation no longer feeds the home
    // list, while its window still hears of it.
    homeRows.clear();
    homeProgress.clear();
    ready.clear();
    MyTranslateThreadPool::instance()->start(
        new TranslateRunnable(child->fileId(), child, "guid-x", 2));
    ASSERT_TRUE(waitUntil([&] { return ready.count() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !MyTranslateThreadPool::instance()->hasRunningTask(); }));
    EXPECT_EQ(homeRows.count(), 0);
    EXPECT_TRUE(homeProgress.isEmpty());
}

TEST_F(TranslatePoolTest, AWindowClosedBeforeItsJobRanIsNeverTouched) {
    MdiChild* child = openDocument();
    ASSERT_NE(child, nullptr);
    const QString documentMd5 = child->fileMd5();
    const QString id = child->fileId();
    routeFinishedVersionTwo(documentMd5);
    auto* runnable = new TranslateRunnable(id, child, "guid-c", 2);
    delete window->findMdiChild(pdfPath);
    QSignalSpy done(runnable, &TranslateRunnable::translateDone);
    MyTranslateThreadPool::instance()->start(runnable);
    ASSERT_TRUE(waitUntil([&] { return !MyTranslateThreadPool::instance()->hasRunningTask(); }));
    // The job went on without its window: the result is there for the home list.
    EXPECT_EQ(row(2, id), qMakePair(1, 100));
    EXPECT_TRUE(QFile::exists(g_translateFileDir + "/" + documentMd5 + "_Enhanced/compare.html"));
}

TEST_F(TranslatePoolTest, ClosingTheMainWindowStopsARunningJob) {
    MdiChild* child = openDocument();
    ASSERT_NE(child, nullptr);
    services.route("POST", "/vozod/translate/filestate", FakeReply::stall());
    services.clearRequests();
    MyTranslateThreadPool::instance()->start(
        new TranslateRunnable(child->fileId(), child, "guid-d", 2));
    ASSERT_TRUE(waitUntil([&] { return !requestsTo("/vozod/translate/filestate").isEmpty(); }));
    const QString id = child->fileId();
    ScopedDialogAnswers answers;
    answers.push(QVariant(0)); // "确定": close although a translation runs
    // As above: the stop, not the stalled request's timeout, ends the job.
    QElapsedTimer clock;
    clock.start();
    window->closeWindow();
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_LT(clock.elapsed(), testsupport::kEventDeadlineMs);
    EXPECT_FALSE(MyTranslateThreadPool::instance()->hasRunningTask());
    EXPECT_EQ(row(2, id).first, 0);
}
