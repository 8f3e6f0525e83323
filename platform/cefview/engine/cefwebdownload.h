// CefWebDownload: a QCefDownloadItem over a Qt WebEngine download object. The engine opens the
// path it is given itself, following a link planted there and writing into whatever the name
// holds, and copies its partial file by path where a rename crosses file systems: it is given a
// name in a new folder of the program's own (owner only) inside the user's private staging
// folder (QCefConfig), never beside the target, and the received file is put at the target by
// the one save decision (savetarget), taken through the folder held since its making, and copied
// by that decision when the target is on another file system.
// The folder is held while the download lives; what a download killed midway left in the staging
// folder goes when the next download starts. Without a staging folder a download is refused
// (saveError EACCES).
#pragma once

#include "qcefdownloaditem.h"

#include <QPointer>
#include <QWebEngineDownloadItem>

#include <memory>

namespace savetarget {
class StagingFolder;
}

class CefWebDownload : public QCefDownloadItem {
public:
    // stagingFolder: the user's private folder the engine's folders are made in.
    CefWebDownload(QWebEngineDownloadItem* item, const QString& stagingFolder);
    // The folder goes with the last holder, or once the download ends if the engine is still
    // writing into it.
    ~CefWebDownload() override;

    qint64 totalBytes() const override;
    qint64 receivedBytes() const override;
    bool isInProgress() const override;
    bool isComplete() const override;
    bool isCanceled() const override;
    int saveError() const override { return m_saveError; }
    void cancel() override;

    // Acts on the download object's state, before the view hears of it: a finished download is
    // put at the target, a cancelled or interrupted one's folder removed. Once each.
    void settle();
    void pause() override;
    void resume() override;

protected:
    bool awaitingDecision() const override;
    bool accept(const QString& fullPath) override;

private:
    // The download object's state, or the last one seen.
    QWebEngineDownloadItem::DownloadState state() const;

    QPointer<QWebEngineDownloadItem> m_item;
    mutable QWebEngineDownloadItem::DownloadState m_lastState;
    QString m_stagingFolder;
    QString m_target;
    std::unique_ptr<savetarget::StagingFolder> m_staging; // the engine's folder; null once gone
    bool m_settled = false;
    int m_saveError = 0;
};
