// UploadTask: one local file the conversion page asks to send with an HTTP POST.
//
// Lives on the GUI thread. The worker copies what it needs at the start and shares only the
// cancelled mark, so cancel() is safe from the GUI thread while the transfer runs on the
// worker's thread: the abort reaches the reply on its own thread through cancelRequested().
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class UploadTask : public QObject {
    Q_OBJECT
public:
    static constexpr int kRetries = 3;

    // taskId empty: a new UUID (36 characters, no braces).
    UploadTask(const QString& filePath, const QString& url, const QString& rawHeaderJson,
               const QString& resultCallback = QString(), const QString& taskId = QString(),
               int retriesLeft = kRetries, QObject* parent = nullptr);

    QString filePath() const { return m_filePath; }
    QString url() const { return m_url; }
    QString rawHeaderJson() const { return m_rawHeaderJson; }
    QString taskId() const { return m_taskId; }
    QString resultCallback() const { return m_resultCallback; }
    int retriesLeft() const { return m_retriesLeft; }
    bool isCancelled() const { return m_cancelled->load(); }
    std::shared_ptr<std::atomic<bool>> cancelledMark() const { return m_cancelled; }

    // Marks the task cancelled and asks a running transfer to abort.
    void cancel();

signals:
    void cancelRequested();

private:
    const QString m_filePath;
    const QString m_url;
    const QString m_rawHeaderJson;
    const QString m_taskId;
    const QString m_resultCallback;
    const int m_retriesLeft;
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
};
