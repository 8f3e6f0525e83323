// The local conversion: text cleaning, page ranges, the text and picture exports of a task on
// generated documents (with the real OCR program for a picture page) and the task queue.
#include "tools/convert/cleanexporttext.h"
#include "tools/convert/converttask.h"
#include "tools/convert/taskcommon.h"
#include "tools/convert/taskqueue.h"

#include "eventwait.h"
#include "fakeocr.h"
#include "foundation/files/safepaths.h"
#include "pdfedit.h"
#include "plantedtargets.h"
#include "search/ocr/tests/ocrtestsupport.h"
#include "toolsfixture.h"

#include <QDir>
#include <QImageReader>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>
#include <csignal>
#include <sys/resource.h>

using toolstest::EngineTrace;

namespace {

// What run() gathered about one task. If the wait for the end times out, arrived stays false, msg
// empty and code Unknown, so the caller's comparisons fail too.
struct TaskEnd {
    bool arrived = false;
    QString msg;
    TaskCommon::ErrorCode code = TaskCommon::Unknown;
    QList<int> progress;
};

// Each test gets a new fixture object and with it a new folder, so tests can reuse names such as
// doc.pdf without seeing each other's files.
class ConvertExport : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // A document of text pages "Page text <k>".
    QString textDocument(int pages, const QString& name = QStringLiteral("doc.pdf")) const {
        return toolstest::makePdf(path(name), pages, QStringLiteral("Page text"));
    }

    // Runs the task as the queue does, on a thread of its own, and waits for its end.
    static TaskEnd run(ConvertTask* task) {
        QThread thread;
        thread.start();
        // The move has to come before run is invoked, because a queued call is executed by the
        // thread the task lives in at that time.
        task->moveToThread(&thread);
        TaskEnd end;
        // With qApp as the receiver the lambdas run on the main thread while it waits below, so
        // end is touched by one thread and needs no lock.
        QObject::connect(task, &ConvertTask::progress, qApp,
                         [&end](ConvertTask*, int percent) { end.progress << percent; });
        QObject::connect(task, &ConvertTask::finished, qApp,
                         [&end](ConvertTask*, const QString& msg, TaskCommon::ErrorCode code) {
                             // The whole struct is replaced here, so the percentages collected so
                             // far are passed back in.
                             end = {true, msg, code, end.progress};
                         });
        TaskCommon::registerMetaTypes();
        // Queued, so that run executes in the worker's event loop and this thread is free to take
        // the signals.
        QMetaObject::invokeMethod(task, &ConvertTask::run, Qt::QueuedConnection);
        EXPECT_TRUE(testsupport::waitFor([&] { return end.arrived; }));
        // The task is deleted in its own thread, after run has returned there. The call blocks
        // until that is done, so it must come before quit(): without a running event loop it would
        // wait forever.
        QMetaObject::invokeMethod(task, [task] { delete task; }, Qt::BlockingQueuedConnection);
        thread.quit();
        // Destroying a QThread that still runs aborts the program, so the end of the thread is
        // awaited.
        thread.wait();
        return end;
    }
    // Builds the task and hands it to the overload above, which also deletes it. Without a range
    // the whole document is converted.
    static TaskEnd run(int type, const QString& input, const QString& output,
                       const QString& range = QString()) {
        return run(new ConvertTask(QStringLiteral("id"), type, input, output, range));
    }
    // The marker keeps a file that cannot be opened apart from an empty one, which is a valid
    // result for a range without pages.
    static QByteArray readBytes(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
};

} // namespace

// With the arguments 30 and 1, a run of 40 blanks shrinks to 30 and several empty lines shrink to
// one. A line of blanks and tabs counts as empty. Both "\r\n" and a lone "\r" become "\n" before
// the empty lines are counted: "b\r\n\r\n\r\nc" holds two empty lines and keeps one.
TEST(CleanExportText, BlanksLinesAndLineEnds) {
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QString(40, ' ') + "x", QString(30, ' ') + "x"},
        {QString(30, ' ') + "x", QString(30, ' ') + "x"},
        {"a\n \t \nb", "a\n\nb"},
        {"a\n\n\n\nb", "a\n\nb"},
        {"a\nb", "a\nb"},
        {"a\r\nb", "a\nb"},
        {"a\rb\r\n\r\n\r\nc", "a\nb\n\nc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleanExportText(c.in, 30, 1), c.out) << c.in.toStdString();
}

