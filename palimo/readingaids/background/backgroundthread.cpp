#include "readingaids/background/backgroundthread.h"

#include "foundation/files/engineopen.h"
#include "foundation/files/fileidentity.h"
#include "foundation/files/notepaths.h"

#include <childprocess.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <docora.h>

#include <algorithm>
#include <atomic>

namespace {
std::mutex g_programMutex;
QString g_program; // guarded by g_programMutex; empty: the default
// Far above what runnel needs for any document within its page limit on a slow machine.
constexpr int kDefaultRunLimitMs = 10 * 60 * 1000;
std::atomic<int> g_runLimitMs{kDefaultRunLimitMs};

QString base64Utf8(const QString& text) {
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// The engine's open flags for a page count after a repair: bit 0 plus the text-repair bit.
constexpr uint32_t kRepairOpenFlags = 0x101;
// runnel's status for a run that ran out of memory.
constexpr int kOutOfMemoryStatus = 1;
} // namespace

BackGroundThread::BackGroundThread() = default;

BackGroundThread::~BackGroundThread() = default;

void BackGroundThread::setFolders(const QString& commonFolder, const QString& auxReadingFolder) {
    m_stop = false;
    m_commonFolder = commonFolder;
    m_auxReadingFolder = auxReadingFolder;
}

QString BackGroundThread::runnelProgram() {
    std::lock_guard<std::mutex> lock(g_programMutex);
    return g_program.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/runnel")
                               : g_program;
}

void BackGroundThread::setRunnelProgram(const QString& program) {
    std::lock_guard<std::mutex> lock(g_programMutex);
    g_program = program;
}

int BackGroundThread::runLimitMs() {
    return g_runLimitMs.load();
}

void BackGroundThread::setRunLimitMs(int ms) {
    g_runLimitMs = ms > 0 ? ms : kDefaultRunLimitMs;
}

void BackGroundThread::joinbackGroundQueue(QString fileName, int operation, int pageCount) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(FileOperationTask{operation, pageCount, fileName});
    }
    m_condition.notify_one();
}

void BackGroundThread::stop() {
    m_stop.exchange(true);
    joinbackGroundQueue(QString(), 5, 0);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waiting = false;
    }
    m_condition.notify_one();
}

void BackGroundThread::dropDocument(const QString& fileName) {
    if (fileName.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_queue.empty())
        return;
    const auto isAnalysisOf = [&fileName](const FileOperationTask& task) {
        return task.type >= 1 && task.type <= 3 && task.path == fileName;
    };
    // The front task is the running one: it leaves the queue when it ends.
    m_queue.erase(std::remove_if(m_queue.begin() + 1, m_queue.end(), isAnalysisOf),
                  m_queue.end());
    if (isAnalysisOf(m_queue.front()))
        m_dropRunning = true;
}

void BackGroundThread::run() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_waiting = true;
            m_condition.wait(lock, [this] { return !m_queue.empty() || !m_waiting; });
        }
        if (m_stop.load())
            return;
        FileOperationTask task;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_queue.empty())
                continue;
            task = m_queue.front();
            m_dropRunning = false;
        }
        switch (task.type) {
        case 1:
            onChildProcessOfCommonDatas(task);
            break;
        case 2:
            onChildProcessOfImages(task);
            break;
        case 3:
            onChildProcessOfAuxReading(task);
            break;
        case 4:
            purgeFolder(m_auxReadingFolder, 15);
            purgeFolder(m_commonFolder, 15);
            break;
        case 5:
            return;
        default:
            break;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.pop_front();
    }
}

