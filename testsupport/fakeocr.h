#pragma once
// ScopedFakeOcr: while it lives, the reader's OCR helper program is the fake built from
// fakeocrprogram.cpp, installed as "<folder>/ocr-win/OcrDemo.exe" with the application folder
// pointed at <folder>. Its behaviour comes from environment variables set here:
//   setStdout / setStderr   texts it prints
//   setSleepMs              how long it sleeps first (wall clock, next to no processor time)
//   setBurnMs               then how much processor time it spins for
//   setCrash                it is killed by a signal (SIGSEGV) after printing, every run
//   crashOnRun(run)         only run number run (1-based) is, whatever its arguments
//   setExitCode             its exit code after printing (0 unless set)
//   holdAtGate / openGate   closes the gate: every run then waits after logging its call
//                           until the gate is opened
//   printEnv(names)         it also prints "name=<value>\n" (or "name unset\n") on standard
//                           output for each of the names, separated by commas
//   cannedResult(run, json) with "1", run number run (1-based) writes json as the result file
//   cannedError(run, text)  with "1", run number run prints text on standard error
//   cannedResultFor(fragment, json), cannedErrorFor(fragment, text)
//                           the same for every run whose image file name holds fragment (a run
//                           number's own file comes first); for runs started side by side
//   holdFor(fragment) / releaseFor(fragment)
//                           runs whose image file name holds fragment wait after logging their
//                           call until released
//   calls()                 one entry per run: "<pid> <image>[ 1]"
// Link testsupport_fakeocr and palimo_core. Not thread-safe; one at a time.
#include "foundation/process/appenvironment.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

QString fakeOcrProgramBinary();

class ScopedFakeOcr {
public:
    ScopedFakeOcr() : oldAppDir_(AppEnvironment::instance().appDir()) {
        QDir().mkpath(dir_.filePath(QStringLiteral("ocr-win")));
        QFile::copy(fakeOcrProgramBinary(), programPath());
        QFile::setPermissions(programPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(stateDir());
        AppEnvironment::instance().setAppDir(dir_.path().toUtf8().constData());
        qputenv("FAKE_OCR_DIR", stateDir().toUtf8());
    }
    ~ScopedFakeOcr() {
        for (const char* name : {"FAKE_OCR_DIR", "FAKE_OCR_STDOUT", "FAKE_OCR_STDERR",
                                 "FAKE_OCR_SLEEP_MS", "FAKE_OCR_BURN_MS", "FAKE_OCR_CRASH",
                                 "FAKE_OCR_EXIT_CODE", "FAKE_OCR_GATE", "FAKE_OCR_PRINT_ENV"})
            qunsetenv(name);
        AppEnvironment::instance().setAppDir(oldAppDir_.constData());
    }
    ScopedFakeOcr(const ScopedFakeOcr&) = delete;
    ScopedFakeOcr& operator=(const ScopedFakeOcr&) = delete;

    QString appDir() const { return dir_.path(); }
    QString programPath() const { return dir_.filePath(QStringLiteral("ocr-win/OcrDemo.exe")); }
    void removeProgram() const { QFile::remove(programPath()); }

    void setStdout(const QString& text) const { qputenv("FAKE_OCR_STDOUT", text.toUtf8()); }
    void setStderr(const QString& text) const { qputenv("FAKE_OCR_STDERR", text.toUtf8()); }
    void setSleepMs(int ms) const { qputenv("FAKE_OCR_SLEEP_MS", QByteArray::number(ms)); }
    void setBurnMs(int ms) const { qputenv("FAKE_OCR_BURN_MS", QByteArray::number(ms)); }
    void setCrash(bool crash) const { qputenv("FAKE_OCR_CRASH", crash ? "1" : "0"); }
    void setExitCode(int code) const { qputenv("FAKE_OCR_EXIT_CODE", QByteArray::number(code)); }
    void printEnv(const char* names) const { qputenv("FAKE_OCR_PRINT_ENV", names); }
    void holdAtGate() const {
        QFile::remove(gatePath());
        qputenv("FAKE_OCR_GATE", gatePath().toUtf8());
    }
    void openGate() const {
        QFile f(gatePath());
        f.open(QIODevice::WriteOnly);
    }
    void cannedResult(int run, const QByteArray& json) const { write(run, ".json", json); }
    void cannedError(int run, const QByteArray& text) const { write(run, ".err", text); }
    void crashOnRun(int run) const { write(run, ".crash", QByteArray()); }
    void cannedResultFor(const QString& fragment, const QByteArray& json) const {
        writeNamed(fragment, ".json", json);
    }
    void cannedErrorFor(const QString& fragment, const QByteArray& text) const {
        writeNamed(fragment, ".err", text);
    }
    void holdFor(const QString& fragment) const { writeNamed(fragment, ".hold", QByteArray()); }
    void releaseFor(const QString& fragment) const {
        QFile::remove(stateDir() + QStringLiteral("/name-") + fragment + QStringLiteral(".hold"));
    }

    QStringList calls() const {
        QFile f(stateDir() + QStringLiteral("/calls.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QString stateDir() const { return dir_.filePath(QStringLiteral("state")); }
    QString gatePath() const { return stateDir() + QStringLiteral("/gate"); }
    void write(int run, const char* suffix, const QByteArray& bytes) const {
        QFile f(stateDir() + QLatin1Char('/') + QString::number(run) + QLatin1String(suffix));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }

    void writeNamed(const QString& fragment, const char* suffix, const QByteArray& bytes) const {
        QFile f(stateDir() + QStringLiteral("/name-") + fragment + QLatin1String(suffix));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }

    QTemporaryDir dir_;
    QByteArray oldAppDir_;
};