// Order and repeats are kept, since the export follows them. A part that is empty, not a number,
// backwards or has too many dashes is dropped without spoiling its neighbours:
// "1,,x,2-y,4-5-6,-3,7" still gives 1 and 7. Blanks around a part do not matter.
TEST(ConvertTaskPages, RangeTextsGiveThePagesInOrder) {
    const struct {
        QString range;
        QVector<qint32> pages;
    } cases[] = {
        {"", {}},
        {"3,1-2", {3, 1, 2}},
        {"5-3", {}},
        {"2,2", {2, 2}},
        {"1,,x,2-y,4-5-6,-3,7", {1, 7}},
        {" 8 , 9-10", {8, 9, 10}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertTask::parsePageRange(c.range), c.pages) << c.range.toStdString();
    // A range that runs to the largest number stays bounded.
    EXPECT_EQ(ConvertTask::parsePageRange("999999-2147483647").size(), 2);
}

TEST(ConvertTaskTypes, KeyNamesAreLookedUpAtRunTime) {
    bool ok = false;
    EXPECT_EQ(TaskCommon::typeFromName("PDF2TXT", &ok), TaskCommon::PDF2TXT);
    EXPECT_TRUE(ok);
    // The ok argument may be left out. The number is written out here, so renumbering this type
    // breaks the test.
    EXPECT_EQ(TaskCommon::typeFromName("VAVUROD2PDF"), 10);
    // Names are matched with their case. ok is still true from the first lookup, so the check
    // below shows that a failed lookup clears it.
    EXPECT_EQ(TaskCommon::typeFromName("pdf2txt", &ok), -1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(TaskCommon::typeName(TaskCommon::ZEK2Image), "ZEK2Image");
    // A number without a type gives an empty name.
    EXPECT_EQ(TaskCommon::typeName(11), "");
    EXPECT_EQ(TaskCommon::errorName(TaskCommon::ConversionFailed), "ConversionFailed");
}

TEST_F(ConvertExport, TextExportWritesTheRangeInOrderAndClosesTheDocument) {
    const QString input = textDocument(3);
    const struct {
        QString range;
        QStringList pages;
        // Whole percents after each page, rounded down: one of three pages is 33, two are 66.
        // "7-9" lies beyond the three pages, so nothing is reported and the task still succeeds.
        QList<int> progress;
    } cases[] = {
        {"3,1-2", {"3", "1", "2"}, {33, 66, 100}},
        {"2,2", {"2", "2"}, {50, 100}},
        {"", {"1", "2", "3"}, {33, 66, 100}},
        {"7-9", {}, {}},
    };
    for (const auto& c : cases) {
        const QString output = path("out/result.txt");
        QDir().mkpath(path("out"));
        // A file already stands at the output name, so each case exports over existing content and
        // not just into an empty folder.
        QFile old(output);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content that must go");
        old.close();
        // The trace has to exist before the task starts, or the engine calls made at its beginning
        // would not be counted.
        EngineTrace trace(path("trace.txt"));
        const TaskEnd end = run(TaskCommon::PDF2TXT, input, output, c.range);
        EXPECT_EQ(end.msg, "任务完成") << c.range.toStdString();
        EXPECT_EQ(end.code, TaskCommon::None);
        EXPECT_EQ(end.progress, c.progress) << c.range.toStdString();
        const QByteArray bytes = readBytes(output);
        // The text is written without a byte order mark, and its lines end in "\n" alone.
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
        EXPECT_FALSE(bytes.contains('\r'));
        QStringList found;
        // The digit behind each "Page text" names its page, so the list shows order and repeats:
        // "2,2" must give 2 twice.
        auto matches = QRegularExpression("Page text (\\d)").globalMatch(bytes);
        while (matches.hasNext())
            found << matches.next().captured(1);
        EXPECT_EQ(found, c.pages) << c.range.toStdString() << ": " << bytes.toStdString();
        EXPECT_EQ(trace.lines(7).size(), 1);
        EXPECT_EQ(trace.lines(8).size(), 1);
        // The counts of one above hold for a single run, so the trace is removed before the next
        // case.
        QFile::remove(path("trace.txt"));
        QDir(path("out")).removeRecursively();
    }
}

TEST_F(ConvertExport, TextExportMakesTheFolderAndReadsAPicturePageWithTheRealOcrProgram) {
    ScopedRealOcr realOcr;
    // The scan's 1240 by 400 pixels fill a page of 595 by 192, about 2.08 pixels per unit both
    // ways, so the letters are not distorted for recognition.
    const QImage scan = drawScan(QSize(1240, 400), {QStringLiteral("扫描页面文字"),
                                                    QStringLiteral("Scanned English words")});
    ASSERT_TRUE(scan.save(path("scan.png")));
    testsupport::PdfFixture f;
    f.addPage(300, 200);
    f.text(20, 40, 12, "Cover page");
    f.addPage(595, 192);
    f.imageFile(0, 0, 595, 192, path("scan.png").toStdString());
    f.save(path("scanned.pdf").toStdString());

    // Neither "new" nor "new/out" exists yet; the task has to create both levels.
    const QString output = path("new/out/result.txt");
    const TaskEnd end = run(TaskCommon::ZEK2TXT, path("scanned.pdf"), output);
    EXPECT_EQ(end.msg, "任务完成");
    const QString text = QString::fromUtf8(readBytes(output));
    // The cover page has text of its own and comes first; the recognised text of the scan follows
    // it.
    EXPECT_TRUE(text.startsWith("Cover page")) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("扫描页面文字"))) << text.toStdString();
    // The picture handed to the program was removed after use.
    EXPECT_TRUE(QDir(getPrivateTempDir()).entryList({"tempFile_*"}, QDir::Files).isEmpty());
}

