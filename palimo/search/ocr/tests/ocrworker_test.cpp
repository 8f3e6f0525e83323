#include "search/ocr/ocrcontroller.h"
#include "search/ocr/ocrworker.h"
#include "search/ocr/pdfpagewriter.h"
#include "search/ocr/savefullocrfiledialog.h"

#include "../../find/tests/findtestsupport.h"
#include "dialoganswers.h"
#include "docora.h"
#include "eventwait.h"
#include "fakeocr.h"
#include "foundation/files/engineopen.h"
#include "ocrtestsupport.h"
#include "pdffixture.h"
#include "search/find/contentfinder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What names page n's picture (its file name holds "_<n>_"): runs started side by side take run
// numbers in no fixed order, so their canned answers go by page.
QString pageTag(int page) {
    return QStringLiteral("_%1_").arg(page);
}

qint64 pidOf(const QString& call) {
    return call.section(QLatin1Char(' '), 0, 0).toLongLong();
}

bool alive(qint64 pid) {
    return ::kill(pid_t(pid), 0) == 0;
}

QByteArray result(const QString& text, const char* extra = "") {
    return QStringLiteral("{\"image_hight\": 1000, \"ocr\": [{\"context\": \"%1\", "
                          "\"position\": [100, 100, 300, 40]}%2]}")
        .arg(text, QLatin1String(extra))
        .toUtf8();
}

class OcrRun : public ::testing::Test {
protected:
    void SetUp() override { fake.setStdout(QStringLiteral("ok\n")); }
    void TearDown() override {
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
             QStringLiteral("/ocrFile"))
            .removeRecursively();
    }

    QString makeDocument(int pages) {
        testsupport::PdfFixture f;
        for (int i = 1; i <= pages; ++i) {
            f.addPage(i == 2 ? 400 : 595, i == 2 ? 300 : 842);
            f.rect(20, 20, 100, 50, true);
        }
        const QString path = dir.filePath(QStringLiteral("in.pdf"));
        f.save(path.toStdString());
        return path;
    }
    QString output() const { return dir.filePath(QStringLiteral("out.pdf")); }

    struct Outcome {
        QList<int> progress;
        bool success = false;
        QString path;
        QString reason; // what the user is told of a failure
        int finishedCount = 0;
    };
    Outcome wait(OcrController& c, QSignalSpy& progress, QSignalSpy& finished) {
        Outcome o;
        testsupport::waitForSignals(finished);
        QTest::qWait(20);
        for (const QList<QVariant>& p : progress)
            o.progress << p.value(0).toInt();
        o.finishedCount = finished.count();
        if (!finished.isEmpty()) {
            o.success = finished.value(0).value(0).toBool();
            o.path = finished.value(0).value(1).toString();
            o.reason = finished.value(0).value(2).toString();
        }
        Q_UNUSED(c);
        return o;
    }
    Outcome run(const QString& input, const QString& out,
                const OcrLimits& limits = OcrLimits{5000, 500}) {
        OcrController c(nullptr, limits);
        QSignalSpy progress(&c, &OcrController::progress);
        QSignalSpy finished(&c, &OcrController::finished);
        c.startOcr(input, out);
        return wait(c, progress, finished);
    }
    static QString pageText(void* doc, int page) {
        char16_t buf[4096];
        const int n = docora_17(doc, page, buf, 4096);
        return QString::fromUtf16(buf, qMax(n, 0));
    }

    QTemporaryDir dir;
    ScopedFakeOcr fake;
};

} // namespace

