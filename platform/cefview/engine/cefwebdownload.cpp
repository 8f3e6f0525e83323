#include "cefwebdownload.h"

#include "savetarget.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <memory>

using Item = QWebEngineDownloadItem;

namespace {
// The engine's folders in the private staging folder: hidden, and named for what they are.
const std::string kStagingPrefix = ".download-";
} // namespace

CefWebDownload::CefWebDownload(QWebEngineDownloadItem* item, const QString& stagingFolder)
    : QCefDownloadItem(item->id(), item->url(), item->mimeType(), item->downloadFileName()),
      m_item(item), m_lastState(item->state()), m_stagingFolder(stagingFolder) {}

CefWebDownload::~CefWebDownload() {
    if (!m_staging || !m_item || m_item->isFinished())
        return; // the folder goes with m_staging
    // The engine still writes into it: it goes, still held meanwhile, once the download ends.
    std::shared_ptr<savetarget::StagingFolder> left(std::move(m_staging));
    QObject::connect(m_item, &Item::finished, m_item, [left] { left->remove(); });
}

qint64 CefWebDownload::totalBytes() const {
    return m_item ? m_item->totalBytes() : -1;
}

qint64 CefWebDownload::receivedBytes() const {
    return m_item ? m_item->receivedBytes() : 0;
}

Item::DownloadState CefWebDownload::state() const {
    if (m_item)
        m_lastState = m_item->state();
    return m_lastState;
}

// A received file not yet put in place is still under way.
bool CefWebDownload::isInProgress() const {
    const Item::DownloadState s = state();
    return s == Item::DownloadInProgress ||
           (s == Item::DownloadCompleted && !m_settled && m_staging);
}

bool CefWebDownload::isComplete() const {
    return state() == Item::DownloadCompleted && m_settled && m_saveError == 0;
}

bool CefWebDownload::isCanceled() const {
    const Item::DownloadState s = state();
    return s == Item::DownloadCancelled || s == Item::DownloadInterrupted || m_saveError != 0;
}

bool CefWebDownload::awaitingDecision() const {
    return m_item && m_item->state() == Item::DownloadRequested;
}

bool CefWebDownload::accept(const QString& fullPath) {
    if (m_stagingFolder.isEmpty()) {
        m_saveError = EACCES; // nowhere private to stage it
        return false;
    }
    const QFileInfo target(fullPath);
    const std::string folder = QFile::encodeName(m_stagingFolder).toStdString();
    // What downloads killed midway left goes first, whatever its age; a folder another running
    // download holds stays.
    savetarget::removeStagingLeftovers(folder, kStagingPrefix);
    auto staging = std::make_unique<savetarget::StagingFolder>();
    if (!staging->create(folder, kStagingPrefix)) {
        m_saveError = errno;
        return false;
    }
    m_target = target.absoluteFilePath();
    m_staging = std::move(staging);
    const QString stagingPath = QFile::decodeName(m_staging->path().c_str());
    m_item->setDownloadDirectory(stagingPath);
    m_item->setDownloadFileName(QFile::decodeName(
        savetarget::StagingFolder::nameFor(QFile::encodeName(target.fileName()).toStdString())
            .c_str()));
    m_item->accept();
    return true;
}

void CefWebDownload::settle() {
    if (m_settled || !m_staging)
        return;
    const Item::DownloadState s = state();
    if (s == Item::DownloadCompleted) {
        // Taken from the folder made for it, through the folder's descriptor: a folder another
        // user has put in its place since, and a file of theirs in it, are refused.
        const std::string received =
            m_item ? QFile::encodeName(m_item->downloadFileName()).toStdString()
                   : savetarget::StagingFolder::nameFor(
                         QFile::encodeName(QFileInfo(m_target).fileName()).toStdString());
        if (!m_staging->place(received, QFile::encodeName(m_target).toStdString()))
            m_saveError = errno ? errno : EIO;
    } else if (s != Item::DownloadCancelled && s != Item::DownloadInterrupted) {
        return;
    }
    m_settled = true;
    m_staging.reset();
}

void CefWebDownload::cancel() {
    if (m_item)
        m_item->cancel();
}

void CefWebDownload::pause() {
    if (m_item)
        m_item->pause();
}

void CefWebDownload::resume() {
    if (m_item)
        m_item->resume();
}
