// The print queue and its worker, printing through fake PDF printers with the real main window
// receiving the progress texts.
#include "printfixture.h"

#include "dialoganswers.h"
#include "eventwait.h"
#include "shell/window/mainwindow.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <set>

using namespace printtest;

class PrintQueueTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        QSignalSpy initialised(&m_window, &MainWindow::initialised);
        ASSERT_TRUE(testsupport::waitForSignals(initialised));
    }
    void TearDown() override
    {
        m_printers->openGate();
        PrintEngine::stopPrint();
        PrintEngine::clearJobs(true);
        PrintTest::TearDown();
    }

    // Waits until every queued job is printed and deleted.
    void waitIdle() { EXPECT_TRUE(testsupport::waitFor([] { return !PrintEngine::hasWork(); })); }
    QString output(int n) const
    {
        return m_dir.filePath(QString::number(n) + QStringLiteral(".pdf"));
    }
    // The page each output page shows at (fx, fy).
    std::vector<int> pagesOf(int n, double fx, double fy)
    {
        std::vector<int> shown;
        for (const QImage& page : renderPdf(output(n)))
            shown.push_back(pageAt(page, fx, fy));
        return shown;
    }

    MainWindow m_window;
    QSignalSpy m_messages{&m_window, &MainWindow::printMessage};
};

TEST_F(PrintQueueTest, CopiesRepeatTheWholeSheetSequenceWithProgress)
{
    PrintEngine* job = makeJob(2);
    job->updateOptions([](PrintOptions& o) { o.m_copies = 3; });
    PrintEngine::startPrint();
    waitIdle();
    EXPECT_EQ(pagesOf(1, 0.5, 0.5), (std::vector<int>{1, 2, 1, 2, 1, 2}));
    EXPECT_TRUE(testsupport::waitFor([&] { return m_messages.count() == 6; }))
        << m_messages.count();
    EXPECT_EQ(m_messages.first().at(0).toInt(), 0);
    EXPECT_EQ(m_messages.first().at(1).toString(), QStringLiteral("正在打印1/6..."));
    EXPECT_EQ(m_messages.last().at(1).toString(), QStringLiteral("正在打印6/6..."));
}

TEST_F(PrintQueueTest, TwoPagesPerSheetWithTwoCopiesGiveSixPdfPages)
{
    PrintEngine* job = makeJob(6);
    job->updateOptions([](PrintOptions& o) {
        setLayout(o, 1, 2, 1, 2);
        o.m_copies = 2;
    });
    PrintEngine::startPrint();
    waitIdle();
    EXPECT_EQ(pagesOf(1, 0.25, 0.5), (std::vector<int>{1, 3, 5, 1, 3, 5}));
    EXPECT_EQ(pagesOf(1, 0.75, 0.5), (std::vector<int>{2, 4, 6, 2, 4, 6}));
}

TEST_F(PrintQueueTest, DuplexJobsAndBookletsOnADuplexPrinter)
{
    PrintEngine* job = makeJob(3, QStringLiteral("duplex"));
    job->updateOptions([](PrintOptions& o) { o.m_duplex = 2; });
    PrintEngine::startPrint();
    // A second job waits in the queue and the same worker prints it: a booklet, which always
    // flips on the long edge.
    job = makeJob(4, QStringLiteral("duplex"));
    job->updateOptions([](PrintOptions& o) {
        o.m_duplex = 2;
        setLayout(o, 2, 2, 1, 2);
    });
    PrintEngine::startPrint();
    waitIdle();
    const auto setups = m_printers->setups();
    ASSERT_EQ(setups.size(), 2u);
    EXPECT_EQ(setups[0].duplex, QPrinter::DuplexShortSide);
    EXPECT_EQ(setups[0].pageSize.id(), QPageSize::A4);
    EXPECT_EQ(setups[0].resolution, 40);
    EXPECT_EQ(pagesOf(1, 0.5, 0.5), (std::vector<int>{1, 2, 3})); // odd count: last front alone
    EXPECT_EQ(setups[1].duplex, QPrinter::DuplexLongSide);
    EXPECT_EQ(setups[1].orientation, QPageLayout::Landscape);
    EXPECT_EQ(renderPdf(output(2)).size(), 2u);
}