TEST_F(OcrRun, ThreePagesGiveThirdsThenASearchableCopyWithTheSourceSizes) {
    for (int i = 1; i <= 3; ++i)
        fake.cannedResultFor(pageTag(i), result(QStringLiteral("页面 %1 text").arg(i)));
    const QString trace = dir.filePath(QStringLiteral("trace.txt"));
    qputenv("DOCORA_TRACE", trace.toLocal8Bit());
    const Outcome o = run(makeDocument(3), output());
    qunsetenv("DOCORA_TRACE");
    EXPECT_EQ(o.progress, (QList<int>{33, 66, 100}));
    EXPECT_TRUE(o.success);
    EXPECT_EQ(o.path, output());
    EXPECT_EQ(fake.calls().size(), 3);
    for (const QString& call : fake.calls())
        EXPECT_TRUE(call.endsWith(QStringLiteral(" 1"))) << call.toStdString();

    // Every rendered buffer went back to the engine exactly once.
    QFile f(trace);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList rendered, freed;
    const QRegularExpression render(QStringLiteral("^360 .* -> (0x[0-9a-f]+)"));
    const QRegularExpression release(QStringLiteral("^365 0 (0x[0-9a-f]+)"));
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const auto r = render.match(line);
        if (r.hasMatch() && r.captured(1) != QLatin1String("0x0"))
            rendered << r.captured(1);
        const auto d = release.match(line);
        if (d.hasMatch())
            freed << d.captured(1);
    }
    EXPECT_EQ(rendered.size(), 3);
    std::sort(rendered.begin(), rendered.end());
    std::sort(freed.begin(), freed.end());
    EXPECT_EQ(freed, rendered);

    const EngineOpen opened = openEngineDocument(output());
    ASSERT_TRUE(opened.document);
    EXPECT_EQ(docora_9(opened.document), 3);
    EXPECT_EQ(pageUnits(opened.document, 2), QSize(40000, 30000));
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(pageText(opened.document, i).contains(QStringLiteral("页面 %1 text").arg(i)))
            << pageText(opened.document, i).toStdString();
    closeEngineOpen(opened);
    EXPECT_TRUE(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                     QStringLiteral("/ocrFile"))
                    .entryList(QDir::Files)
                    .isEmpty());
}

TEST_F(OcrRun, OnePageSkipsBadPositionsAndAnEmptyResultGivesThePictureAlone) {
    fake.cannedResult(1, result(QStringLiteral("kept"),
                                ", {\"context\": \"dropped\", \"position\": [1, 2, 3]}, 7"));
    Outcome o = run(makeDocument(1), output());
    EXPECT_EQ(o.progress, QList<int>{100});
    EXPECT_TRUE(o.success);
    EngineOpen opened = openEngineDocument(output());
    ASSERT_TRUE(opened.document);
    EXPECT_TRUE(pageText(opened.document, 1).contains(QStringLiteral("kept")));
    EXPECT_FALSE(pageText(opened.document, 1).contains(QStringLiteral("dropped")));
    closeEngineOpen(opened);

    fake.cannedResult(2, "{\"image_hight\": 10, \"ocr\": []}");
    o = run(makeDocument(1), output());
    EXPECT_TRUE(o.success);
    opened = openEngineDocument(output());
    ASSERT_TRUE(opened.document);
    EXPECT_EQ(docora_9(opened.document), 1);
    EXPECT_TRUE(pageText(opened.document, 1).trimmed().isEmpty());
    closeEngineOpen(opened);
}

// The find marks the characters the picture shows where it found them: the recognised line's
// characters stand 60 px apart at a height of 40 px, wider than the font's advance.
TEST_F(OcrRun, FindInTheWrittenCopyMarksTheCharactersWhereThePictureShowsThem) {
    fake.cannedResult(1, "{\"image_hight\": 1000, \"ocr\": [{\"context\": \"本论文研究方法\", "
                         "\"position\": [100, 100, 420, 40]}]}");
    ASSERT_TRUE(run(makeDocument(1), output()).success);
    findtest::StubHost host;
    ContentFinder finder(&host, nullptr);
    finder.setFileList({output()});
    finder.setCurrentPath(output());
    const auto firstHit = [&](const QString& keyword) {
        QList<QVariantList> hits;
        QObject listener;
        QObject::connect(
            &finder, &ContentFinder::searchResultSignal, &listener,
            [&hits](const QVariantList& hit) { hits << hit; }, Qt::BlockingQueuedConnection);
        QSignalSpy finished(&finder, &ContentFinder::searchFinishSignal);
        finder.startSearch(keyword, false, true);
        EXPECT_TRUE(testsupport::waitForSignals(finished));
        EXPECT_TRUE(testsupport::waitFor([&] { return !finder.isSearching(); }));
        return hits.value(0);
    };
    // The line's left edge gives the picture's scale (page units per picture pixel).
    const QVariantList line = firstHit(QStringLiteral("本论文研究方法"));
    ASSERT_EQ(line.size(), 7);
    const double unitsPerPixel = line.at(3).toDouble() / 100;
    EXPECT_NEAR(line.at(5).toDouble(), 520 * unitsPerPixel, 20 * unitsPerPixel);
    const struct {
        QString keyword;
        int first; // index of the hit's first character in the line
    } cases[] = {
        {QStringLiteral("论文"), 1}, {QStringLiteral("研究"), 3}, {QStringLiteral("方法"), 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword.toStdString());
        const QVariantList hit = firstHit(c.keyword);
        ASSERT_EQ(hit.size(), 7);
        const QString text = QStringLiteral("本论文研究方法");
        EXPECT_EQ(hit.at(0).toString(),
                  text.left(c.first) + "<H>" + c.keyword + "</H>" + text.mid(c.first + 2));
        // Within a quarter of a character of the picture's characters.
        EXPECT_NEAR(hit.at(3).toDouble(), (100 + 60 * c.first) * unitsPerPixel, 15 * unitsPerPixel);
        EXPECT_NEAR(hit.at(5).toDouble(), (100 + 60 * (c.first + 2)) * unitsPerPixel,
                    15 * unitsPerPixel);
    }
}

