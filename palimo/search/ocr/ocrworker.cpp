#include "search/ocr/ocrworker.h"

#include "foundation/files/fileoperations.h"
#include "docora.h"
#include "search/ocr/ocrimagefile.h"
#include "search/ocr/ocrprogram.h"
#include "search/ocr/pdfpagewriter.h"
#include "search/ocr/processocrthread.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QTimer>

#include <cstring>
#include <map>
#include <memory>

namespace {

constexpr int kSliceMs = 50;
constexpr int kPauseStepMs = 100;
// Open flags of the source document (no open context).
constexpr uint32_t kOpenFlags = 0x30101;
// Rendered pictures kept for pages not yet written: past this no further page starts (one
// always may), so a machine with many processors does not hold a large share of a document.
constexpr qint64 kHeldPictureBytes = qint64(256) << 20;

// The runs of a result file, or false for bytes that are not an object with an "ocr" array.
bool readRuns(const QByteArray& json, QJsonArray* runs, double* height) {
    if (json.isEmpty())
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return false;
    const QJsonObject root = document.object();
    const QJsonValue value = root.value(QStringLiteral("ocr"));
    if (!value.isArray())
        return false;
    *runs = value.toArray();
    *height = root.value(QStringLiteral("image_hight")).toDouble(0);
    return true;
}

} // namespace

// A page from its start to its writing: the rendered picture (the engine's buffer, given back
// once the page is written or dropped), its OCR program, and what the program read.
struct OcrWorker::Page {
    // What the page's OCR program reported. Shared with the connection: a report queued just
    // before a cancel may still be delivered after its page was dropped.
    struct Report {
        bool handled = false;
        bool succeeded = false;
        QString output, errorOutput, imagePath;
    };

    int number = 0;
    QSizeF size; // page space
    unsigned char* pixels = nullptr;
    int width = 0, height = 0, stride = 0;
    QString imagePath;
    ProcessOcrThread* runner = nullptr;
    std::shared_ptr<Report> report = std::make_shared<Report>();
    bool done = false;       // the program ended and its report was taken
    bool recognised = false; // it read the page: result holds a valid result file
    QByteArray result;
};

OcrWorker::OcrWorker(const OcrLimits& limits) : m_limits(limits) {}

OcrWorker::~OcrWorker() {
    cancel();
}

void OcrWorker::pause() {
    m_paused = true;
}

bool OcrWorker::resume() {
    const bool was = m_paused;
    if (was) {
        QMutexLocker lock(&m_gate);
        m_paused = false;
        m_wake.wakeAll();
    }
    return was;
}

void OcrWorker::cancel() {
    m_cancelled = true;
    if (m_paused) {
        QMutexLocker lock(&m_gate);
        m_paused = false;
        m_wake.wakeAll();
    }
    stopRunners();
}

void OcrWorker::stopRunners() {
    // A runner kills its OCR program as soon as it sees the interruption: all are asked first,
    // so they end together.
    QMutexLocker lock(&m_runnerLock);
    for (ProcessOcrThread* runner : qAsConst(m_runners))
        runner->requestInterruption();
    for (ProcessOcrThread* runner : qAsConst(m_runners))
        runner->wait();
}

void OcrWorker::waitWhilePaused() {
    if (!m_paused)
        return;
    QMutexLocker lock(&m_gate);
    while (m_paused && !m_cancelled)
        m_wake.wait(&m_gate, kPauseStepMs);
}

void OcrWorker::fail(const QString& reason) {
    if (m_failure.isEmpty())
        m_failure = reason;
}

