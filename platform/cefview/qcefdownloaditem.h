// QCefDownloadItem: one download offered by a page, handed to the view's download hooks through
// a QSharedPointer. The item watches the browser's download object and answers from the last
// state it saw once that object is gone; it never dangles.
//
// The browser decides about a download while QCefView::onNewDownloadItem runs: call start()
// there to save it, or let the hook return to decline it. start() later has no effect.
//
// The reading and acting members are virtual so that tests can stand in for a transfer.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QWebEngineDownloadItem;

class QCefDownloadItem {
public:
    explicit QCefDownloadItem(QWebEngineDownloadItem* item);
    virtual ~QCefDownloadItem();

    quint32 id() const;
    virtual QUrl url() const;
    QString mimeType() const;
    virtual QString fullPath() const; // the path it is saved to; empty before start()
    virtual QString suggestedFileName() const;
    virtual qint64 totalBytes() const; // -1 when unknown
    virtual qint64 receivedBytes() const;
    virtual int percentComplete() const; // -1 when the total is unknown
    virtual bool isInProgress() const;
    bool isStarted() const;
    virtual bool isComplete() const;
    virtual bool isCanceled() const;

    // Saves the download to fullPath (folders are not created). False when the download is no
    // longer waiting for a decision or the path is empty.
    bool start(const QString& fullPath);
    // As start(fullPath); with useOwnDialog and an empty path the layer first asks for the
    // target in a save dialog of its own (suggested name first); a cancelled dialog declines.
    virtual bool start(const QString& fullPath, bool useOwnDialog);
    virtual void cancel();
    void pause();
    void resume();

protected:
    QCefDownloadItem() = default; // a stand-in without a browser download behind it

private:
    int state() const; // the download object's state, or the last one seen

    QPointer<QWebEngineDownloadItem> m_item;
    quint32 m_id = 0;
    QUrl m_url;
    QString m_mimeType;
    QString m_suggestedName;
    QString m_fullPath;
    bool m_started = false;
    mutable int m_lastState = 0;
};
