// The merge worker with the real engine, its calls recorded: which rows are added, refused or
// left alone, how stops and time-outs end a run, maker-format inputs converted into distinct
// temporary PDFs, and a run whose output could not be written.
#include "tools/merge/mergedocsthread.h"

#include "toolsfixture.h"

#include <QSignalSpy>

using namespace toolstest;

namespace {

// The tests here run a MergeDocsThread to its end and compare three views of the same run: the
// signals it sent, gathered in an Outcome; the pages and outline of the file it wrote; and the
// engine calls in the trace, looked up by number. MergeThread::run() fills in the rows, connects
// the signals, starts the worker and waits. The trace belongs to the fixture, so its counts add up
// over the runs of one test. The stop flag and the conversion callback are globals that outlive a
// thread object, so they have to be set before a start and put back afterwards.
struct Outcome {
    QList<int> succeeded;
    QMap<int, QString> failed;
    bool result = false;
    QString tip;
};

MergeFileRecord row(const QString& path, int start, int end, int docType = 3, bool checked = true,
                    int status = Loaded) {
    MergeFileRecord r;
    r.path = path;
    r.displayName = QFileInfo(path).fileName();
    r.docType = docType;
    // The count comes from the end page, not from the file, so row(big, 1, 1001) claims 1001 pages
    // for a document that has 1000.
    r.pageCount = end;
    r.startPage = start;
    r.endPage = end;
    r.checked = checked;
    r.status = status;
    return r;
}

// The engine's callback gets only two numbers, so it finds its thread through this pointer. The
// pointer must be set before the run starts, and it refers to a local of the test.
MergeDocsThread* g_probeThread = nullptr;
int timeOutDuringConversion(int total, int done) {
    g_probeThread->mergeTimeout(); // the timer fires while the engine converts
    // Asked after the time-out, so the engine gets the stopped answer within this same call and
    // gives up the conversion.
    return mergeContinueCallback(total, done);
}

class MergeThread : public ::testing::Test {
protected:
    // Without this, the next test would convert with a probe whose thread no longer exists.
    void TearDown() override { g_mergeConversionCallback = &mergeContinueCallback; }

    Outcome run(MergeDocsThread& thread, const QList<MergeFileRecord>& rows, bool stopFirst = false) {
        thread.m_files = rows;
        // A test that needs its own output path sets it before calling run(); otherwise the
        // default is filled in here.
        if (thread.m_outputPath.isEmpty())
            thread.m_outputPath = dir.filePath("合并文档.pdf");
        Outcome o;
        // Declared after the Outcome, so it is destroyed first and takes with it the connections
        // whose lambdas refer to that local.
        QObject receiver;
        // Blocking delivery holds the worker until the lambda has run in the test's thread. The
        // wait below therefore has to process events; a plain thread.wait() would deadlock.
        QObject::connect(&thread, &MergeDocsThread::SigTableRowMergeSucceed, &receiver,
                         [&](int r) { o.succeeded << r; }, Qt::BlockingQueuedConnection);
        QObject::connect(&thread, &MergeDocsThread::SigTableRowMergeFailed, &receiver,
                         [&](int r, const QString& tip) { o.failed[r] = tip; }, Qt::BlockingQueuedConnection);
        QObject::connect(&thread, &MergeDocsThread::SigEndMergeFiles, &receiver, [&](bool result, const QString& tip) {
            o.result = result;
            o.tip = tip;
        });
        // Written on every run, which also clears a stop left by an earlier one. The worker does
        // not reset it at its start, and the stopped-before-the-first-row case depends on that.
        g_mergeStopped = stopFirst;
        thread.start();
        // EXPECT rather than ASSERT, because an ASSERT can only be used in a function returning
        // void.
        EXPECT_TRUE(testsupport::waitFor([&] { return thread.isFinished(); }));
        // The end signal is not connected as blocking, so it may still be queued when the thread
        // has finished; this delivers it before the Outcome is returned.
        QCoreApplication::processEvents();
        return o;
    }

