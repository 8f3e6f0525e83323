// The extraction worker with the real engine, its calls recorded: per-page names and records,
// maker-format suffixes, one-file runs, a failure that removes only this run's files, an empty
// list and a stop during the last save.
#include "tools/extract/workerthread.h"

#include "toolsfixture.h"

#include <QSignalSpy>

using namespace toolstest;

namespace {

// What one run reported. Stopped and success both false mean a failure.
struct Result {
    QList<int> progress;
    bool stopped = false;
    bool success = false;
    QString info;
};

class ExtractWorker : public ::testing::Test {
protected:
    // Runs the worker once and returns when its thread has ended and taskFinished has arrived. The
    // inputs are set before start, so the thread finds them complete.
    Result run(bool oneFile, const QString& source, const QVector<int>& pages, const QString& output) {
        worker.m_oneFile = oneFile;
        worker.m_sourcePath = source;
        worker.m_pages = pages;
        worker.m_outputPath = output;
        Result r;
        // As the context object it brings signals from the worker's thread to this one, so r needs
        // no lock. It dies on return, which cuts the connections; otherwise the next run of the
        // same worker would write into a Result that is gone.
        QObject receiver;
        QObject::connect(&worker, &WorkerThread::progressUpdated, &receiver, [&](int v) { r.progress << v; });
        QObject::connect(&worker, &WorkerThread::taskFinished, &receiver, [&](bool stop, bool ok, const QString& info) {
            r.stopped = stop;
            r.success = ok;
            r.info = info;
        });
        QSignalSpy finished(&worker, &WorkerThread::taskFinished);
        // The stop flag is global, so one left set by an earlier run would carry over into this
        // one.
        g_extractStopped = false;
        worker.start();
        EXPECT_TRUE(
            testsupport::waitFor([&] { return worker.isFinished() && finished.count() == 1; }));
        QCoreApplication::processEvents();
        return r;
    }

    QTemporaryDir dir;
    EngineTrace trace{dir.filePath("trace.txt")};
    WorkerThread worker;
    QString paper = makePdf(dir.filePath("paper.pdf"), 12, "p");
};

TEST_F(ExtractWorker, PerPageFilesAreNumberedByPositionWithTheSourceSuffixInTheRecord) {
    const QString folder = dir.filePath("F");
    const Result r = run(false, paper, {3, 8, 12}, folder);
    EXPECT_TRUE(r.success);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.info, folder);
    // The values fit 99 * done / total, rounded down: 33, 66 and 99 for three pages. The 100 is a
    // separate last step on success.
    EXPECT_EQ(r.progress, (QList<int>{33, 66, 99, 100}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"提取自_paper_1.pdf", "提取自_paper_2.pdf", "提取自_paper_3.pdf"}));
    EXPECT_EQ(pageTexts(folder + "/提取自_paper_2.pdf"), QStringList{"p 8"});
    const QStringList saves = trace.lines(278);
    ASSERT_EQ(saves.size(), 3);
    EXPECT_TRUE(saves[0].startsWith("278 {90000000")) << saves[0].toStdString();
    EXPECT_TRUE(saves[0].contains("02000040"));
    EXPECT_TRUE(saves[2].contains("\"12\" \"" + paper + "\" \".pdf\"")) << saves[2].toStdString();

    const QString zq = dir.filePath("book.zq");
    QFile::copy(paper, zq);
    const Result z = run(false, zq, {1}, dir.filePath("Z"));
    EXPECT_TRUE(z.success);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Z/提取自_book_1.zek")));
    // The record keeps the source's own suffix .zq although the saved file is named .zek.
    EXPECT_TRUE(trace.lines(278).last().contains("\".zq\""));

    // A name holding what looks like a place marker keeps it, and the number goes in its place.
    const QString marked = dir.filePath("x%2y%1.pdf");
    QFile::copy(paper, marked);
    // QString::arg fills the lowest marker present, so a name put in first would have its own %1
    // replaced by the number.
    EXPECT_TRUE(run(false, marked, {2, 4}, dir.filePath("M")).success);
    EXPECT_EQ(QDir(dir.filePath("M")).entryList(QDir::Files, QDir::Name),
              (QStringList{"提取自_x%2y%1_1.pdf", "提取自_x%2y%1_2.pdf"}));
}