void OcrWorker::doOcr() {
    m_cancelled = false;
    m_paused = false;
    m_failure.clear();
    if (outputPath.isEmpty()) {
        emit finished(false, QString(), QStringLiteral("无法建立识别结果的临时文件。"));
        return;
    }
    // The writer replaces what is at the path whole (savetarget.h): nothing is removed first.
    PdfPageWriter writer;
    const bool opened = writer.open(outputPath);
    if (!opened)
        fail(QStringLiteral("无法写入识别结果文件。"));

    const std::u16string input = inputPath.toStdU16String();
    DocoraOpenBlock block;
    std::memset(&block, 0, sizeof block);
    block.size = sizeof block;
    block.flags = kOpenFlags;
    void* doc = opened ? docora_274(input.c_str(), &block) : nullptr;
    if (opened && !doc)
        fail(QStringLiteral("无法打开文档。"));

    bool ok = doc && runPages(doc, writer);
    if (!writer.close() && ok) {
        ok = false;
        fail(QStringLiteral("无法写入识别结果文件。"));
    }
    if (doc)
        docora_7(doc);
    if (!ok || m_cancelled) {
        QFile::remove(outputPath);
        emit finished(false, QString(), m_cancelled ? QString() : m_failure);
        return;
    }
    emit finished(true, outputPath);
}

bool OcrWorker::runPages(void* doc, PdfPageWriter& writer) {
    const int count = docora_9(doc);
    const int parallel = qMax(1, parallelPages > 0 ? parallelPages : freeProcessorCount());
    std::map<int, Page> pages; // started and not yet written, by page number
    int next = 1;              // the next page to start
    int toWrite = 1;           // the next page to write
    int running = 0;
    qint64 heldBytes = 0; // rendered pictures of the pages in pages
    bool ok = true;
    // Wakes the wait for reports at least every slice, so pause and cancel are seen.
    QTimer tick;
    tick.start(kSliceMs);
    while (ok && toWrite <= count) {
        waitWhilePaused();
        if (m_cancelled)
            break;
        // As many programs as processors are free; rendered pages waiting for an earlier one
        // to be written stay bounded.
        while (ok && running < parallel && next <= count && next < toWrite + 2 * parallel &&
               (heldBytes < kHeldPictureBytes || pages.empty()) && !m_paused && !m_cancelled) {
            Page& page = pages[next];
            page.number = next++;
            ok = startPage(doc, page);
            running += ok ? 1 : 0;
            heldBytes += qint64(page.stride) * page.height;
        }
        if (!ok || m_cancelled)
            break;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (m_paused)
            continue; // a paused worker takes no report
        for (auto& entry : pages) {
            Page& page = entry.second;
            if (page.done || !page.runner)
                continue;
            if (!page.report->handled && page.runner->isFinished())
                QCoreApplication::processEvents(); // a report is posted before its runner ends
            if (!page.report->handled && !page.runner->isFinished())
                continue;
            takeReport(page);
            --running;
            // A page that was not read fails the run: the other programs need not go on.
            ok = ok && page.recognised;
        }
        for (auto it = pages.find(toWrite); ok && it != pages.end() && it->second.done;
             it = pages.find(toWrite)) {
            heldBytes -= qint64(it->second.stride) * it->second.height;
            writePage(it->second, writer);
            pages.erase(it);
            emit progress(100 * toWrite / count);
            ++toWrite;
        }
    }
    for (auto& entry : pages)
        dropPage(entry.second);
    return ok && !m_cancelled && toWrite > count;
}

bool OcrWorker::startPage(void* doc, Page& page) {
    int wh[2] = {0, 0};
    docora_36(doc, page.number, wh, 0);
    page.size = QSizeF(wh[0] / 100.0, wh[1] / 100.0);
    page.pixels = docora_360(doc, page.number, 100.0f, dpi > 0 ? dpi : 96, 200, &page.width,
                             &page.height, &page.stride);
    if (!page.pixels || page.stride <= 0) {
        fail(QStringLiteral("第%1页无法渲染。").arg(page.number));
        return false;
    }

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                           QStringLiteral("/ocrFile");
    page.imagePath = createOcrImageFile(
        folder,
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss_")) +
            QString::number(page.number) + QLatin1Char('_'),
        QStringLiteral(".jpg"));
    const QString unsaved = QStringLiteral("无法保存第%1页的图片。").arg(page.number);
    if (page.imagePath.isEmpty()) {
        fail(unsaved);
        return false;
    }
    {
        // Wraps the engine's buffer, which stays until the page is written.
        const QImage image(page.pixels, page.width, page.height, page.stride,
                           QImage::Format_RGB888);
        if (!savePictureWhole(image, page.imagePath, "JPG")) {
            fail(unsaved);
            return false;
        }
    }

    auto* runner = new ProcessOcrThread(ocrProgramPath(), {page.imagePath, QStringLiteral("1")},
                                        this, m_limits);
    connect(runner, &ProcessOcrThread::resultReady, this,
            [report = page.report](bool succeeded, const QString& output,
                                   const QString& errorOutput, const QString& reported) {
                report->handled = true;
                report->succeeded = succeeded;
                report->output = output;
                report->errorOutput = errorOutput;
                report->imagePath = reported;
            });
    {
        QMutexLocker lock(&m_runnerLock);
        m_runners.append(runner);
    }
    page.runner = runner;
    runner->start();
    return true;
}