// The result file of task in folder; empty when the task sends nothing: after stop, or for a
// document that cannot be read. Such a document has no digest, its results would be named
// "_datas.xml" and ".xml", and one unreadable document's cached result would be served for the
// next. The digest is the file's as it stands now: getFileMd5's cache may hold the one of a file
// since replaced, whose name another file's analysis must not take.
QString BackGroundThread::resultPath(const FileOperationTask& task, const QString& folder,
                                     const QString& suffix, FileStamp* stamp) const {
    if (m_stop.load())
        return QString();
    QString id;
    if (!currentFileMd5(task.path, &id, stamp) || id.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + id + suffix;
}

void BackGroundThread::onChildProcessOfCommonDatas(FileOperationTask task) {
    FileStamp stamp;
    const QString result = resultPath(task, m_commonFolder, QStringLiteral("_datas.xml"), &stamp);
    if (result.isEmpty())
        return;
    if (!QFileInfo::exists(result) &&
        !runAnalysis(task.path, stamp, result, QStringLiteral("1"), getToUnicodeDir(task.path)))
        return;
    emit SigCommonDatasFinished(m_commonFolder, result, task.path);
}

void BackGroundThread::onChildProcessOfImages(FileOperationTask task) {
    FileStamp stamp;
    const QString result = resultPath(task, m_commonFolder, QStringLiteral(".xml"), &stamp);
    if (result.isEmpty())
        return;
    // The engine cannot save the images of an OFD document.
    const bool skip = QFileInfo(task.path).suffix() == QLatin1String("ofd");
    if (!skip && !QFileInfo::exists(result) &&
        !runAnalysis(task.path, stamp, result, QStringLiteral("2"), QString()))
        return;
    emit SigCreateImageFinished(m_commonFolder, result, task.path);
}

void BackGroundThread::onChildProcessOfAuxReading(FileOperationTask task) {
    FileStamp stamp;
    const QString result = resultPath(task, m_auxReadingFolder, QStringLiteral(".xml"), &stamp);
    if (result.isEmpty())
        return;
    if (!QFileInfo::exists(result) &&
        !runAnalysis(task.path, stamp, result, QStringLiteral("3"), QString()))
        return;
    emit SigCreateAuxReadFinished(m_auxReadingFolder, result, task.path);
}

bool BackGroundThread::runAnalysis(const QString& document, const FileStamp& stamp,
                                   const QString& result, const QString& mode,
                                   const QString& repairFolder) {
    if (m_dropRunning.load())
        return false;
    QProcess process;
    // runnel runs in the program's folder, so the paths go absolute.
    startChild(process, runnelProgram(),
               {base64Utf8(QFileInfo(document).absoluteFilePath()),
                base64Utf8(QFileInfo(result).absoluteFilePath()), mode, repairFolder});
    m_childPid = process.processId();
    const ChildEnd end = waitForChild(process, 50, runLimitMs());
    const bool ended = end == ChildEnd::Ended;
    // Each poll of the wait that times out leaves error() at Timedout, even for a run that then
    // ends well: the run is judged by whether it started and how it ended.
    const bool started = process.error() != QProcess::FailedToStart;
    const bool endedNormally = ended && started && process.exitStatus() == QProcess::NormalExit;
    const bool succeeded = endedNormally && process.exitCode() == 0;
    if (!ended || !started || process.exitStatus() == QProcess::CrashExit)
        qWarning().noquote() << "Child Process Error: " << process.errorString();
    else if (!succeeded)
        qWarning().noquote() << "process.exitCode : " << process.exitCode();
    m_childPid = -1;
    // runnel reads the document by its path, several times over: a file put in its place
    // meanwhile was read, not the one the result is named after.
    FileStamp now;
    const bool sameFile = fileStampOf(document, &now) && now == stamp;
    // A stub (common data without paragraphs, empty sections) must not pass for the analysis.
    if ((!succeeded || !sameFile) && QFile::remove(result))
        qWarning().noquote() << "result of a failed analysis dropped:" << result;
    if (m_dropRunning.load())
        return false;
    QString failure;
    if (end == ChildEnd::TimedOut)
        failure = tookTooLongText();
    else if (endedNormally && process.exitCode() == kOutOfMemoryStatus)
        failure = outOfMemoryText();
    else if (succeeded && !sameFile)
        failure = changedFileText();
    if (!failure.isEmpty())
        emit SigAnalysisFailed(QFileInfo(result).absolutePath(), failure, document);
    return true;
}

BackGroundThread::ChildEnd BackGroundThread::waitForChild(QProcess& process, int pollMs,
                                                          int limitMs) {
    QElapsedTimer running;
    running.start();
    ChildEnd end = ChildEnd::Ended;
    while (process.state() != QProcess::NotRunning) {
        if (interrupted() || running.hasExpired(limitMs)) {
            end = interrupted() ? ChildEnd::Interrupted : ChildEnd::TimedOut;
            if (end == ChildEnd::TimedOut)
                qWarning().noquote() << "analysis ended after" << limitMs << "ms";
            process.kill();
            process.waitForFinished(5000);
            break;
        }
        if (process.waitForFinished(pollMs))
            break;
    }
    m_childPid = -1;
    return end;
}

void BackGroundThread::purgeFolder(const QString& folder, int days) {
    if (m_stop.load())
        return;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    const QDate today = QDateTime::currentDateTime().date();
    for (const QFileInfo& entry : entries) {
        if (m_stop.load())
            return;
        if (entry.lastModified().date().daysTo(today) < days)
            continue;
        // A link is removed itself, never the folder it points to.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

void BackGroundThread::clearAllCache() {
    if (!m_auxReadingFolder.isEmpty())
        purgeFolder(m_auxReadingFolder, 0);
    purgeFolder(m_commonFolder, 0);
}

void BackGroundThread::onFixGarbledCodeSuccessed(QString fileName) {
    const QString id = getFileMd5(fileName);
    if (!id.isEmpty())
        QFile::remove(m_commonFolder + QLatin1Char('/') + id + QStringLiteral("_datas.xml"));
    int pages = 0;
    const EngineOpen opened = openEngineDocument(fileName, kRepairOpenFlags);
    if (opened.document)
        pages = docora_9(opened.document);
    closeEngineOpen(opened);
    joinbackGroundQueue(fileName, 1, pages);
}