TEST_F(OcrRun, FailuresEndWithoutOutput) {
    fake.cannedResultFor(pageTag(1), result(QStringLiteral("one")));
    fake.cannedErrorFor(pageTag(2), "recognition failed\n");
    fake.cannedResultFor(pageTag(2), result(QStringLiteral("two")));
    fake.cannedResultFor(pageTag(3), result(QStringLiteral("three")));
    const QString input = makeDocument(3);
    Outcome o = run(input, output());
    // Page 1 may be written before page 2's failure is known; nothing after page 2 is.
    EXPECT_TRUE(o.progress.isEmpty() || o.progress == QList<int>{33}) << o.progress.size();
    EXPECT_FALSE(o.success);
    EXPECT_TRUE(o.path.isEmpty());
    EXPECT_FALSE(QFile::exists(output()));
    // The helper's own words, with the page they were about.
    EXPECT_EQ(o.reason, QStringLiteral("第2页未能识别：recognition failed"));

    o = run(dir.filePath(QStringLiteral("missing.pdf")), output());
    EXPECT_EQ(o.finishedCount, 1);
    EXPECT_FALSE(o.success);
    EXPECT_FALSE(QFile::exists(output()));
    EXPECT_EQ(o.reason, QStringLiteral("无法打开文档。"));

    o = run(input, QString());
    EXPECT_EQ(o.finishedCount, 1);
    EXPECT_FALSE(o.success);
    EXPECT_FALSE(o.reason.isEmpty());
}

