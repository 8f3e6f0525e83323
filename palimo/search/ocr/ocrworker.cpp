#include "search/ocr/ocrworker.h"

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

#include <cstring>
#include <memory>

namespace {

constexpr int kSliceMs = 50;
constexpr int kPauseStepMs = 100;
// Open flags of the source document (no open context).
constexpr uint32_t kOpenFlags = 0x30101;

} // namespace

OcrWorker::OcrWorker(const OcrLimits& limits) : m_limits(limits) {}

OcrWorker::~OcrWorker() { cancel(); }

void OcrWorker::pause() { m_paused = true; }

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
    stopRunner();
}

void OcrWorker::stopRunner() {
    // The runner kills the OCR program as soon as it sees the interruption.
    QMutexLocker lock(&m_runnerLock);
    if (m_runner) {
        m_runner->requestInterruption();
        m_runner->wait();
    }
}

void OcrWorker::waitWhilePaused() {
    if (!m_paused)
        return;
    QMutexLocker lock(&m_gate);
    while (m_paused && !m_cancelled)
        m_wake.wait(&m_gate, kPauseStepMs);
}

void OcrWorker::doOcr() {
    m_cancelled = false;
    m_paused = false;
    if (outputPath.isEmpty()) {
        emit finished(false, QString());
        return;
    }
    QFile::remove(outputPath);
    PdfPageWriter writer;
    const bool opened = writer.open(outputPath);

    const std::u16string input = inputPath.toStdU16String();
    DocoraOpenBlock block;
    std::memset(&block, 0, sizeof block);
    block.size = sizeof block;
    block.flags = kOpenFlags;
    void* doc = opened ? docora_274(input.c_str(), &block) : nullptr;

    bool ok = doc && runPages(doc, writer);
    ok = writer.close() && ok;
    if (doc)
        docora_7(doc);
    if (!ok || m_cancelled) {
        QFile::remove(outputPath);
        emit finished(false, QString());
        return;
    }
    emit finished(true, outputPath);
}

bool OcrWorker::runPages(void* doc, PdfPageWriter& writer) {
    const int count = docora_9(doc);
    for (int i = 1; i <= count; ++i) {
        waitWhilePaused();
        if (m_cancelled)
            return false;
        int wh[2] = {0, 0};
        docora_36(doc, i, wh, 0);
        const double pageWidth = wh[0] / 100.0;
        writer.setPageSize(QSizeF(pageWidth, wh[1] / 100.0));
        writer.addPage();

        int w = 0, h = 0, stride = 0;
        unsigned char* pixels = docora_360(doc, i, 100.0f, dpi > 0 ? dpi : 96, 200, &w, &h, &stride);
        if (!pixels || stride <= 0) {
            if (pixels)
                docora_365(0, pixels);
            return false;
        }
        bool recognised = false;
        {
            // Wraps the engine's buffer; the picture is written before the buffer goes back.
            const QImage image(pixels, w, h, stride, QImage::Format_RGB888);
            const float scale = w > 0 ? float(pageWidth) / float(w) : 1.0f;
            recognised = recognizePage(image, writer, i, scale);
            if (recognised)
                writer.addPageImage(image);
        }
        docora_365(0, pixels);
        if (!recognised)
            return false;
        emit progress(100 * i / count);
    }
    return true;
}

bool OcrWorker::recognizePage(const QImage& image, PdfPageWriter& writer, int page, float scale) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                           QStringLiteral("/ocrFile");
    const QString imagePath = createOcrImageFile(
        folder,
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss_")) +
            QString::number(page) + QLatin1Char('_'),
        QStringLiteral(".jpg"));
    if (imagePath.isEmpty())
        return false;
    const QString resultPath = imagePath + QStringLiteral("-result.txt");
    if (!image.save(imagePath, "JPG")) {
        QFile::remove(imagePath);
        return false;
    }

    // The report is kept in a shared record: a report queued just before a cancel may still be
    // delivered after this function has returned.
    struct Report {
        bool handled = false;
        bool succeeded = false;
        QString output, errorOutput, imagePath;
    };
    const auto report = std::make_shared<Report>();
    auto* runner =
        new ProcessOcrThread(ocrProgramPath(), {imagePath, QStringLiteral("1")}, this, m_limits);
    connect(runner, &ProcessOcrThread::resultReady, this,
            [report](bool succeeded, const QString& output, const QString& errorOutput,
                     const QString& reported) {
                report->handled = true;
                report->succeeded = succeeded;
                report->output = output;
                report->errorOutput = errorOutput;
                report->imagePath = reported;
            });
    {
        QMutexLocker lock(&m_runnerLock);
        m_runner = runner;
    }
    runner->start();

    while (!report->handled && !m_cancelled) {
        if (m_paused) {
            waitWhilePaused();
            continue;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (report->handled)
            break;
        if (runner->isFinished()) {
            // The report (if any) was posted before the runner ended.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            break;
        }
        runner->wait(kSliceMs);
    }

    stopRunner();
    {
        QMutexLocker lock(&m_runnerLock);
        m_runner = nullptr;
    }
    delete runner;

    // A page fails on a failed run (no start, a crash, an exit code, a time-out), on any text on
    // standard error, on empty output and on a missing or bad result.
    bool result = false;
    if (report->handled && report->succeeded && !m_cancelled && report->errorOutput.isEmpty() &&
        !report->output.isEmpty()) {
        QFile file(report->imagePath + QStringLiteral("-result.txt"));
        if (file.open(QIODevice::ReadOnly))
            result = applyOcrResult(file.readAll(), writer, scale);
    }
    QFile::remove(imagePath);
    QFile::remove(resultPath);
    return result && !m_cancelled;
}

bool OcrWorker::applyOcrResult(const QByteArray& json, PdfPageWriter& writer, float scale) {
    if (json.isEmpty())
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return false;
    const QJsonObject root = document.object();
    const QJsonValue runs = root.value(QStringLiteral("ocr"));
    if (!runs.isArray())
        return false;
    const double height = root.value(QStringLiteral("image_hight")).toDouble(0);
    const double s = scale;
    for (const QJsonValue& entry : runs.toArray()) {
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