TEST_F(PrintQueueTest, StopKeepsDuplexPairsWholeAndClearDropsQueuedJobs)
{
    m_printers->closeGate();
    PrintEngine* job = makeJob(8, QStringLiteral("duplex"));
    job->updateOptions([](PrintOptions& o) {
        o.m_duplex = 1;
        o.m_dpi = 100;
        o.m_copies = 3;
    });
    PrintEngine::startPrint();
    ASSERT_TRUE(m_printers->waitAsked(1));
    makeJob(2);
    PrintEngine::startPrint(); // queued behind the held job
    makeJob(2);                // pending, as in an open dialog
    PrintEngine::clearJobs(true);
    m_printers->openGate();
    EXPECT_TRUE(testsupport::waitForSignals(m_messages));
    PrintEngine::stopPrint();
    EXPECT_FALSE(PrintEngine::hasWork());
    const size_t printed = renderPdf(output(1)).size();
    EXPECT_EQ(printed % 2, 0u);
    EXPECT_GE(printed, 2u);
    EXPECT_EQ(m_printers->made().size(), 1u); // the queued job never printed

    // After a stop the next job starts a new worker.
    makeJob(1);
    PrintEngine::startPrint();
    waitIdle();
    EXPECT_EQ(pagesOf(2, 0.5, 0.5), (std::vector<int>{1}));
}

TEST_F(PrintQueueTest, AJobWithoutPrinterReportsItsFailure)
{
    PrinterSeam::setBackend(std::make_shared<FakePrinters>(QList<PrinterRecord>{}, m_dir.path()));
    makeJob(2, QString());
    PrintEngine::startPrint();
    waitIdle();
    EXPECT_TRUE(testsupport::waitFor([&] { return m_messages.count() == 1; }))
        << m_messages.count();
    EXPECT_EQ(m_messages.first().at(1).toString(), QStringLiteral("打印失败：没有可用的打印机"));
}

// A job whose printing throws fails alone: the window hears of it, the program goes on and the
// worker prints the next job.
TEST_F(PrintQueueTest, AJobThatThrowsFailsAloneAndTheNextPrints)
{
    m_printers->throwOnNext();
    makeJob(1);
    PrintEngine::startPrint();
    makeJob(2);
    PrintEngine::startPrint();
    waitIdle();
    EXPECT_TRUE(testsupport::waitFor([&] {
        for (const QList<QVariant>& message : m_messages)
            if (message.at(1).toString() == QStringLiteral("打印失败"))
                return true;
        return false;
    }));
    EXPECT_EQ(pagesOf(1, 0.5, 0.5), (std::vector<int>{1, 2}));
}

TEST_F(PrintQueueTest, EveryPagePictureIsReturnedOnceAndTheDocumentClosed)
{
    const QString trace = m_dir.filePath(QStringLiteral("trace.txt"));
    qputenv("DOCORA_TRACE", trace.toUtf8());
    PrintEngine* job = makeJob(5);
    job->updateOptions([](PrintOptions& o) {
        setLayout(o, 1, 2, 1, 0);
        o.m_copies = 2;
    });
    PrintEngine::startPrint();
    waitIdle();
    qunsetenv("DOCORA_TRACE");
    QFile file(trace);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::set<QByteArray> held;
    int renders = 0, closes = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (line.startsWith("360 ")) {
            const QByteArray buffer = parts.at(parts.indexOf("->") + 1);
            ASSERT_TRUE(held.insert(buffer).second) << "returned twice: " << line.constData();
            ++renders;
        } else if (line.startsWith("365 ")) {
            ASSERT_EQ(held.erase(parts.at(2)), 1u) << "freed unknown: " << line.constData();
        } else if (line.startsWith("136 ")) {
            ++closes;
        }
    }
    EXPECT_EQ(renders, 10); // 5 pages, twice
    EXPECT_TRUE(held.empty());
    EXPECT_EQ(closes, 1);
}

TEST_F(PrintQueueTest, ClosingTheMainWindowAsksWhilePrintingAndStopsTheWorker)
{
    ScopedDialogAnswers answers;
    m_printers->closeGate();
    makeJob(2);
    PrintEngine::startPrint();
    ASSERT_TRUE(m_printers->waitAsked(1));
    EXPECT_TRUE(testsupport::waitFor([] { return PrintEngine::isPrinting(); }));
    answers.push(int(QMessageBox::No));
    EXPECT_FALSE(m_window.close());
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(answers.requests()[0].text, QStringLiteral("当前打印任务未完成，是否要停止？"));
    EXPECT_TRUE(PrintEngine::hasWork());

    answers.push(int(QMessageBox::Yes));
    m_printers->openGate(); // the held job may now finish its first sheet and stop
    // The question comes while the job still prints; a job that ended first lets the window
    // close without one (possibly once its web forms have reported).
    EXPECT_TRUE(m_window.close() || answers.requests().size() == 2 ||
                testsupport::waitFor([&] { return !m_window.isVisible(); }));
    EXPECT_FALSE(PrintEngine::hasWork());
}
