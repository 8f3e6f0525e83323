// The OCR helper program: where it lies, the one way the reader starts it, and the one runner
// that waits for it.
//
// Every caller (ProcessOcrThread for the recognition dialog and the whole-document OCR, the text
// exports, the local full-text index) goes through runOcrProgram, so the program always gets an
// argument list (never a shell text) and a single OpenMP thread (Tesseract's OpenMP is several
// times slower on a shared, small machine), and every caller judges the outcome by one rule:
// only a normal exit with code 0 is a reading; no start, a crash, another exit code and a
// time-out are failures, and the caller reports them as such.
//
// Time limits count the processor time the program has used, not the wall clock: on a busy or
// small machine Tesseract may wait far longer for a processor than it works, and a wall-clock
// limit there abandoned pages that were progressing normally. The processor time (user + system
// of the program, read from /proc/<pid>/stat) only grows while the program works, so the limit
// catches a run that works too long whatever the load. A program that hangs without working
// (blocked, stopped) never reaches it; a wall-clock ceiling of kWallFactor (15) times the limit
// catches that one: a page takes Tesseract a few seconds of processor time, and no load short
// of a machine fifteen times oversubscribed stretches a run inside the limit past the ceiling.
// Where /proc cannot be read only the ceiling applies.
//
// The program runs in the reader's own folder (startChild), so its paths are absolute.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

// How long one run of the program may take.
struct OcrLimits {
    // The run is abandoned when the wall clock passes kWallFactor times the processor limit.
    static constexpr int kWallFactor = 15;

    // Processor time (user + system, milliseconds) the program may use.
    int cpuMs = 20000;
    // After a time-out: how long the program gets to end after being asked, then after a kill.
    int terminateMs = 2000;

    qint64 wallMs() const { return qint64(cpuMs) * kWallFactor; }
};

// The outcome of one run. Only Finished (exit code 0) carries the program's reading; every
// other status is a failure, whatever the program printed.
struct OcrProgramRun {
    enum Status {
        Finished,        // exited normally with code 0
        FailedToStart,   // missing, not executable
        Crashed,         // killed by a signal
        ExitedWithError, // exited with a code other than 0
        TimedOut,        // outlived a limit; stopped (terminated, then killed)
        Interrupted,     // the caller asked to stop; killed at once
    };

    Status status = FailedToStart;
    int exitCode = -1;
    QString output;      // standard output (UTF-8)
    QString errorOutput; // standard error (UTF-8)

    bool ok() const { return status == Finished; }
    // What a caller shows for a failed run: the program's own error text, else "OCR失败".
    QString failureText() const;
};

// The application folder followed by "/ocr-win/OcrDemo.exe".
QString ocrProgramPath();

// Starts program with the arguments in process, with OMP_THREAD_LIMIT=1 added to the current
// environment, in the program's folder. Returns at once; the caller waits as it likes
// (runOcrProgram does).
void startOcrProgram(QProcess& process, const QString& program, const QStringList& arguments);

// Runs program with the arguments on the calling thread and waits for its end within limits.
// interrupted (may be empty) is asked about every 50 ms; when it says true the program is
// killed at once and the run ends as Interrupted. No program outlives the call. Never throws.
OcrProgramRun runOcrProgram(const QString& program, const QStringList& arguments,
                            const OcrLimits& limits = OcrLimits(),
                            const std::function<bool()>& interrupted = {});

// How many OCR programs may run side by side without slowing each other: the processors not
// already busy, online processors minus the one-minute load average (rounded), at least 1. Each
// program works on one thread, so on a loaded machine a page then takes about what it takes on an
// idle one.
int freeProcessors(int onlineProcessors, double loadAverage);
// freeProcessors of this machine now (sysconf and getloadavg; an unreadable load counts as 0).
int freeProcessorCount();

// Processor time (user + system, milliseconds) process pid has used so far, its waited-for
// children included; -1 when it cannot be read (the process is gone).
qint64 processCpuMs(qint64 pid);
