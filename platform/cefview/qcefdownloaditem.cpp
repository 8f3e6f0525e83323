#include "qcefdownloaditem.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QWebEngineDownloadItem>

using Item = QWebEngineDownloadItem;

QCefDownloadItem::QCefDownloadItem(QWebEngineDownloadItem* item)
    : m_item(item), m_id(item->id()), m_url(item->url()), m_mimeType(item->mimeType()),
      m_suggestedName(item->downloadFileName()), m_lastState(item->state()) {}

QCefDownloadItem::~QCefDownloadItem() = default;

quint32 QCefDownloadItem::id() const {
    return m_id;
}
QUrl QCefDownloadItem::url() const {
    return m_url;
}
QString QCefDownloadItem::mimeType() const {
    return m_mimeType;
}
QString QCefDownloadItem::suggestedFileName() const {
    return m_suggestedName;
}

QString QCefDownloadItem::fullPath() const {
    if (!m_started || !m_item)
        return m_fullPath;
    return QDir(m_item->downloadDirectory()).filePath(m_item->downloadFileName());
}

qint64 QCefDownloadItem::totalBytes() const {
    return m_item ? m_item->totalBytes() : -1;
}
qint64 QCefDownloadItem::receivedBytes() const {
    return m_item ? m_item->receivedBytes() : 0;
}

int QCefDownloadItem::percentComplete() const {
    const qint64 total = totalBytes();
    return total > 0 ? int(receivedBytes() * 100 / total) : -1;
}

int QCefDownloadItem::state() const {
    if (m_item)
        m_lastState = m_item->state();
    return m_lastState;
}

bool QCefDownloadItem::isInProgress() const {
    return state() == Item::DownloadInProgress;
}
bool QCefDownloadItem::isStarted() const {
    return m_started;
}
bool QCefDownloadItem::isComplete() const {
    return state() == Item::DownloadCompleted;
}
bool QCefDownloadItem::isCanceled() const {
    const int s = state();
    return s == Item::DownloadCancelled || s == Item::DownloadInterrupted;
}

bool QCefDownloadItem::start(const QString& fullPath) {
    if (!m_item || m_item->state() != Item::DownloadRequested || fullPath.isEmpty())
        return false;
    const QFileInfo target(fullPath);
    m_item->setDownloadDirectory(target.absolutePath());
    m_item->setDownloadFileName(target.fileName());
    m_item->accept();
    m_fullPath = target.absoluteFilePath();
    m_started = true;
    return true;
}

bool QCefDownloadItem::start(const QString& fullPath, bool useOwnDialog) {
    if (!useOwnDialog || !fullPath.isEmpty())
        return start(fullPath);
    if (!m_item || m_item->state() != Item::DownloadRequested)
        return false;
    return start(QFileDialog::getSaveFileName(nullptr, QString(), m_suggestedName));
}

void QCefDownloadItem::cancel() {
    if (m_item)
        m_item->cancel();
}
void QCefDownloadItem::pause() {
    if (m_item)
        m_item->pause();
}
void QCefDownloadItem::resume() {
    if (m_item)
        m_item->resume();
}
