// ProcessOcrThread: runs the OCR helper program once for one picture on a thread of its own and
// reports what it printed.
//
// resultReady(succeeded, output, errorOutput, imagePath) comes at most once per run, on the
// runner's thread, before run() returns. succeeded: the program ended normally with exit code 0
// within the limits (see runOcrProgram in ocrprogram.h: processor time, and a far larger
// wall-clock ceiling); output and errorOutput are then its standard output and error (UTF-8).
// Otherwise (it could not start, crashed, exited with another code or outlived a limit and was
// stopped) succeeded is false, output is empty and errorOutput is the failure text to show (the
// program's own error text, else "OCR失败"). imagePath is the first argument, empty for an
// empty argument list.
//
// Stopping: requestInterruption() is noticed within a short slice of the wait; the program is
// killed at once and nothing is reported. Callers stop a runner this way and then wait(); no
// OCR program outlives its runner. Never terminate() a runner.
#pragma once

#include "search/ocr/ocrprogram.h"

#include <QStringList>
#include <QThread>

class ProcessOcrThread : public QThread {
    Q_OBJECT
public:
    ProcessOcrThread(const QString& program, const QStringList& arguments,
                     QObject* parent = nullptr, const OcrLimits& limits = OcrLimits());

signals:
    void resultReady(bool succeeded, const QString& output, const QString& errorOutput,
                     const QString& imagePath);

protected:
    void run() override;

private:
    const QString m_program;
    const QStringList m_arguments;
    const OcrLimits m_limits;
};