void OcrWorker::takeReport(Page& page) {
    // The report comes just before the runner's run() returns.
    page.runner->wait();
    {
        QMutexLocker lock(&m_runnerLock);
        m_runners.removeOne(page.runner);
    }
    delete page.runner;
    page.runner = nullptr;
    page.done = true;

    // A page fails on a failed run (no start, a crash, an exit code, a time-out), on any text on
    // standard error, on empty output and on a missing or bad result.
    const Page::Report& report = *page.report;
    const QString resultPath = page.imagePath + QStringLiteral("-result.txt");
    if (report.handled && report.succeeded && !m_cancelled && report.errorOutput.isEmpty() &&
        !report.output.isEmpty()) {
        QFile file(resultPath);
        if (file.open(QIODevice::ReadOnly))
            page.result = file.readAll();
        QJsonArray runs;
        double height = 0;
        page.recognised = readRuns(page.result, &runs, &height);
    }
    // Why, as the OCR program put it where it printed a reason. A runner stopped by a cancel
    // reported nothing and needs none.
    if (!page.recognised && report.handled && !m_cancelled) {
        QString why = report.errorOutput.trimmed();
        if (why.isEmpty())
            why = report.output.isEmpty() ? QStringLiteral("没有识别结果")
                                          : QStringLiteral("识别结果无法读取");
        fail(QStringLiteral("第%1页未能识别：%2").arg(page.number).arg(why));
    }
    QFile::remove(page.imagePath);
    QFile::remove(resultPath);
}

void OcrWorker::writePage(Page& page, PdfPageWriter& writer) {
    writer.setPageSize(page.size);
    writer.addPage();
    {
        const QImage image(page.pixels, page.width, page.height, page.stride,
                           QImage::Format_RGB888);
        const float scale = page.width > 0 ? float(page.size.width()) / float(page.width) : 1.0f;
        applyOcrResult(page.result, writer, scale);
        // Drawn after the text runs: the picture covers them.
        writer.addPageImage(image);
    }
    docora_365(0, page.pixels);
    page.pixels = nullptr;
}

void OcrWorker::dropPage(Page& page) {
    if (page.runner) {
        page.runner->requestInterruption();
        page.runner->wait();
        {
            QMutexLocker lock(&m_runnerLock);
            m_runners.removeOne(page.runner);
        }
        delete page.runner;
        page.runner = nullptr;
    }
    if (!page.imagePath.isEmpty()) {
        QFile::remove(page.imagePath);
        QFile::remove(page.imagePath + QStringLiteral("-result.txt"));
    }
    if (page.pixels)
        docora_365(0, page.pixels);
    page.pixels = nullptr;
}

bool OcrWorker::applyOcrResult(const QByteArray& json, PdfPageWriter& writer, float scale) {
    QJsonArray runs;
    double height = 0;
    if (!readRuns(json, &runs, &height))
        return false;
    const double s = scale;
    for (const QJsonValue& entry : qAsConst(runs)) {
        if (!entry.isObject())
            continue;
        const QJsonObject run = entry.toObject();
        const QJsonArray position = run.value(QStringLiteral("position")).toArray();
        if (position.size() != 4)
            continue;
        const double x = position[0].toDouble(0), y = position[1].toDouble(0);
        const double w = position[2].toDouble(0), h = position[3].toDouble(0);
        writer.drawTextRun(run.value(QStringLiteral("context")).toString(),
                           QRectF(s * x, s * (height - y - h - 0.8 * h), s * w, s * h));
    }
    return true;
}
