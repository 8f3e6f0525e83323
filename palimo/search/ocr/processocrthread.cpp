#include "search/ocr/processocrthread.h"

#include "search/ocr/ocrprogram.h"

#include <QElapsedTimer>
#include <QProcess>

namespace {
// How often a waiting run looks for an interruption.
constexpr int kSliceMs = 50;
} // namespace

ProcessOcrThread::ProcessOcrThread(const QString& program, const QStringList& arguments,
                                   QObject* parent, int waitMs, int terminateMs)
    : QThread(parent), m_program(program), m_arguments(arguments), m_waitMs(waitMs),
      m_terminateMs(terminateMs) {}

void ProcessOcrThread::run() {
    const QString imagePath = m_arguments.value(0);
    QProcess process;
    startOcrProgram(process, m_program, m_arguments);

    QElapsedTimer clock;
    clock.start();
    bool finished = false;
    if (process.waitForStarted(m_waitMs)) {
        for (;;) {
            if (process.waitForFinished(kSliceMs)) {
                finished = true;
                break;
            }
            if (process.state() == QProcess::NotRunning) {
                finished = process.error() != QProcess::FailedToStart;
                break;
            }
            if (isInterruptionRequested()) {
                process.kill();
                process.waitForFinished(m_terminateMs);
                return;
            }
            if (clock.elapsed() >= m_waitMs)
                break;
        }
    }

    if (finished) {
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        const QString errorOutput = QString::fromUtf8(process.readAllStandardError());
        if (!isInterruptionRequested())
            emit resultReady(output, errorOutput, imagePath);
        return;
    }
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(m_terminateMs)) {
            process.kill();
            process.waitForFinished(m_terminateMs);
        }
    }
    if (!isInterruptionRequested())
        emit resultReady(QString(), QStringLiteral("OCR失败"), imagePath);
}
