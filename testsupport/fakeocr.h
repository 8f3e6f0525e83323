#pragma once
// ScopedFakeOcr: while it lives, the reader's OCR helper program is the fake built from
// fakeocrprogram.cpp, installed as "<folder>/ocr-win/OcrDemo.exe" with the application folder
// pointed at <folder>. Its behaviour comes from environment variables set here:
//   setStdout / setStderr   texts it prints
//   setSleepMs              how long it sleeps first
//   printEnv(name)          it also prints "name=<value>\n" on standard output
//   cannedResult(run, json) with "1", run number run (1-based) writes json as the result file
//   cannedError(run, text)  with "1", run number run prints text on standard error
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
                                 "FAKE_OCR_SLEEP_MS", "FAKE_OCR_PRINT_ENV"})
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
    void printEnv(const char* name) const { qputenv("FAKE_OCR_PRINT_ENV", name); }
    void cannedResult(int run, const QByteArray& json) const { write(run, ".json", json); }
    void cannedError(int run, const QByteArray& text) const { write(run, ".err", text); }

    QStringList calls() const {
        QFile f(stateDir() + QStringLiteral("/calls.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QString stateDir() const { return dir_.filePath(QStringLiteral("state")); }
    void write(int run, const char* suffix, const QByteArray& bytes) const {
        QFile f(stateDir() + QLatin1Char('/') + QString::number(run) + QLatin1String(suffix));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }

    QTemporaryDir dir_;
    QByteArray oldAppDir_;
};