    // Must stay ahead of the trace, whose file path is built from it; the trace is also closed
    // before the folder is removed.
    QTemporaryDir dir;
    EngineTrace trace{dir.filePath("trace.txt")};
};

TEST_F(MergeThread, RangesAreCheckedBeforeTheRowsAndOnlyCheckedLoadedRowsReachTheEngine) {
    const QString big = makePdf(dir.filePath("千页.pdf"), 1000, "big");
    const QString small = makePdf(dir.filePath("小.pdf"), 3, "small");
    MergeDocsThread thread;
    const Outcome o = run(thread, {
        row(big, 1, 1000),                          // exactly 1000 pages: added
        row(big, 1, 1001),                          // one more: refused
        row(small, 5, 3, 3, false),                 // backwards, refused even unchecked
        row(small, 1, 3, 3, false),                 // unchecked: untouched
        row(small, 1, 3, 3, true, LoadFailed),      // failed to load: untouched
        row(small, 2, 3),                           // added
    });
    EXPECT_EQ(o.succeeded, (QList<int>{0, 5}));
    // Rows 3 and 4 are in neither list: a row that is left alone gets no signal at all.
    EXPECT_EQ(o.failed.keys(), (QList<int>{1, 2}));
    EXPECT_EQ(o.failed[1], "文档合并失败，最多支持合并1000页。");
    EXPECT_EQ(o.failed[2], "文档合并失败，起始页码必须小于等于结束页码。");
    EXPECT_TRUE(o.result);
    EXPECT_EQ(o.tip, "");

    const QStringList texts = pageTexts(thread.m_outputPath);
    // 1000 pages of the first row plus pages 2 and 3 of the last give 1002, so the second outline
    // entry starts at page 1001.
    ASSERT_EQ(texts.size(), 1002);
    EXPECT_EQ(texts.first(), "big 1");
    EXPECT_EQ(texts.mid(999), (QStringList{"big 1000", "small 2", "small 3"}));
    EXPECT_EQ(outlineOf(thread.m_outputPath), (QStringList{"千页@1", "小@1001"}));

    // Creation record: size 124, flags 34 (outline from the file names), type 3.
    const QStringList creates = trace.lines(281);
    ASSERT_EQ(creates.size(), 1);
    // The fields are little-endian 32-bit values: 7c000000 is 0x7c = 124 and 22000000 is 0x22 =
    // 34.
    EXPECT_TRUE(creates[0].contains("{7c0000002200000003000000")) << creates[0].toStdString();
    const QStringList adds = trace.lines(282);
    ASSERT_EQ(adds.size(), 2);
    EXPECT_TRUE(adds[0].contains("\".pdf\" \"1-1000\"")) << adds[0].toStdString();
    EXPECT_TRUE(adds[1].contains("\".pdf\" \"2-3\"")) << adds[1].toStdString();
    EXPECT_EQ(trace.lines(283).size(), 1);
    EXPECT_EQ(trace.lines(284).size(), 1);
}

TEST_F(MergeThread, RunsThatAddNothingOrAreStoppedEndInFailure) {
    const QString small = makePdf(dir.filePath("小.pdf"), 2, "small");
    {
        MergeDocsThread thread; // nothing to add: merger made, finished, released
        const Outcome o = run(thread, {row(small, 1, 2, 3, false), row(small, 1, 2, 3, true, LoadFailed)});
        EXPECT_TRUE(o.succeeded.isEmpty());
        EXPECT_TRUE(o.failed.isEmpty());
        EXPECT_FALSE(o.result);
        EXPECT_EQ(o.tip, "文档合并失败！");
        EXPECT_EQ(trace.lines(281).size(), 1);
        EXPECT_EQ(trace.lines(283).size(), 1);
        EXPECT_EQ(trace.lines(284).size(), 1);
        EXPECT_FALSE(QFile::exists(thread.m_outputPath));
    }
    {
        MergeDocsThread thread; // stopped before the first row
        thread.m_outputPath = dir.filePath("stopped.pdf");
        // The second row is unchecked and would normally be ignored, but a stop fails every row.
        // The row tips end in a full stop, the tip for the whole run in an exclamation mark.
        const Outcome o = run(thread, {row(small, 1, 2), row(small, 1, 1, 3, false)}, true);
        EXPECT_EQ(o.failed.keys(), (QList<int>{0, 1}));
        EXPECT_EQ(o.failed[1], "文档合并失败，合并过程中被停止。");
        EXPECT_FALSE(o.result);
        EXPECT_EQ(o.tip, "文档合并失败，合并过程中被停止！");
        // A stopped run skips the finishing call, so no output appears, but it still releases its
        // merger: 284 rises from 1 to 2.
        EXPECT_EQ(trace.lines(283).size(), 1); // only the first run's
        EXPECT_EQ(trace.lines(284).size(), 2);
        EXPECT_FALSE(QFile::exists(thread.m_outputPath));
    }
}

TEST_F(MergeThread, TimeOutDuringAConversionFailsEveryRow) {
    const QString zek = dir.filePath("书.zek");
    makePdf(zek, 2, "zek");
    const QString pdf = makePdf(dir.filePath("文.pdf"), 2, "pdf");
    MergeDocsThread thread;
    g_probeThread = &thread;
    g_mergeConversionCallback = &timeOutDuringConversion;
    const Outcome o = run(thread, {row(pdf, 1, 2), row(zek, 1, 2, 1), row(pdf, 1, 1)});
    EXPECT_EQ(o.succeeded, QList<int>{0});
    // Row 0 is in both lists: it was added before the conversion of row 1 began, and the time-out
    // then failed it along with row 2, which was never reached.
    EXPECT_EQ(o.failed.keys(), (QList<int>{0, 1, 2}));
    for (const QString& tip : o.failed)
        EXPECT_EQ(tip, "文档合并失败，合并超时！");
    EXPECT_FALSE(o.result);
    EXPECT_EQ(o.tip, "文档合并失败，合并超时！");
    EXPECT_TRUE(trace.lines(283).isEmpty());
    EXPECT_EQ(trace.lines(278).size(), 1);
    EXPECT_TRUE(trace.lines(278)[0].endsWith("-> 0"));
    EXPECT_FALSE(QFile::exists(thread.m_outputPath));
}

TEST_F(MergeThread, AFailedRowInTheMiddleLeavesASuccessfulRun) {
    const QString a = makePdf(dir.filePath("a.pdf"), 2, "a");
    const QString c = makePdf(dir.filePath("c.pdf"), 2, "c");
    MergeDocsThread thread;
    // The missing file is recorded as loaded and has a valid range, so it passes the row checks
    // and fails only when it is to be added. The run goes on to the next row.
    const Outcome o = run(thread, {row(a, 1, 2), row(dir.filePath("gone.pdf"), 1, 2), row(c, 2, 2)});
    EXPECT_EQ(o.succeeded, (QList<int>{0, 2}));
    EXPECT_EQ(o.failed.value(1), "未知错误！");
    EXPECT_TRUE(o.result);
    EXPECT_EQ(o.tip, "");
    EXPECT_EQ(pageTexts(thread.m_outputPath), (QStringList{"a 1", "a 2", "c 2"}));
}

TEST_F(MergeThread, MakerInputsWithOneBaseNameConvertIntoSeparateFiles) {
    QDir(dir.path()).mkpath("one");
    QDir(dir.path()).mkpath("two");
    const QString first = dir.filePath("one/书.zek");
    const QString second = dir.filePath("two/书.zek");
    makePdf(first, 1, "first");
    makePdf(second, 2, "second");
    const QString pdf = makePdf(dir.filePath("p.pdf"), 1, "pdf");
    MergeDocsThread thread;
    const Outcome o = run(thread, {row(first, 1, 1, 1), row(second, 1, 2, 1), row(pdf, 1, 1)});
    EXPECT_EQ(o.succeeded, (QList<int>{0, 1, 2}));
    // Were the temporary files named after the base name alone, the second conversion would
    // overwrite the first and these texts would not differ.
    EXPECT_EQ(pageTexts(thread.m_outputPath), (QStringList{"first 1", "second 1", "second 2", "pdf 1"}));
    EXPECT_EQ(outlineOf(thread.m_outputPath), (QStringList{"书@1", "书@2", "p@4"}));
    // The converted copies sit in the private cache, each once, with the conversion record.
    const QStringList converts = trace.lines(278);
    ASSERT_EQ(converts.size(), 2);
    EXPECT_TRUE(converts[0].contains("{90000000" "0000000000000000" "06000040")) << converts[0].toStdString();
    EXPECT_TRUE(converts[0].contains("/ZekCache/merge-")) << converts[0].toStdString();
    EXPECT_TRUE(converts[0].contains("\".zek\""));

    // A Zek output adds the inputs as they are.
    MergeDocsThread zekRun;
    zekRun.m_docType = 1;
    zekRun.m_outputPath = dir.filePath("合并.zek");
    // The second row has type 2. Neither it nor the type 1 row is converted for this output, so
    // the count of 278 stays at the 2 of the first run.
    const Outcome z = run(zekRun, {row(first, 1, 1, 1), row(second, 2, 2, 2)});
    EXPECT_TRUE(z.result);
    EXPECT_EQ(trace.lines(278).size(), 2);
    EXPECT_EQ(pageTexts(zekRun.m_outputPath), (QStringList{"first 1", "second 2"}));
}

TEST_F(MergeThread, AnOutputThatCannotBeWrittenIsNoSuccess) {
    const QString a = makePdf(dir.filePath("a.pdf"), 1, "a");
    MergeDocsThread thread;
    // The missing folder matters only when the merged file is written, after the row has already
    // been reported as added.
    thread.m_outputPath = dir.filePath("missing-folder/out.pdf");
    const Outcome o = run(thread, {row(a, 1, 1)});
    EXPECT_EQ(o.succeeded, QList<int>{0}); // the row keeps its mark
    EXPECT_FALSE(o.result);
    EXPECT_EQ(o.tip, "文档合并失败！");
}

TEST(MergeContinue, AnswersZeroOnceStopped) {
    // The flag is shared by the whole process, so the test sets it on entry and clears it again at
    // its end.
    g_mergeStopped = false;
    EXPECT_NE(mergeContinueCallback(3, 1), 0);
    MergeDocsThread thread;
    thread.stopMergeFiles();
    EXPECT_EQ(mergeContinueCallback(3, 1), 0);
    // A stop on request and a time-out both end the run through the same flag; this member keeps
    // them apart.
    EXPECT_FALSE(thread.m_timedOut);
    g_mergeStopped = false;
}

} // namespace
