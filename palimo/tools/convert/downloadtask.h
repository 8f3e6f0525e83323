// DownloadTask: one file the conversion page asks to fetch with an HTTP GET into a target path.
//
// Lives on the GUI thread. Its worker copies what it needs at the start and shares only the
// cancelled mark, so cancel() is safe from the GUI thread while the transfer runs on the
// worker's thread: the abort reaches the reply on its own thread through cancelRequested().
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class DownloadTask : public QObject {
    Q_OBJECT
public:
    DownloadTask(const QString& url, const QString& rawHeaderJson, const QString& targetPath,
                 const QString& resultCallback = QString(), QObject* parent = nullptr);

    QString url() const { return m_url; }
    QString rawHeaderJson() const { return m_rawHeaderJson; }
    QString targetPath() const { return m_targetPath; }
    QString resultCallback() const { return m_resultCallback; }
    bool isCancelled() const { return m_cancelled->load(); }
    std::shared_ptr<std::atomic<bool>> cancelledMark() const { return m_cancelled; }

    // "<target>_<n>.tmp", n unique among live tasks (the task's address).
    QString temporaryPath() const;

    // Marks the task cancelled, asks a running transfer to abort and removes the temporary file.
    void cancel();

signals:
    void finished(bool success, QString errorString, QString finalPath);
    void progress(qlonglong bytesReceived, qlonglong bytesTotal);
    void cancelRequested();

private:
    const QString m_url;
    const QString m_rawHeaderJson;
    const QString m_targetPath;
    const QString m_resultCallback;
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
};
