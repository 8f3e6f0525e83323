#pragma once
// Runs the built palimo program for a test: headless, in a home and temporary folder of the
// test's own, with its output collected. Several runs may share one root (then they are the
// same user session, as a first and a second instance are).
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include <eventwait.h>

class ProgramRun {
public:
    // extraEnvironment: "NAME=value" entries are set, a bare "NAME" is taken away.
    explicit ProgramRun(const QString& root, const QStringList& extraEnvironment = {});
    ~ProgramRun(); // a program still running is killed

    // Starts the program with arguments; false when it does not start.
    bool start(const QStringList& arguments = {});
    // Starts another program in the same surroundings (a benchmark's floor beside the reader).
    bool start(const QString& program, const QStringList& arguments);
    // Waits until the collected output contains text; false on time-out or exit.
    bool waitForOutput(const QString& text, int timeoutMs = testsupport::kEventDeadlineMs);
    // Sends a signal (SIGTERM, SIGKILL) and waits for the end; false on time-out, and after
    // SIGTERM, SIGINT or SIGHUP also when the program crashed on its way out (died of another
    // signal).
    bool signalAndWait(int signal, int timeoutMs = testsupport::kEventDeadlineMs);
    bool waitForFinished(int timeoutMs = testsupport::kEventDeadlineMs);

    QString output();
    QProcess& process() { return m_process; }

    // root/tmp, the temporary folder the program sees.
    static QString tempFolder(const QString& root) { return root + QStringLiteral("/tmp"); }
    static QString homeFolder(const QString& root) { return root + QStringLiteral("/home"); }
    // Stores the theme in the home's settings as the user's choice there does (light or dark),
    // for the starts that follow. A home that already holds that theme is not written.
    static void storeTheme(const QString& root, bool dark);

private:
    QProcess m_process;
    QByteArray m_output;
};
