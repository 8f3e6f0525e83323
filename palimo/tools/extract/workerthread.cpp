/*
 * Runs one extraction job in the background: run() turns the page list into range strings, passes
 * each to saveDocumentPages() and ends with one taskFinished. The engine's call-back gets only two
 * numbers, so it finds its worker through a process-wide pointer and passes the stop flag back as
 * its answer. Per-page runs claim a new folder first and delete their files again after a stop or
 * failure. The job fields must be set and g_extractStopped cleared before start().
 */
#include "tools/extract/workerthread.h"

#include "foundation/files/fileidentity.h"
#include "tools/shared/savepages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

std::atomic<bool> g_extractStopped{false};

namespace {
std::atomic<WorkerThread*> g_currentWorker{nullptr};
} // namespace

int extractProgressCallback(int nPageCount, int nCurPage) {
    if (WorkerThread* worker = g_currentWorker.load())
        emit worker->tasksFinishPart(nPageCount, nCurPage);
    return g_extractStopped.load() ? 0 : 1;
}

WorkerThread::WorkerThread(QObject* parent) : QThread(parent) {
    g_currentWorker = this;
}

WorkerThread::~WorkerThread() {
    WorkerThread* self = this;
    // Clears the pointer only if it still names this worker; a newer worker that has replaced it
    // stays registered.
    g_currentWorker.compare_exchange_strong(self, nullptr);
}

WorkerThread* WorkerThread::current() {
    return g_currentWorker.load();
}

bool WorkerThread::claimOutputFolder() {
    QDir dir;
    const QFileInfo info(m_outputPath);
    dir.mkpath(info.absolutePath());
    // mkdir() fails on an existing name, so success proves that this run made the folder and
    // shares it with no earlier content.
    if (dir.mkdir(m_outputPath))
        return true;
    if (m_folderBase.isEmpty())
        return false;
    // The proposed name was taken meanwhile: the next free number.
    for (int k = 1; k < 10000; ++k) {
        const QString candidate = m_folderBase + QString::number(k);
        if (!QFileInfo::exists(candidate) && dir.mkdir(candidate)) {
            m_outputPath = candidate;
            return true;
        }
    }
    return false;
}

void WorkerThread::run() {
    m_written.clear();
    // When no folder can be claimed the loop is skipped, lastResult stays false and the run is
    // reported as failed, not as stopped.
    bool folderReady = true;
    if (!m_oneFile)
        folderReady = claimOutputFolder();

    // Pages 1, 3 and 5 become the single task "1,3,5" for one file, or the three tasks "1", "3"
    // and "5".
    QStringList tasks;
    if (m_oneFile) {
        QStringList numbers;
        for (int page : m_pages)
            numbers << QString::number(page);
        if (!numbers.isEmpty())
            tasks << numbers.join(',');
    } else {
        for (int page : m_pages)
            tasks << QString::number(page);
    }
    const QFileInfo source(m_sourcePath);
    const QString suffix = source.suffix();
    const QString fileSuffix = normalizeZekSuffix(suffix);

    bool lastResult = false;
    int progress = 0;
    const int n = tasks.size();
    for (int i = 1; i <= n && folderReady; ++i) {
        if (g_extractStopped)
            break;
        // Files are numbered by position, not by page: pages 4 and 9 get the numbers 1 and 2. The
        // three-argument arg() replaces in one pass, so a "%2" inside the base name stays as it
        // is.
        const QString output = m_oneFile ? m_outputPath
                                         : m_outputPath + QStringLiteral("/提取自_%1_%2.%3")
                                                              .arg(source.completeBaseName(),
                                                                   QString::number(i),
                                                                   fileSuffix);
        SavePagesRequest request;
        request.source = m_sourcePath;
        request.sourceSuffix = "." + suffix;
        request.range = tasks.at(i - 1).toUtf8();
        request.target = output;
        request.progress = &extractProgressCallback;
        lastResult = saveDocumentPages(request);
        if (!lastResult)
            break;
        if (!m_oneFile)
            m_written << output;
        if (!m_oneFile && !g_extractStopped) {
            // Four pages give 24, 49, 74 and 99; 100 is kept for a run that succeeded as a whole.
            progress = 99 * i / n;
            emit progressUpdated(progress);
        }
    }
    if (!g_extractStopped && lastResult) {
        emit progressUpdated(100);
        emit taskFinished(false, true, m_outputPath);
        return;
    }
    if (!m_oneFile)
        removeOutputFiles(progress);
    emit taskFinished(g_extractStopped.load(), lastResult, m_outputPath);
}

void WorkerThread::removeOutputFiles(int lastProgress) {
    const int m = m_written.size();
    for (int k = 1; k <= m; ++k) {
        QFile::remove(m_written.at(k - 1));
        // Two files and a last progress of 49 give 24, then 0. With no files the loop does not
        // run, so m is never a zero divisor.
        emit progressUpdated(lastProgress * (m - k) / m);
    }
    m_written.clear();
}
