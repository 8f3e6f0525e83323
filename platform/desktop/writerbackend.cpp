/*
 * Turns automation calls into JSON lines exchanged with a Python companion process. A call builds
 * a message; request() starts the companion if none runs, writes one line and blocks until the
 * answer with the same id arrives or time runs out. start() also records the Writer's process
 * group and the pipe name in use, which endOffice() reads later. Ending a companion discards its
 * unread output, and the next request starts another.
 */
#include "writerbackend.h"

#include "childprocess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>

#include <csignal>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcWriter, "desktop.writer")

// The companion script is a resource of this static library: it must be registered by hand.
static void registerDesktopResources() { Q_INIT_RESOURCE(desktop); }

namespace {
// Whole numbers travel as signed 64-bit values. Other types, an invalid variant included, go as
// their text, which is empty when there is no text form.
QJsonValue toJson(const QVariant& value) {
    switch (value.userType()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: return value.toDouble();
    default: return value.toString();
    }
}

QJsonArray toJson(const QVariantList& args) {
    QJsonArray array;
    for (const QVariant& a : args)
        array.append(toJson(a));
    return array;
}

// An empty result means the resource could not be opened; ensureCompanion() then gives up before
// starting anything.
QString companionScript() {
    registerDesktopResources();
    QFile file(QStringLiteral(":/desktop/writerbridge.py"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}
} // namespace

WriterBackend::WriterBackend() : WriterBackend(Options()) {}

WriterBackend::WriterBackend(Options options) : m_options(std::move(options)) {
    if (m_options.soffice.isEmpty()) {
        m_options.soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (m_options.soffice.isEmpty())
            m_options.soffice = QStringLiteral("/usr/bin/soffice");
    }
    // The random part is 32 hex digits, so two backends of one user get different names. The
    // options keep this first name, while m_pipeName may change in start().
    if (m_options.pipeName.isEmpty())
        m_options.pipeName = QStringLiteral("palimo-office-%1-%2")
                                 .arg(::getuid())
                                 .arg(QUuid::createUuid().toString(QUuid::Id128));
    m_pipeName = m_options.pipeName;
}

WriterBackend::~WriterBackend() { shutdown(); }

void WriterBackend::shutdown() {
    // A positive group means start() brought up a Writer. The destructor calls this again after an
    // explicit shutdown(); by then the group is 0 and the companion null, so nothing more happens.
    if (m_officeGroup > 0)
        endOffice(true);
    else
        endCompanion();
}

bool WriterBackend::ensureCompanion() {
    if (m_companion && m_companion->state() == QProcess::Running)
        return true;
    // Clears away a companion that has exited, with its leftover output, before a new one takes
    // its place.
    endCompanion();
    const QString script = companionScript();
    if (script.isEmpty() || !QFile::exists(m_options.python))
        return false;
    m_companion = new QProcess();
    // Standard output carries the answers line by line; error text merged into it would break the
    // JSON.
    m_companion->setProcessChannelMode(QProcess::SeparateChannels);
    // Isolated (-I): no module from the current folder or the user's site folder, no PYTHON*
    // variable; and started in a folder of its own.
    startChild(*m_companion, m_options.python,
               {QStringLiteral("-I"), QStringLiteral("-c"), script, m_pipeName,
                m_options.soffice, m_options.profileDir,
                m_options.headless ? QStringLiteral("1") : QStringLiteral("0")});
    if (!m_companion->waitForStarted(m_options.callTimeoutMs)) {
        qCWarning(lcWriter) << "the Writer companion did not start:" << m_companion->errorString();
        endCompanion();
        return false;
    }
    return true;
}

void WriterBackend::endCompanion() {
    if (!m_companion)
        return;
    if (m_companion->state() != QProcess::NotRunning) {
        // Closing its input gives the companion an end of file to stop on. It gets two seconds for
        // that, then is killed, so this can block for about four seconds.
        m_companion->closeWriteChannel();
        if (!m_companion->waitForFinished(2000)) {
            m_companion->kill();
            m_companion->waitForFinished(2000);
        }
    }
    const QByteArray err = m_companion->readAllStandardError();
    if (!err.isEmpty())
        qCDebug(lcWriter).noquote() << "companion said:" << QString::fromUtf8(err);
    delete m_companion;
    m_companion = nullptr;
    // Half a line left from this companion would otherwise be glued to the first answer of the
    // next.
    m_pending.clear();
}

QJsonObject WriterBackend::request(QJsonObject message, int timeoutMs) {
    if (!ensureCompanion())
        return QJsonObject();
    // The counter runs on across companions, so an id is not used again after a restart.
    const int id = m_nextId++;
    message.insert(QStringLiteral("id"), id);
    m_companion->write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    QDeadlineTimer deadline(timeoutMs);
    while (true) {
        // Lines already buffered are looked at before the deadline and the process state, so an
        // answer read just before the companion ended still counts.
        const int newline = m_pending.indexOf('\n');
        if (newline >= 0) {
            const QByteArray line = m_pending.left(newline);
            m_pending.remove(0, newline + 1);
            const QJsonObject answer = QJsonDocument::fromJson(line).object();
            // A line that is no JSON object reads as id 0. Ids begin at 1, so it is skipped as
            // well.
            if (answer.value(QStringLiteral("id")).toInt() != id)
                continue; // a late answer to a request that timed out earlier
            if (!answer.value(QStringLiteral("ok")).toBool()) {
                qCDebug(lcWriter).noquote()
                    << message.value(QStringLiteral("op")).toString()
                    << message.value(QStringLiteral("name")).toString() << "failed:"
                    << answer.value(QStringLiteral("error")).toString();
                return QJsonObject();
            }
            return answer;
        }
        // A companion that has ended counts as a miss too, which spares waiting out the deadline.
        if (deadline.hasExpired() || m_companion->state() != QProcess::Running) {
            qCWarning(lcWriter).noquote()
                << "Writer did not answer" << message.value(QStringLiteral("op")).toString()
                << message.value(QStringLiteral("name")).toString() << "in time";
            endCompanion();
            return QJsonObject();
        }
        // Waits in slices of at most 500 ms so that the checks above run again; with 120 ms left,
        // the slice is 120.
        if (m_companion->waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 500))))
            m_pending += m_companion->readAllStandardOutput();
    }
}