// A picture page the OCR program fails on (here it crashes) gets no text and no failure word;
// the other pages are written, and the task says it failed instead of "任务完成".
TEST_F(ConvertExport, APicturePageThatIsNotRecognisedFailsTheTaskButKeepsTheOtherPages) {
    ScopedFakeOcr fake;
    // The program prints this before it dies. The exact comparison of the output below shows that
    // such partial text is thrown away.
    fake.setStdout(QStringLiteral("printed before the crash"));
    fake.crashOnRun(1);
    testsupport::PdfFixture f;
    f.addPage(300, 200);
    f.text(20, 40, 12, "Before the picture");
    f.addPage(300, 200);
    // This page holds a picture and no text, which is what sends it to the OCR program.
    f.image(0, 0, 300, 200, 64, 48);
    f.addPage(300, 200);
    f.text(20, 40, 12, "After the picture");
    f.save(path("doc.pdf").toStdString());
    const TaskEnd end = run(TaskCommon::PDF2TXT, path("doc.pdf"), path("out.txt"));
    // The message counts pages from 1, so the middle one of the three is page 2.
    EXPECT_EQ(end.msg, QStringLiteral("任务失败：第 2 页的文字识别失败，其余页面已导出"));
    EXPECT_EQ(end.code, TaskCommon::ConversionFailed);
    // The failed page still counts as processed: progress reaches 100 although the task ends with
    // an error.
    EXPECT_EQ(end.progress, (QList<int>{33, 66, 100}));
    // The texts of the two pages meet without a separator, and the failed page leaves no gap or
    // mark.
    EXPECT_EQ(readBytes(path("out.txt")), "Before the pictureAfter the picture");
    // One call in all: the text pages do not use the program, and the failed page is not tried
    // again.
    EXPECT_EQ(fake.calls().size(), 1);
    EXPECT_TRUE(QDir(getPrivateTempDir()).entryList({"tempFile_*"}, QDir::Files).isEmpty());
}

