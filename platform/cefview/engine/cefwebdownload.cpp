#include "cefwebdownload.h"

#include "savetarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>

using Item = QWebEngineDownloadItem;

CefWebDownload::CefWebDownload(QWebEngineDownloadItem* item)
    : QCefDownloadItem(item->id(), item->url(), item->mimeType(), item->downloadFileName()),
      m_item(item), m_lastState(item->state()) {}

CefWebDownload::~CefWebDownload() {
    if (!m_item || m_item->isFinished())
        removeStaging();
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
           (s == Item::DownloadCompleted && !m_settled && !m_staging.isEmpty());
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
    const QFileInfo target(fullPath);
    // mkdtemp makes the folder new and the user's alone: nothing can be planted in it.
    QByteArray folder =
        QFile::encodeName(target.absolutePath() + QStringLiteral("/.download-XXXXXX"));
    if (!::mkdtemp(folder.data())) {
        m_saveError = errno;
        return false;
    }
    m_target = target.absoluteFilePath();
    m_staging = QFile::decodeName(folder);
    m_item->setDownloadDirectory(m_staging);
    m_item->setDownloadFileName(target.fileName());
    m_item->accept();
    return true;
}

void CefWebDownload::settle() {
    if (m_settled || m_staging.isEmpty())
        return;
    const Item::DownloadState s = state();
    if (s == Item::DownloadCompleted) {
        const QString received =
            m_item ? QDir(m_item->downloadDirectory()).filePath(m_item->downloadFileName())
                   : QDir(m_staging).filePath(QFileInfo(m_target).fileName());
        if (!savetarget::placeStaged(QFile::encodeName(received).toStdString(),
                                     QFile::encodeName(m_target).toStdString()))
            m_saveError = errno ? errno : EIO;
    } else if (s != Item::DownloadCancelled && s != Item::DownloadInterrupted) {
        return;
    }
    m_settled = true;
    removeStaging();
}

void CefWebDownload::removeStaging() {
    if (m_staging.isEmpty())
        return;
    QDir(m_staging).removeRecursively();
    m_staging.clear();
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
