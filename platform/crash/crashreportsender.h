#pragma once
// Sends one crash dump to the crash-report service as a multipart/form-data POST with a single
// file field. Asynchronous: send() returns at once and `done` runs on the sender's thread (which
// needs an event loop) when the reply has finished or the time-out passed.
//
// The sender owns its network access manager and every reply; it must outlive the upload.
// TLS peers are verified as Qt does by default. Nothing throws.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;

class CrashReportSender : public QObject {
    Q_OBJECT
public:
    // ok: an HTTP 2xx answer arrived; body: the answer (may be empty).
    using Done = std::function<void(bool ok, const QByteArray& body)>;

    explicit CrashReportSender(QObject* parent = nullptr);

    // False (and `done` is not called) when the file cannot be opened or the address is not
    // http(s).
    bool send(const QUrl& url, const QString& fieldName, const QString& filePath, Done done,
              int timeoutMs = 30000);

private:
    QNetworkAccessManager* m_manager;
};