// A page whose helper only waits (a busy machine) is still read; a helper that crashed or
// exited with an error fails the run even when it left a result file and printed text.
TEST_F(OcrRun, SlowHelperIsWaitedForAndAFailedOneFailsTheRun) {
    const struct {
        const char* what;
        std::function<void()> setUp;
        bool success;
    } cases[] = {
        {"sleeps three times its limit", [this] { fake.setSleepMs(3000); }, true},
        {"works past its limit", [this] { fake.setBurnMs(60000); }, false},
        {"crashes after its result", [this] { fake.crashOnRun(fake.calls().size() + 1); }, false},
        {"exits 1 after its result", [this] { fake.setExitCode(1); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake.cannedResult(fake.calls().size() + 1, result(QStringLiteral("slow page")));
        c.setUp();
        const Outcome o = run(makeDocument(1), output(), OcrLimits{1000, 500});
        fake.setSleepMs(0);
        fake.setBurnMs(0);
        fake.setExitCode(0);
        EXPECT_EQ(o.finishedCount, 1);
        EXPECT_EQ(o.success, c.success);
        EXPECT_EQ(QFile::exists(output()), c.success);
        EXPECT_EQ(o.reason.isEmpty(), c.success) << o.reason.toStdString();
        if (!c.success)
            continue;
        const EngineOpen opened = openEngineDocument(output());
        ASSERT_TRUE(opened.document);
        EXPECT_TRUE(pageText(opened.document, 1).contains(QStringLiteral("slow page")));
        closeEngineOpen(opened);
    }
}

TEST_F(OcrRun, PauseHoldsTheRunResumeGoesOnAndCancelWhilePausedEndsIt) {
    for (int i = 1; i <= 3; ++i)
        fake.cannedResultFor(pageTag(i), result(QStringLiteral("p%1").arg(i)));
    const QString input = makeDocument(3);
    for (const bool resume : {true, false}) {
        SCOPED_TRACE(resume ? "resume" : "cancel");
        // The helpers are held until the worker is paused, so the pause certainly comes while
        // pages are being recognised, whatever the machine's speed.
        fake.holdAtGate();
        OcrController c(nullptr, OcrLimits{5000, 500});
        QSignalSpy progress(&c, &OcrController::progress);
        QSignalSpy finished(&c, &OcrController::finished);
        const int callsBefore = fake.calls().size();
        c.startOcr(input, output());
        ASSERT_TRUE(testsupport::waitFor([&] { return fake.calls().size() > callsBefore; }));
        ASSERT_TRUE(c.worker());
        c.worker()->pause();
        fake.openGate();
        // The helpers end; their pages are not taken while the worker is paused.
        ASSERT_TRUE(testsupport::waitFor([&] {
            const QStringList calls = fake.calls().mid(callsBefore);
            return std::none_of(calls.begin(), calls.end(),
                                [](const QString& call) { return alive(pidOf(call)); });
        }));
        QTest::qWait(400);
        EXPECT_EQ(progress.count(), 0);
        EXPECT_TRUE(finished.isEmpty());
        if (resume) {
            EXPECT_TRUE(c.worker()->resume());
            const Outcome o = wait(c, progress, finished);
            EXPECT_TRUE(o.success);
            EXPECT_EQ(o.progress, (QList<int>{33, 66, 100}));
        } else {
            c.cancel();
            ASSERT_TRUE(testsupport::waitForSignals(finished));
            EXPECT_FALSE(finished.value(0).value(0).toBool());
            // A cancel is the user's own doing: nothing to tell.
            EXPECT_TRUE(finished.value(0).value(2).toString().isEmpty());
            EXPECT_FALSE(QFile::exists(output()));
        }
    }
}

TEST_F(OcrRun, StartDuringARunOnlyCancelsItAndStopsThePrograms) {
    // Far longer than the wait below: the run ends within it only by killing the programs.
    fake.setSleepMs(2 * testsupport::kEventDeadlineMs);
    OcrController c(nullptr);
    QSignalSpy finished(&c, &OcrController::finished);
    c.startOcr(makeDocument(2), output());
    ASSERT_TRUE(testsupport::waitFor([&] { return !fake.calls().isEmpty(); }));
    c.startOcr(makeDocument(2), output());
    ASSERT_TRUE(testsupport::waitForSignals(finished));
    EXPECT_FALSE(finished.value(0).value(0).toBool());
    const QStringList calls = fake.calls();
    QTest::qWait(300);
    EXPECT_EQ(finished.count(), 1);
    // The first run's pages only (at most one program a page); the second start began nothing.
    EXPECT_LE(calls.size(), 2);
    EXPECT_EQ(fake.calls(), calls);
    EXPECT_EQ(c.worker(), nullptr);
    for (const QString& call : calls)
        EXPECT_FALSE(alive(pidOf(call))) << call.toStdString();
}

// Two programs at a time: page 1's program is held, page 2's ends and page 3's takes its place
// while page 1 is still read; the pages are written in page order all the same.
TEST_F(OcrRun, PagesAreReadSideBySideAndWrittenInPageOrder) {
    for (int i = 1; i <= 3; ++i)
        fake.cannedResultFor(pageTag(i), result(QStringLiteral("page %1 words").arg(i)));
    fake.holdFor(pageTag(1));
    OcrController c(nullptr, OcrLimits{5000, 500});
    c.setParallelPages(2);
    QSignalSpy progress(&c, &OcrController::progress);
    QSignalSpy finished(&c, &OcrController::finished);
    c.startOcr(makeDocument(3), output());

    const auto callOf = [this](int page) {
        for (const QString& call : fake.calls())
            if (call.section(QLatin1Char(' '), 1, 1).contains(pageTag(page)))
                return call;
        return QString();
    };
    ASSERT_TRUE(testsupport::waitFor([&] { return !callOf(3).isEmpty(); }));
    // Page 3 started only once page 2's program had ended, while page 1's still runs.
    EXPECT_FALSE(alive(pidOf(callOf(2))));
    EXPECT_TRUE(alive(pidOf(callOf(1))));
    ASSERT_TRUE(testsupport::waitFor([&] { return !alive(pidOf(callOf(3))); }));
    QTest::qWait(100);
    EXPECT_EQ(progress.count(), 0); // pages 2 and 3 wait for page 1

    fake.releaseFor(pageTag(1));
    const Outcome o = wait(c, progress, finished);
    EXPECT_TRUE(o.success);
    EXPECT_EQ(o.progress, (QList<int>{33, 66, 100}));
    EXPECT_EQ(fake.calls().size(), 3);
    const EngineOpen opened = openEngineDocument(output());
    ASSERT_TRUE(opened.document);
    ASSERT_EQ(docora_9(opened.document), 3);
    EXPECT_EQ(pageUnits(opened.document, 2), QSize(40000, 30000));
    for (int i = 1; i <= 3; ++i) {
        const QString text = pageText(opened.document, i);
        EXPECT_TRUE(text.contains(QStringLiteral("page %1 words").arg(i))) << text.toStdString();
        // Each page's reading is written once, on its own page.
        EXPECT_EQ(text.count(QStringLiteral("words")), 1) << text.toStdString();
    }
    closeEngineOpen(opened);
}

TEST(OcrParallelism, FreeProcessorsAreTheOnesTheLoadLeaves) {
    const struct {
        int online;
        double load;
        int free;
    } cases[] = {
        {8, 0.0, 8}, {8, 0.3, 8}, {8, 2.6, 5}, {8, 7.6, 1}, {8, 30.0, 1}, {1, 0.0, 1}, {0, 0.0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(freeProcessors(c.online, c.load), c.free) << c.online << " " << c.load;
    EXPECT_GE(freeProcessorCount(), 1);
}

// End to end with the real OCR program: scanned pages become a searchable copy that the saving
// dialog puts where the user chose.
TEST(OcrEndToEnd, ScannedPagesBecomeSearchableAndAreSaved) {
    QTemporaryDir dir;
    ScopedRealOcr realOcr;
    testsupport::PdfFixture f;
    const struct {
        const char* name;
        QString text;
    } scans[] = {{"cn.png", QStringLiteral("扫描文字识别")},
                 {"en.png", QStringLiteral("Searchable words")}};
    for (const auto& scan : scans) {
        const QString path = dir.filePath(QString::fromLatin1(scan.name));
        ASSERT_TRUE(drawScan(QSize(1240, 620), {scan.text}).save(path));
        f.addPage(595, 297.5);
        f.imageFile(0, 0, 595, 297.5, path.toStdString());
    }
    const QString input = dir.filePath(QStringLiteral("scan.pdf"));
    f.save(input.toStdString());

    OcrController c;
    QSignalSpy finished(&c, &OcrController::finished);
    const QString output = dir.filePath(QStringLiteral("result.pdf"));
    c.startOcr(input, output);
    ASSERT_TRUE(testsupport::waitForSignals(finished));
    ASSERT_TRUE(finished.value(0).value(0).toBool());

    const EngineOpen opened = openEngineDocument(output);
    ASSERT_TRUE(opened.document);
    EXPECT_EQ(docora_9(opened.document), 2);
    EXPECT_EQ(pageUnits(opened.document, 2), QSize(59500, 29750));
    char16_t buf[1024];
    int n = docora_17(opened.document, 1, buf, 1024);
    EXPECT_TRUE(QString::fromUtf16(buf, qMax(n, 0)).contains(QStringLiteral("扫描文字")))
        << QString::fromUtf16(buf, qMax(n, 0)).toStdString();
    // The word lies where the picture shows it: 60 px of 1240 from the left, centred 110 px of
    // 620 from the top.
    const int x = int(80.0 / 1240 * 59500), y = int(110.0 / 620 * 29750);
    DocoraRunRecord* line = docora_13(opened.document, x, y, x, y, 8, 2);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(QString::fromUtf16(line->text).contains(QStringLiteral("Searchable")))
        << QString::fromUtf16(line->text).toStdString();
    docora_15(line);
    closeEngineOpen(opened);

    ScopedDialogAnswers answers;
    const QString target = dir.filePath(QStringLiteral("saved.pdf"));
    answers.push(target);
    saveFullOcrFileDialog d(output, QStringLiteral("scan.pdf"));
    d.onSave();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(output));
}
