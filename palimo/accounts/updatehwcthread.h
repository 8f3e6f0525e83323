#pragma once
// UpdateHWCThread: a one-shot job on the cloud page's pool that replaces the drive's copy of a
// cloud document's note with the local one. A cloud note that is not older than the local note
// time is only overwritten after the user agrees (asked on the GUI thread while the job waits).
// Reports one finish to the page by method name.
#include <QDateTime>
#include <QObject>
#include <QRunnable>
#include <QString>

class CloudForm;

class UpdateHWCThread : public QObject, public QRunnable {
    Q_OBJECT
public:
    UpdateHWCThread(const QString& noteName, const QString& notePath, const QString& documentId,
                    const QDateTime& lastUpdateTime, const QString& parentFolderId,
                    const QString& documentPath, const QString& callbackName,
                    const QString& callPartName, CloudForm* cloudPage);
    void run() override;

    // The conflict question, asked on the GUI thread; true when the user lets the job go on.
    static bool askOverwrite();

private:
    void finish(int result, const QString& newNoteId = QString(),
                const QString& newNoteName = QString(), const QString& newNoteTime = QString());

    QString m_cloudNoteId;
    QString m_noteName;
    QString m_notePath;
    QString m_documentId;
    QDateTime m_lastUpdateTime;
    QString m_parentFolderId;
    QString m_documentPath;
    QString m_callbackName;
    QString m_callPartName;
    CloudForm* m_cloudPage; // outlives the job: its destructor waits for the pool
};
