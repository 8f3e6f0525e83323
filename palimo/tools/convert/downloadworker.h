// DownloadWorker: one download on a thread of its own, with its own network access manager.
//
// start() writes the body into the task's temporary file and, when the reply ended without
// error and the task was not cancelled, renames it to the first usable target name (an existing
// file there is replaced; one that cannot be removed gives "<base>_1.<suffix>", "_2" ...).
// Failures leave neither target nor temporary file. finished() comes once per start().
#pragma once

#include <QFile>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class DownloadTask;
class QNetworkAccessManager;
class QNetworkReply;

class DownloadWorker : public QObject {
    Q_OBJECT
public:
    // Copies what it needs of task; the task is not touched after this.
    explicit DownloadWorker(const DownloadTask* task, QObject* parent = nullptr);

    // The first candidate at or beside targetPath that holds no file or whose file could be
    // removed.
    static QString uniqueTargetPath(const QString& targetPath);

public slots:
    void start();
    void abort();

signals:
    void finished(bool success, QString errorString, QString finalPath);
    void progress(qlonglong received, qlonglong total);

private:
    void onFinished();

    const QString m_url;
    const QString m_rawHeaderJson;
    const QString m_targetPath;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    QNetworkAccessManager* m_manager = nullptr;
    QNetworkReply* m_reply = nullptr;
    QFile m_tempFile;
};
