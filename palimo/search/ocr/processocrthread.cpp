/*
 * Passes the program, its arguments and the limits to runOcrProgram on this thread, and turns the
 * result into a single signal.
 */
#include "search/ocr/processocrthread.h"

ProcessOcrThread::ProcessOcrThread(const QString& program, const QStringList& arguments,
                                   QObject* parent, const OcrLimits& limits)
    : QThread(parent), m_program(program), m_arguments(arguments), m_limits(limits) {}

void ProcessOcrThread::run() {
    const OcrProgramRun run = runOcrProgram(m_program, m_arguments, m_limits,
                                            [this] { return isInterruptionRequested(); });
    // The second test catches an interruption that arrives after the program has already ended, so
    // its result is dropped too.
    if (run.status == OcrProgramRun::Interrupted || isInterruptionRequested())
        return;
    const QString imagePath = m_arguments.value(0);
    if (run.ok())
        emit resultReady(true, run.output, run.errorOutput, imagePath);
    else
        emit resultReady(false, QString(), run.failureText(), imagePath);
}