int WriterBackend::start(const QString& progId) {
    QJsonObject m{{"op", "start"}, {"name", progId},
                  {"timeout", m_options.startTimeoutMs / 1000.0}};
    // The companion gets its limit in seconds, 120000 ms becoming 120, while this side waits 5000
    // ms longer, so the companion can report its own time-out before it is ended.
    const QJsonObject answer = request(m, m_options.startTimeoutMs + 5000);
    const qint64 group = answer.value(QStringLiteral("group")).toVariant().toLongLong();
    // An answer without a group leaves the recorded one alone, so a second start() does not forget
    // the Writer begun by the first.
    if (group > 0)
        m_officeGroup = group;
    const QString pipe = answer.value(QStringLiteral("pipe")).toString();
    if (!pipe.isEmpty())
        m_pipeName = pipe;
    return answer.value(QStringLiteral("handle")).toInt();
}

// Asking may itself start the companion; false also covers one that could not start or did not
// answer.
bool WriterBackend::isRunning() {
    QJsonObject m{{"op", "running"}};
    return request(m, m_options.callTimeoutMs).value(QStringLiteral("value")).toBool();
}

int WriterBackend::attachRunning() {
    QJsonObject m{{"op", "attach"}};
    return request(m, m_options.callTimeoutMs).value(QStringLiteral("handle")).toInt();
}

int WriterBackend::querySubObject(int handle, const QString& name, const QVariantList& args) {
    QJsonObject m{{"op", "sub"}, {"h", handle}, {"name", name}, {"args", toJson(args)}};
    return request(m, m_options.callTimeoutMs).value(QStringLiteral("handle")).toInt();
}

QVariant WriterBackend::dynamicCall(int handle, const QString& name, const QVariantList& args,
                                    bool* ok) {
    QJsonObject m{{"op", "call"}, {"h", handle}, {"name", name}, {"args", toJson(args)}};
    const QJsonObject answer = request(m, m_options.callTimeoutMs);
    // Tells a failed call from one that returned nothing, as both give an invalid QVariant. A
    // successful answer holds at least its id and "ok", so it is not empty.
    if (ok)
        *ok = !answer.isEmpty();
    return answer.value(QStringLiteral("value")).toVariant();
}

QVariant WriterBackend::property(int handle, const QString& name) {
    QJsonObject m{{"op", "get"}, {"h", handle}, {"name", name}};
    return request(m, m_options.callTimeoutMs).value(QStringLiteral("value")).toVariant();
}

bool WriterBackend::setProperty(int handle, const QString& name, const QVariant& value) {
    QJsonObject m{{"op", "set"}, {"h", handle}, {"name", name}, {"value", toJson(value)}};
    return !request(m, m_options.callTimeoutMs).isEmpty();
}

void WriterBackend::release(int handle) {
    // A release never starts a companion: handles of one that ended are gone anyway.
    if (!m_companion || m_companion->state() != QProcess::Running)
        return;
    QJsonObject m{{"op", "release"}, {"h", handle}};
    request(m, m_options.callTimeoutMs);
}

void WriterBackend::terminateOffice() {
    endOffice(false);
}

void WriterBackend::endOffice(bool keepModified) {
    // request() starts a fresh companion if the earlier one has ended, so the Writer can still be
    // asked.
    QJsonObject m{{"op", "terminate"}, {"timeout", 10}, {"keepModified", keepModified}};
    const QJsonObject answer = request(m, m_options.callTimeoutMs);
    endCompanion();
    const qint64 group = m_officeGroup;
    // Forgotten before the returns below, so a later shutdown() only ends the companion.
    m_officeGroup = 0;
    // A failed request gives an empty answer in which "kept" reads false, so only an explicit
    // "kept" or the lack of a group returns here.
    if (group <= 0 || answer.value(QStringLiteral("kept")).toBool())
        return;
    // A companion that died earlier could not end the Writer it started: the group goes when it
    // is still that Writer (its command line names our pipe), not a process that took the number.
    const QString cmdline = QStringLiteral("/proc/%1/cmdline").arg(group);
    QDeadlineTimer deadline(10000); // time to finish the exit it was asked for
    // The entry vanishes with the process: a Writer gone after 300 ms costs about that long, one
    // that stays costs the full ten seconds.
    while (QFile::exists(cmdline) && !deadline.hasExpired())
        QThread::msleep(100);
    QFile file(cmdline);
    if (file.open(QIODevice::ReadOnly) &&
        file.readAll().contains(("pipe,name=" + m_pipeName + "/").toUtf8()))
        ::kill(-pid_t(group), SIGKILL);
}