TEST_F(ConvertExport, APictureThatCannotBeWrittenOutLeavesItsPageEmptyAndTheExportGoesOn) {
    testsupport::PdfFixture f;
    f.addPage(300, 200);
    // 64 by 48 pixels at three bytes each make 9216 bytes, well above the 4096 allowed below.
    f.image(0, 0, 300, 200, 64, 48);
    f.addPage(300, 200);
    f.text(20, 40, 12, "After the picture");
    f.save(path("doc.pdf").toStdString());
    // Files may not grow past 4 KiB for a while: the page's 9 KiB picture cannot be written
    // out, while the small text file can. Had the picture been written, the OCR program (not
    // installed here) would have failed and so would the task.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // The soft limit alone is lowered. An ordinary process cannot raise its hard limit again, so
    // lowering that one would make the restore below fail.
    const rlimit small{4096, old.rlim_max};
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write return an error instead, so it has to be set before the limit.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const TaskEnd end = run(TaskCommon::PDF2TXT, path("doc.pdf"), path("out.txt"));
    // The limit holds for the whole process, so it is lifted before the checks, and the old signal
    // handling returns after it.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    // Unlike a page the OCR program fails on, a page whose picture could not be written out does
    // not fail the task.
    EXPECT_EQ(end.msg, "任务完成");
    EXPECT_EQ(end.progress, (QList<int>{50, 100}));
    EXPECT_EQ(readBytes(path("out.txt")), "After the picture");
    EXPECT_TRUE(QDir(getPrivateTempDir()).entryList({"tempFile_*"}, QDir::Files).isEmpty());
}

TEST_F(ConvertExport, PictureExportSavesNamedJpegsAndFreesEveryRender) {
    // The name's "%1" stays a part of it.
    const QString input = textDocument(3, "My%1.Paper.pdf");
    EngineTrace trace(path("trace.txt"));
    const TaskEnd end = run(TaskCommon::PDF2Image, input, path("pics/x.jpg"), "3,1");
    EXPECT_EQ(end.msg, "任务完成");
    EXPECT_EQ(end.progress, (QList<int>{50, 100}));
    // The output path with a suffix becomes a folder of that name.
    const QDir pics(path("pics/x.jpg"));
    // The document's name counts up to its first dot, so ".Paper" is dropped. The numbers are
    // those of the pages, not of the export order: page 3 is rendered first yet keeps its 3.
    EXPECT_EQ(pics.entryList(QDir::Files, QDir::Name),
              (QStringList{"My%1_page_1.jpg", "My%1_page_3.jpg"}));
    QImageReader reader(pics.filePath("My%1_page_3.jpg"));
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_GT(reader.size().width(), 0);

    // Each render's handle is cut from the trace: the word after "-> " where it is made, the third
    // word where it is freed. Both lists are sorted because the order of freeing does not matter;
    // equal lists mean that each handle was freed once.
    QStringList rendered, freed;
    for (const QString& line : trace.lines(360))
        rendered << line.section("-> ", 1).section(' ', 0, 0);
    for (const QString& line : trace.lines(365))
        freed << line.section(' ', 2, 2);
    EXPECT_EQ(rendered.size(), 2);
    rendered.sort();
    freed.sort();
    EXPECT_EQ(freed, rendered);
    EXPECT_EQ(trace.lines(7).size(), 1);
    EXPECT_EQ(trace.lines(8).size(), 1);

    // Pages all beyond the document: an empty folder, and still done.
    const TaskEnd none = run(TaskCommon::ZEK2Image, input, path("empty"), "8-9");
    EXPECT_EQ(none.msg, "任务完成");
    // The folder is made even when no page falls into the range.
    EXPECT_TRUE(QDir(path("empty")).exists());
    EXPECT_TRUE(QDir(path("empty")).isEmpty());
}

