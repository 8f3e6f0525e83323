/*
 * Runs a helper program as a child process and turns the way it ended into one status.
 * runOcrProgram starts it through startOcrProgram, then blocks in waitForOcrProgram, which wakes
 * in short slices to ask the caller's stop and to compare processor time and wall clock with the
 * limits. processCpuMs supplies the processor time from /proc. Separately, freeProcessorCount
 * feeds the machine's load into freeProcessors to say how many such runs fit side by side.
 */
#include "search/ocr/ocrprogram.h"

#include "foundation/process/appenvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <childprocess.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace {
Q_LOGGING_CATEGORY(lcOcrProgram, "ocr")

// How often a waiting run looks at the program's processor time and the caller's stop.
constexpr int kOcrRunSliceMs = 50;

const char* ocrStatusName(OcrProgramRun::Status status) {
    switch (status) {
    case OcrProgramRun::Finished:
        return "finished";
    case OcrProgramRun::FailedToStart:
        return "could not start";
    case OcrProgramRun::Crashed:
        return "crashed";
    case OcrProgramRun::ExitedWithError:
        return "exited with an error";
    case OcrProgramRun::TimedOut:
        return "timed out";
    case OcrProgramRun::Interrupted:
        return "was stopped";
    }
    // Reached only for a value outside the enum; with no default case, compilers can warn when a
    // new status is not named here.
    return "";
}

// Asks the program to end, then kills it; the QProcess destructor would wait anyway.
void stopOcrProgram(QProcess& process, int terminateMs) {
    // Each of the two waits may take terminateMs, so with the default 2000 a program that ignores
    // the request holds the caller for about four seconds.
    process.terminate();
    if (!process.waitForFinished(terminateMs)) {
        process.kill();
        process.waitForFinished(terminateMs);
    }
}

// The clock starts before the program is up, so a slow start uses up the same wall limit: 20000 ms
// of processor time by default gives 300000 ms, five minutes. Runs stopped here return with empty
// output and exit code -1.
OcrProgramRun waitForOcrProgram(QProcess& process, const OcrLimits& limits,
                                const std::function<bool()>& interrupted) {
    OcrProgramRun run;
    QElapsedTimer wall;
    wall.start();
    while (process.state() == QProcess::Starting && !process.waitForStarted(kOcrRunSliceMs)) {
        // waitForStarted also returns false when its slice merely ran out; only NotRunning means
        // the start is over, and the error check below then sorts it out.
        if (process.state() == QProcess::NotRunning)
            break;
        // Asked once and kept, so a stop wins over a time-out that falls in the same slice.
        const bool stop = interrupted && interrupted();
        if (stop || wall.elapsed() > limits.wallMs()) {
            process.kill();
            process.waitForFinished(limits.terminateMs);
            run.status = stop ? OcrProgramRun::Interrupted : OcrProgramRun::TimedOut;
            return run;
        }
    }
    if (process.error() == QProcess::FailedToStart) {
        run.status = OcrProgramRun::FailedToStart;
        return run;
    }
    // Read before waiting, because QProcess reports 0 once the program has ended; processCpuMs
    // answers -1 for that, which exceeds no limit.
    const qint64 pid = process.processId();
    while (!process.waitForFinished(kOcrRunSliceMs) && process.state() != QProcess::NotRunning) {
        if (interrupted && interrupted()) {
            process.kill();
            process.waitForFinished(limits.terminateMs);
            run.status = OcrProgramRun::Interrupted;
            return run;
        }
        // A time that cannot be read (the program has just ended) is no reason to stop it.
        if (processCpuMs(pid) > limits.cpuMs || wall.elapsed() > limits.wallMs()) {
            stopOcrProgram(process, limits.terminateMs);
            run.status = OcrProgramRun::TimedOut;
            return run;
        }
    }
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errorOutput = QString::fromUtf8(process.readAllStandardError());
    if (process.exitStatus() == QProcess::CrashExit) {
        run.status = OcrProgramRun::Crashed;
        return run;
    }
    run.exitCode = process.exitCode();
    run.status = run.exitCode == 0 ? OcrProgramRun::Finished : OcrProgramRun::ExitedWithError;
    return run;
}

} // namespace

// Only an error exit passes on the program's text, untrimmed. A crash gets the general text even
// if something was printed, as does an error output of nothing but white space.
QString OcrProgramRun::failureText() const {
    if (status == ExitedWithError && !errorOutput.trimmed().isEmpty())
        return errorOutput;
    return QStringLiteral("OCR失败");
}

QString ocrProgramPath() {
    return QString::fromUtf8(AppEnvironment::instance().appDir()) +
           QStringLiteral("/ocr-win/OcrDemo.exe");
}

void startOcrProgram(QProcess& process, const QString& program, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Replaces an inherited value in the child's copy only; it must be set before the start to
    // take effect.
    env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    startChild(process, program, arguments);
}

OcrProgramRun runOcrProgram(const QString& program, const QStringList& arguments,
                            const OcrLimits& limits, const std::function<bool()>& interrupted) {
    QProcess process;
    startOcrProgram(process, program, arguments);
    const OcrProgramRun run = waitForOcrProgram(process, limits, interrupted);
    if (run.status == OcrProgramRun::ExitedWithError)
        qCWarning(lcOcrProgram).noquote() << "OCR program exited with code" << run.exitCode << "for"
                                          << arguments.value(0) << run.errorOutput.trimmed();
    else if (!run.ok() && run.status != OcrProgramRun::Interrupted)
        qCWarning(lcOcrProgram).noquote()
            << "OCR program" << ocrStatusName(run.status) << "for" << arguments.value(0);
    return run;
}

int freeProcessors(int onlineProcessors, double loadAverage) {
    // With 8 processors and a load of 2.6, 5.4 rounds to 5; with a load of 9 the result is -1,
    // which the next line raises to 1.
    const long idle =
        std::lround(double(std::max(onlineProcessors, 1)) - std::max(loadAverage, 0.0));
    return int(std::max(idle, 1L));
}

int freeProcessorCount() {
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    double load[1] = {0.0};
    if (::getloadavg(load, 1) != 1)
        load[0] = 0.0;
    return freeProcessors(online > 0 ? int(online) : 1, load[0]);
}

qint64 processCpuMs(qint64 pid) {
    if (pid <= 0)
        return -1;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // "pid (name) state ...": the name may hold spaces and parentheses, so the fields are
    // counted from the last ')'. utime, stime, cutime and cstime are fields 14 to 17.
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    if (close < 0)
        return -1;
    // Skips the parenthesis and the space after it, so the state becomes entry 0 and the last
    // field needed, 17, is entry 14: hence at least 15 entries.
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 15)
        return -1;
    qint64 ticks = 0;
    for (int i = 11; i <= 14; ++i) // field n at n - 3: the state (field 3) comes first
        ticks += fields.at(i).toLongLong();
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    // Multiplying first keeps fractions of a second: 250 ticks at 100 per second give 2500 ms, not
    // 2000.
    return perSecond > 0 ? ticks * 1000 / perSecond : -1;
}
