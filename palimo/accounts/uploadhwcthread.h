#pragma once
// UploadHWCThread: a one-shot job on the cloud page's pool that uploads a local document into
// the drive, then stores its note in the application-data container under the new document's
// id, records both locally and reports progress and one finish to the page by method name.
// The clients it uses are made and used inside run(), on the pool thread.
#include <QObject>
#include <QRunnable>
#include <QString>

class CloudForm;

class UploadHWCThread : public QObject, public QRunnable {
    Q_OBJECT
public:
    // Above this size a document is refused before any request (the drive's single upload
    // leaves room for the multipart framing).
    static constexpr qint64 kDocumentSizeLimit = 20889600;

    UploadHWCThread(const QString& localPath, const QString& targetFolderId,
                    const QString& uploadName, const QString& callbackName,
                    const QString& callPartName, CloudForm* cloudPage);
    void run() override;

private:
    void finish(int result, const QString& resFileId, const QString& fileId = QString(),
                const QString& fileName = QString());
    void progress(const QString& resFileId, int percent);

    QString m_localPath;
    QString m_targetFolderId;
    QString m_uploadName;
    QString m_callbackName;
    QString m_callPartName;
    CloudForm* m_cloudPage; // outlives the job: its destructor waits for the pool
};