TEST_F(ConvertExport, AJpegThatCannotBeSavedFailsTheTask) {
    const QString input = textDocument(2);
    // A folder stands where the second page's picture must go.
    ASSERT_TRUE(QDir().mkpath(path("pics/doc_page_2.jpg/inside")));
    const TaskEnd end = run(TaskCommon::PDF2Image, input, path("pics"));
    EXPECT_EQ(end.msg, "任务失败");
    EXPECT_EQ(end.code, TaskCommon::ConversionFailed);
    // The task stops at the page it cannot save: one of two pages gives 50, and no 100 follows.
    EXPECT_EQ(end.progress, (QList<int>{50}));
    // Pictures saved before the failure are kept.
    EXPECT_TRUE(QFileInfo(path("pics/doc_page_1.jpg")).isFile());
}

TEST_F(ConvertExport, EveryRunEndsOnceWithItsMessage) {
    const QString input = textDocument(1);
    testsupport::PdfFixture::saveBroken(path("broken.pdf").toStdString());
    // A plain file cannot hold folders, so "blocker/sub" cannot be created and the last case fails
    // on its output side.
    QFile blocker(path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A known type without a conversion here gives ConversionFailed, while ZEK2Word and numbers
    // outside the handled types give the unknown-type message. A document that does not open and
    // an output folder that cannot be made share InvalidFormat.
    const struct {
        int type;
        QString input;
        QString output;
        QString msg;
        TaskCommon::ErrorCode code;
    } cases[] = {
        {TaskCommon::ZEK2PDF, input, path("a.pdf"), "任务失败", TaskCommon::ConversionFailed},
        {TaskCommon::PDF2Word, input, path("a.docx"), "任务失败", TaskCommon::ConversionFailed},
        {TaskCommon::Word2PDF, input, path("a.pdf"), "任务失败", TaskCommon::ConversionFailed},
        {TaskCommon::ZEK2Word, input, path("a.docx"), "未知任务类型", TaskCommon::Unknown},
        {9, input, path("a.pdf"), "未知任务类型", TaskCommon::Unknown},
        {42, input, path("a.pdf"), "未知任务类型", TaskCommon::Unknown},
        {TaskCommon::PDF2TXT, path("missing.pdf"), path("a.txt"), "任务失败",
         TaskCommon::InvalidFormat},
        {TaskCommon::PDF2TXT, path("broken.pdf"), path("a.txt"), "任务失败",
         TaskCommon::InvalidFormat},
        {TaskCommon::PDF2TXT, input, path("blocker/sub/a.txt"), "任务失败",
         TaskCommon::InvalidFormat},
    };
    for (const auto& c : cases) {
        const TaskEnd end = run(c.type, c.input, c.output);
        EXPECT_EQ(end.msg, c.msg) << c.type << " " << c.output.toStdString();
        EXPECT_EQ(end.code, c.code) << c.type;
    }
    auto* cancelled = new ConvertTask("id", TaskCommon::PDF2TXT, input, path("c.txt"), "");
    // Cancelled before its thread starts, so run() meets the request at once, names the input in
    // its message and creates no output.
    cancelled->cancel();
    const TaskEnd end = run(cancelled);
    EXPECT_EQ(end.msg, "任务已取消: " + input);
    EXPECT_EQ(end.code, TaskCommon::Cancelled);
    EXPECT_FALSE(QFile::exists(path("c.txt")));
}

TEST_F(ConvertExport, ADocumentWithoutPagesIsRefusedByTheEngineAndWritesNothing) {
    // Saved without a single addPage, this file has no pages. It fails on opening, before the
    // output file is created, unlike a range that matches no page.
    testsupport::PdfFixture().save(path("nopages.pdf").toStdString());
    const TaskEnd end = run(TaskCommon::PDF2TXT, path("nopages.pdf"), path("out.txt"));
    EXPECT_EQ(end.msg, "任务失败");
    EXPECT_EQ(end.code, TaskCommon::InvalidFormat);
    EXPECT_FALSE(QFile::exists(path("out.txt")));
}

TEST_F(ConvertExport, QueueRunsTasksOneAtATimeInArrivalOrder) {
    const QString input = textDocument(4);
    TaskQueue queue;
    QStringList events;
    // Events of all three tasks go into one list, so any overlap between tasks would show as mixed
    // ids.
    QObject::connect(&queue, &TaskQueue::progress, [&](ConvertTask* task, int percent) {
        events << task->taskId() + " " + QString::number(percent);
    });
    QObject::connect(&queue, &TaskQueue::taskFinished,
                     [&](ConvertTask* task, const QString& msg, TaskCommon::ErrorCode) {
                         events << task->taskId() + " " + msg;
                     });
    // This type fails at once and reports no progress; the queue must go on to the next task after
    // a failure.
    queue.addTask(new ConvertTask("logged", TaskCommon::PDF2Word, input, path("a.docx"), ""));
    queue.addTask(new ConvertTask("first", TaskCommon::PDF2TXT, input, path("a.txt"), "1-2"));
    queue.addTask(new ConvertTask("second", TaskCommon::PDF2TXT, input, path("b.txt"), "4"));
    EXPECT_TRUE(queue.isBusy());
    // The first task is taken up as soon as it is added and no longer counts as pending.
    EXPECT_EQ(queue.pendingCount(), 2);
    // Six events are due: one from the failed task, two percentages and an end from "first", and
    // one percentage and an end from "second", whose single page is 100 at once.
    EXPECT_TRUE(testsupport::waitFor([&] { return events.size() == 6; })) << events.size();
    EXPECT_EQ(events, (QStringList{"logged 任务失败", "first 50", "first 100", "first 任务完成",
                                   "second 100", "second 任务完成"}));
    EXPECT_FALSE(queue.isBusy());
    EXPECT_TRUE(readBytes(path("b.txt")).contains("Page text 4"));
}

namespace {

// What another user planted at the conversion's output names gets nothing: the text file and a
// page's picture replace a link, never write through it; their FIFO fails the task untouched.
class ConvertExportPlanted : public ConvertExport,
                             public ::testing::WithParamInterface<testsupport::Plant> {};

TEST_P(ConvertExportPlanted, NothingIsWrittenThroughWhatWasPlanted) {
    const QString input = textDocument(1);
    // The picture's plant needs its folder before the task would have made it.
    QDir().mkpath(path("pics"));
    const struct {
        const char* what;
        int type;
        QString output;
        QString planted; // the name the export writes
    } kinds[] = {
        {"text", TaskCommon::PDF2TXT, path("result.txt"), path("result.txt")},
        {"picture", TaskCommon::PDF2Image, path("pics"), path("pics/doc_page_1.jpg")},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.what);
        // Lives for one round, so each kind of export meets its own plant and its own victim file.
        testsupport::Planted planted(
            GetParam(), QFile::encodeName(k.planted).toStdString(),
            QFile::encodeName(path(QString("victim-") + k.what)).toStdString());
        // Some plants may not be possible on this machine. The skip leaves the whole test, so the
        // other kind is not tried either.
        if (!planted.ready())
            GTEST_SKIP() << planted.why();
        const TaskEnd end = run(k.type, input, k.output);
        EXPECT_EQ(planted.harm(), "");
        if (GetParam() == testsupport::Plant::ForeignFifo) {
            EXPECT_EQ(end.msg, "任务失败");
            EXPECT_EQ(planted.atPath(), "fifo");
        } else {
            EXPECT_EQ(end.msg, "任务完成");
            EXPECT_EQ(planted.atPath(), "file");
            // The replacement must hold real output, not just be an empty file at the name.
            EXPECT_GT(QFileInfo(k.planted).size(), 0);
        }
    }
}

// Each kind of plant becomes a test of its own, named after it.
INSTANTIATE_TEST_SUITE_P(Plants, ConvertExportPlanted, testsupport::everyPlant(),
                         testsupport::plantTestName);

} // namespace
