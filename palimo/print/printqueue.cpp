// PrintEngine: the process-wide job registry, the queue of accepted jobs and the one worker
// thread that prints them.
#include "print/printengine.h"

#include "foundation/process/workerguard.h"
#include "shell/window/mainwindow.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QVariant>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <thread>

namespace {

std::atomic<bool> g_printing{false};
std::mutex g_jobMutex;
PrintEngine* g_pendingJob = nullptr;
std::atomic<PrintEngine*> g_currentJob{nullptr};
std::deque<PrintEngine*> g_printQueue;
std::mutex g_queueMutex;
std::condition_variable g_queueCondition;
bool g_queueRunning = false;
std::thread g_printThread;

// A worker still running when the program's statics go would end the process (a joinable
// std::thread is destroyed); whatever way the program leaves, it is stopped and joined first.
struct WorkerGuard {
    ~WorkerGuard() { PrintEngine::stopPrint(); }
} g_workerGuard;

void stopAtQuit()
{
    PrintEngine::stopPrint();
}

// Kind 0: the text for the main window's status bar. The signal is emitted on the window's own
// thread, where its handler and any observer live.
void sendPrintMessage(const QString& text)
{
    auto* window = qobject_cast<MainWindow*>(MainWindow::instance());
    if (!window)
        return;
    QPointer<MainWindow> target(window);
    QMetaObject::invokeMethod(
        window,
        [target, text] {
            if (target)
                emit target->printMessage(0, text, QVariant());
        },
        Qt::QueuedConnection);
}

} // namespace

PrintEngine* PrintEngine::newJob()
{
    std::lock_guard<std::mutex> lock(g_jobMutex);
    delete g_pendingJob;
    g_pendingJob = new PrintEngine();
    return g_pendingJob;
}

void PrintEngine::startPrint()
{
    std::lock_guard<std::mutex> lock(g_jobMutex);
    if (g_pendingJob) {
        std::lock_guard<std::mutex> queueLock(g_queueMutex);
        g_printQueue.push_back(g_pendingJob);
    }
    g_queueCondition.notify_one();
    g_pendingJob = nullptr;
    if (!g_printThread.joinable()) {
        static bool routineAdded = false;
        if (!routineAdded && QCoreApplication::instance()) {
            qAddPostRoutine(stopAtQuit);
            routineAdded = true;
        }
        // Set here rather than by the worker, so a stop that comes before the thread runs holds.
        g_printing = true;
        g_printThread = std::thread(&PrintEngine::workerLoop);
    }
}

void PrintEngine::clearJobs(bool all)
{
    std::lock_guard<std::mutex> lock(g_jobMutex);
    delete g_pendingJob;
    g_pendingJob = nullptr;
    if (all) {
        std::lock_guard<std::mutex> queueLock(g_queueMutex);
        for (PrintEngine* job : g_printQueue)
            delete job;
        g_printQueue.clear();
    }
}

void PrintEngine::stopPrint()
{
    {
        std::lock_guard<std::mutex> lock(g_jobMutex);
        g_printing = false;
    }
    {
        std::lock_guard<std::mutex> queueLock(g_queueMutex);
        g_queueRunning = false;
    }
    g_queueCondition.notify_all();
    if (g_printThread.joinable() && g_printThread.get_id() != std::this_thread::get_id())
        g_printThread.join();
}

bool PrintEngine::isPrinting()
{
    std::lock_guard<std::mutex> lock(g_jobMutex);
    return g_printing && g_currentJob.load() != nullptr;
}

bool PrintEngine::hasWork()
{
    std::lock_guard<std::mutex> queueLock(g_queueMutex);
    return !g_printQueue.empty() || g_currentJob.load() != nullptr;
}

