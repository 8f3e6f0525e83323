#include "programrun.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QSettings>
#include <eventwait.h>
#include <csignal>

ProgramRun::ProgramRun(const QString& root, const QStringList& extraEnvironment) {
    QDir().mkpath(homeFolder(root));
    QDir().mkpath(tempFolder(root));
    QDir().mkpath(root + QStringLiteral("/run"));
    QFile::setPermissions(root + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), homeFolder(root));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), homeFolder(root) + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), homeFolder(root) + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), homeFolder(root) + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("TMPDIR"), tempFolder(root));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    env.remove(QStringLiteral("DOCORA_TRACE"));
    for (const QString& entry : extraEnvironment) {
        if (entry.contains(QLatin1Char('=')))
            env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        else
            env.remove(entry);
    }
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setWorkingDirectory(root);
}

ProgramRun::~ProgramRun() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(testsupport::kEventDeadlineMs);
    }
}

bool ProgramRun::start(const QStringList& arguments) {
    return start(QStringLiteral(PALIMO_PROGRAM), arguments);
}

bool ProgramRun::start(const QString& program, const QStringList& arguments) {
    m_process.start(program, arguments);
    return m_process.waitForStarted(testsupport::kEventDeadlineMs);
}

QString ProgramRun::output() {
    m_output += m_process.readAll();
    return QString::fromUtf8(m_output);
}

bool ProgramRun::waitForOutput(const QString& text, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!output().contains(text)) {
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return output().contains(text);
        m_process.waitForReadyRead(100);
    }
    return true;
}

bool ProgramRun::signalAndWait(int signal, int timeoutMs) {
    if (m_process.state() == QProcess::NotRunning)
        return false;
    ::kill(pid_t(m_process.processId()), signal);
    if (!waitForFinished(timeoutMs))
        return false;
    // These signals run the program's close; a crash on the way out is a fault, not an end. A
    // program without a handler dies of the signal itself, which Qt gives as the exit code.
    const bool closes = signal == SIGTERM || signal == SIGINT || signal == SIGHUP;
    if (closes && m_process.exitStatus() == QProcess::CrashExit && m_process.exitCode() != signal) {
        m_output += "\n[ended by signal " + QByteArray::number(m_process.exitCode()) + " after signal "
                    + QByteArray::number(signal) + "]\n";
        return false;
    }
    return true;
}

bool ProgramRun::waitForFinished(int timeoutMs) {
    const bool done = m_process.waitForFinished(timeoutMs);
    output();
    return done;
}

void ProgramRun::storeTheme(const QString& root, bool dark) {
    QSettings settings(homeFolder(root) + QStringLiteral("/.config/Vosk/palimo.conf"),
                       QSettings::IniFormat);
    const QString key = QStringLiteral("APPEARANCE/OVERALL_APPEARANCE");
    const int theme = dark ? 2 : 1;
    // A write saves the whole file again, and a program without Qt GUI (the benchmarks) cannot
    // read back the colours the reader stores: they would be saved as invalid and a returning
    // user's next start would find its annotation styles gone. A home that keeps its theme is
    // left as the reader wrote it.
    if (settings.value(key).toInt() != theme)
        settings.setValue(key, theme);
}
