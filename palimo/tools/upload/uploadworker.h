// UploadWorker: one upload attempt on a thread of its own, with its own network access manager.
//
// start() posts the file's bytes with the content type "application/octet-stream" and the
// page's headers, then judges the reply: code 200 in a JSON object is success. finished() comes
// exactly once per start(), also when the reply is destroyed before it ended. The task pointer
// is only handed back in the signals, never used: the task may be gone by then.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class UploadTask;

class UploadWorker : public QObject {
    Q_OBJECT
public:
    explicit UploadWorker(UploadTask* task, QObject* parent = nullptr);

public slots:
    void start();
    // Marks the task cancelled and aborts the reply; call on the worker's thread.
    void cancel();
    void onUploadProgress(qlonglong bytesSent, qlonglong bytesTotal);
    void onFinished();

signals:
    void progress(UploadTask* task, int percent);
    void finished(UploadTask* task, bool success, QString errorString);

private:
    void report(bool success, const QString& text);

    UploadTask* const m_task;
    QString m_filePath;
    QString m_url;
    QString m_rawHeaderJson;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    QNetworkAccessManager* m_manager = nullptr;
    QNetworkReply* m_reply = nullptr;
    bool m_reported = false;
};