void PrintEngine::workerLoop()
{
    for (;;) {
        PrintEngine* job = nullptr;
        {
            std::unique_lock<std::mutex> queueLock(g_queueMutex);
            g_queueRunning = true;
            g_queueCondition.wait(queueLock,
                                  [] { return !g_printQueue.empty() || !g_queueRunning || !g_printing; });
            if (g_printQueue.empty() || !g_printing)
                return;
            job = g_printQueue.front();
            g_printQueue.pop_front();
            g_currentJob = job; // set with the queue lock held, so the job is never unaccounted
        }
        if (!workerguard::run("printing", [job] { printJob(job); }))
            sendPrintMessage(QStringLiteral("打印失败"));
        delete job;
        g_currentJob = nullptr;
        if (!g_printing)
            return;
    }
}

void PrintEngine::printJob(PrintEngine* job)
{
    if (!g_printing)
        return;
    PrinterRecord record;
    PrintOptions o = job->options();
    for (const PrinterRecord& p : job->m_printers) {
        if (p.name == o.m_printerName) {
            record = p;
            break;
        }
    }
    if (o.m_printType == 2)
        job->updateOptions([](PrintOptions& options) { options.m_duplex = 1; });
    o = job->options();
    const int sheets = job->sheetCount();
    const int total = sheets * o.m_copies;

    PrinterSetup setup;
    setup.resolution = o.m_dpi;
    if (o.m_duplex != 0 && !o.m_printerInfo.duplexModes.isEmpty())
        setup.duplex = o.m_duplex == 1   ? QPrinter::DuplexLongSide
                       : o.m_duplex == 2 ? QPrinter::DuplexShortSide
                                         : QPrinter::DuplexAuto;
    const QList<QPageSize>& sizes = o.m_printerInfo.pageSizes;
    // The sheets are composed for the chosen paper; the printer must feed the same one.
    if (o.m_paperIndex >= 0 && o.m_paperIndex < sizes.size())
        setup.pageSize = sizes.at(o.m_paperIndex);
    setup.orientation = o.m_orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
    setup.docName = QFileInfo(job->m_filePath).baseName();
    std::shared_ptr<QPrinter> printer = PrinterSeam::backend()->makePrinter(record, setup);
    if (!printer || !printer->isValid()) {
        sendPrintMessage(QStringLiteral("打印失败：没有可用的打印机"));
        return;
    }
    QPainter painter;
    if (!painter.begin(printer.get())) {
        sendPrintMessage(QStringLiteral("打印失败：无法开始打印"));
        return;
    }

    const bool duplex = o.m_duplex != 0;
    int counter = 1;
    // A new printer page before every sheet but the first: a stop then leaves no blank page
    // behind, which would also put the next pair's sides on two papers.
    const auto step = [&](int sheet) {
        if (counter > 1)
            printer->newPage();
        printSheet(job, o, painter, sheet, counter, total);
        ++counter;
    };
    for (int copy = 0; copy < o.m_copies && g_printing; ++copy) {
        for (int s = 1; s <= sheets; s += duplex ? 2 : 1) {
            // A stop is honoured between pairs only, so no paper leaves with one side printed.
            if (!g_printing)
                break;
            step(s);
            if (duplex && s + 1 <= sheets)
                step(s + 1);
        }
    }
    painter.end();
}

void PrintEngine::printSheet(PrintEngine* job, const PrintOptions& o, QPainter& painter, int sheet,
                             int counter, int total)
{
    sendPrintMessage(QStringLiteral("正在打印%1/%2...").arg(counter).arg(total));
    QImage image = job->renderSheet(sheet, true);
    if (image.isNull())
        return; // no printable area: the page stays blank
    const int dotsPerMeter = int(o.m_dpi * 39.37);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    int x = int(o.m_dpi * o.m_marginLeft / 25.4);
    int y = int(o.m_dpi * o.m_marginTop / 25.4);
    const QRect viewport = painter.viewport();
    if (o.m_autoCenter) {
        if (o.m_marginLeft == o.m_marginRight)
            x = (viewport.width() - image.width()) / 2;
        if (o.m_marginTop == o.m_marginBottom)
            y = (viewport.height() - image.height()) / 2;
    }
    painter.drawImage(QPoint(x, y), image);
}
