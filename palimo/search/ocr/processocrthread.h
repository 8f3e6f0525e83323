// ProcessOcrThread: runs the OCR helper program once for one picture on a thread of its own and
// reports what it printed.
//
// resultReady(output, errorOutput, imagePath) comes at most once per run, on the runner's
// thread, before run() returns: the program's standard output and error (UTF-8) when it ended
// in time, or ("", "OCR失败") when it could not start or outlived the wait (it is then asked to
// terminate and killed after a further grace period). imagePath is the first argument, empty
// for an empty argument list.
//
// Stopping: requestInterruption() is noticed within a short slice of the wait; the program is
// killed at once and nothing is reported. Callers stop a runner this way and then wait(); no
// OCR program outlives its runner. Never terminate() a runner.
#pragma once

#include <QStringList>
#include <QThread>

class ProcessOcrThread : public QThread {
    Q_OBJECT
public:
    static constexpr int kWaitMs = 20000;
    static constexpr int kTerminateMs = 2000;

    ProcessOcrThread(const QString& program, const QStringList& arguments,
                     QObject* parent = nullptr, int waitMs = kWaitMs,
                     int terminateMs = kTerminateMs);

signals:
    void resultReady(const QString& output, const QString& errorOutput, const QString& imagePath);

protected:
    void run() override;

private:
    const QString m_program;
    const QStringList m_arguments;
    const int m_waitMs;
    const int m_terminateMs;
};
