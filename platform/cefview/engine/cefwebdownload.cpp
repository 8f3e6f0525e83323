#include "cefwebdownload.h"

#include <QDir>
#include <QFileInfo>

using Item = QWebEngineDownloadItem;

CefWebDownload::CefWebDownload(QWebEngineDownloadItem* item)
    : QCefDownloadItem(item->id(), item->url(), item->mimeType(), item->downloadFileName()),
      m_item(item), m_lastState(item->state()) {}

QString CefWebDownload::fullPath() const {
    if (!isStarted() || !m_item)
        return QCefDownloadItem::fullPath();
    return QDir(m_item->downloadDirectory()).filePath(m_item->downloadFileName());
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

bool CefWebDownload::isInProgress() const {
    return state() == Item::DownloadInProgress;
}

bool CefWebDownload::isComplete() const {
    return state() == Item::DownloadCompleted;
}

bool CefWebDownload::isCanceled() const {
    const Item::DownloadState s = state();
    return s == Item::DownloadCancelled || s == Item::DownloadInterrupted;
}

bool CefWebDownload::awaitingDecision() const {
    return m_item && m_item->state() == Item::DownloadRequested;
}

bool CefWebDownload::accept(const QString& fullPath) {
    const QFileInfo target(fullPath);
    m_item->setDownloadDirectory(target.absolutePath());
    m_item->setDownloadFileName(target.fileName());
    m_item->accept();
    return true;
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
