// QCefDownloadItem: one download offered by a page, handed to the view's download hooks through
// a QSharedPointer. The browser engine (cefengine.h) hands over its own kind, which watches the
// browser's download object and answers from the last state it saw once that object is gone; it
// never dangles. This base class, without a browser download behind it, is a transfer that never
// starts.
//
// The browser decides about a download while QCefView::onNewDownloadItem runs: call start()
// there to save it, or let the hook return to decline it. start() later has no effect.
//
// The reading and acting members are virtual so that tests can stand in for a transfer.
#pragma once

#include <QString>
#include <QUrl>

class QCefDownloadItem {
public:
    virtual ~QCefDownloadItem();

    quint32 id() const { return m_id; }
    virtual QUrl url() const { return m_url; }
    QString mimeType() const { return m_mimeType; }
    // The path it is saved to; empty before start().
    virtual QString fullPath() const { return m_fullPath; }
    virtual QString suggestedFileName() const { return m_suggestedName; }
    virtual qint64 totalBytes() const { return -1; } // -1 when unknown
    virtual qint64 receivedBytes() const { return 0; }
    virtual int percentComplete() const; // -1 when the total is unknown
    virtual bool isInProgress() const { return false; }
    bool isStarted() const { return m_started; }
    // Complete: received whole and put in place at fullPath().
    virtual bool isComplete() const { return false; }
    // Cancelled, interrupted, or received but not put in place (saveError()).
    virtual bool isCanceled() const { return false; }
    // The errno why the received file could not be put at fullPath() (another user's FIFO
    // there, a folder, a full disk); 0 while nothing failed.
    virtual int saveError() const { return 0; }

    // Saves the download to fullPath (folders are not created). False when the download is no
    // longer waiting for a decision or the path is empty.
    bool start(const QString& fullPath);
    // As start(fullPath); with useOwnDialog and an empty path the layer first asks for the
    // target in a save dialog of its own (suggested name first); a cancelled dialog declines.
    virtual bool start(const QString& fullPath, bool useOwnDialog);
    virtual void cancel() {}
    virtual void pause() {}
    virtual void resume() {}

protected:
    QCefDownloadItem() = default; // a stand-in without a browser download behind it
    QCefDownloadItem(quint32 id, const QUrl& url, const QString& mimeType,
                     const QString& suggestedName);

    // Whether the browser still waits for the decision about this download.
    virtual bool awaitingDecision() const { return false; }
    // Lets the browser save the download at fullPath (absolute); false when it cannot.
    virtual bool accept(const QString& fullPath);

private:
    quint32 m_id = 0;
    QUrl m_url;
    QString m_mimeType;
    QString m_suggestedName;
    QString m_fullPath;
    bool m_started = false;
};
