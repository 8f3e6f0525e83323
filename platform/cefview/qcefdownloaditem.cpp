/*
 * Takes a download from offer to decision: both start() forms end in the accept() hook, and the
 * path and started flag are set only once it agrees.
 */
#include "qcefdownloaditem.h"

#include <QFileDialog>
#include <QFileInfo>

QCefDownloadItem::QCefDownloadItem(quint32 id, const QUrl& url, const QString& mimeType,
                                   const QString& suggestedName)
    : m_id(id), m_url(url), m_mimeType(mimeType), m_suggestedName(suggestedName) {}

QCefDownloadItem::~QCefDownloadItem() = default;

int QCefDownloadItem::percentComplete() const {
    const qint64 total = totalBytes();
    // 50 of 200 bytes gives 25; a total of 0 gives -1 as well, which avoids dividing by zero.
    return total > 0 ? int(receivedBytes() * 100 / total) : -1;
}

bool QCefDownloadItem::accept(const QString&) {
    return false;
}

bool QCefDownloadItem::start(const QString& fullPath) {
    if (fullPath.isEmpty() || !awaitingDecision())
        return false;
    const QString target = QFileInfo(fullPath).absoluteFilePath();
    if (!accept(target))
        return false;
    m_fullPath = target;
    m_started = true;
    return true;
}

bool QCefDownloadItem::start(const QString& fullPath, bool useOwnDialog) {
    if (!useOwnDialog || !fullPath.isEmpty())
        return start(fullPath);
    if (!awaitingDecision())
        return false;
    // A cancelled dialog returns an empty path, which start() refuses; it also checks again that
    // the decision is still open.
    return start(QFileDialog::getSaveFileName(nullptr, QString(), m_suggestedName));
}