TEST_F(ExtractWorker, OneFileRunIsOneSaveOfTheWholeList) {
    const QString target = dir.filePath("提取自-paper.pdf");
    // Filled on the worker's thread and read after run has waited for that thread to end.
    QList<int> parts;
    QObject::connect(&worker, &WorkerThread::tasksFinishPart, &worker, [&](int, int done) { parts << done; },
                     Qt::DirectConnection);
    const Result r = run(true, paper, {1, 2, 3}, target);
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.info, target);
    // Parts still count page by page, though the engine is asked to save once.
    EXPECT_EQ(parts, (QList<int>{1, 2, 3}));
    ASSERT_EQ(trace.lines(278).size(), 1);
    EXPECT_TRUE(trace.lines(278)[0].contains("\"1,2,3\""));
    EXPECT_EQ(pageTexts(target), (QStringList{"p 1", "p 2", "p 3"}));
}

TEST_F(ExtractWorker, AFailureRemovesOnlyThisRunsFilesAndWalksTheBarBack) {
    const QString folder = dir.filePath("F");
    // A stranger's file arrives in the folder while the run goes on.
    QObject::connect(&worker, &WorkerThread::tasksFinishPart, &worker, [&] {
        QFile stranger(folder + "/mine.txt");
        stranger.open(QIODevice::WriteOnly);
    }, Qt::DirectConnection);
    // Page 99 is past the twelve pages, so the second save fails and pages 2 and 3 are not tried.
    // The bar goes from 99 * 1 / 4 = 24 back to 0.
    const Result r = run(false, paper, {1, 99, 2, 3}, folder);
    EXPECT_FALSE(r.success);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.info, folder);
    EXPECT_EQ(r.progress, (QList<int>{24, 0}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"mine.txt"});
    EXPECT_EQ(trace.lines(278).size(), 2);
}

TEST_F(ExtractWorker, EmptyListsAndTakenFoldersAndAStopDuringTheLastSave) {
    // The output folder is made even though there is nothing to save.
    const Result empty = run(false, paper, {}, dir.filePath("E"));
    EXPECT_FALSE(empty.success);
    EXPECT_FALSE(empty.stopped);
    EXPECT_TRUE(trace.lines(278).isEmpty());
    EXPECT_TRUE(QFileInfo(dir.filePath("E")).isDir());

    // The proposed folder was taken meanwhile: the next number.
    QDir(dir.path()).mkpath("paper");
    // With a base set, the run looks for a free name itself, so the existing paper leads to
    // paper1.
    worker.m_folderBase = dir.filePath("paper");
    const Result taken = run(false, paper, {1}, dir.filePath("paper"));
    EXPECT_TRUE(taken.success);
    EXPECT_EQ(taken.info, dir.filePath("paper1"));
    EXPECT_TRUE(QDir(dir.filePath("paper")).isEmpty());
    // Cleared so that the next run uses its own output path, S.
    worker.m_folderBase.clear();

    int calls = 0;
    QObject::connect(&worker, &WorkerThread::tasksFinishPart, &worker, [&] {
        if (++calls == 3)
            g_extractStopped = true; // inside the last save
    }, Qt::DirectConnection);
    // The flag is raised when the third of three pages is already being saved, yet the run counts
    // as stopped, not successful, and its files are removed.
    const Result stopped = run(false, paper, {1, 2, 3}, dir.filePath("S"));
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(stopped.success);
    EXPECT_TRUE(QDir(dir.filePath("S")).isEmpty());
    EXPECT_EQ(stopped.progress.last(), 0);
}

} // namespace
