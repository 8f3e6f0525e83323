#pragma once
// LibreOffice Writer as the word processor. Both word-processor ProgIDs ("kwps.Application",
// "word.Application", "Word.Application") start, or reach, one Writer that listens on a per-user
// UNO pipe; "running" means that pipe answers. The UNO work is done by a small long-lived
// companion (writerbridge.py, run with Debian's /usr/bin/python3, which has python3-uno): one
// JSON request and one JSON answer per line, objects as integer handles.
//
// Every request has a time-out; a companion that misses one is ended and the next request starts
// a fresh one (handles of the old one then fail). GUI thread only.
#include "automationbackend.h"

#include <QJsonObject>
#include <QString>

class QProcess;

class WriterBackend : public AutomationBackend {
public:
    struct Options {
        QString python = QStringLiteral("/usr/bin/python3");
        QString soffice;          // empty: "soffice" from PATH, else /usr/bin/soffice
        QString pipeName;         // empty: "palimo-office-<uid>"
        QString profileDir;       // empty: the user's own LibreOffice profile
        bool headless = false;    // tests run Writer without windows
        int startTimeoutMs = 120000; // a first start with a fresh profile takes seconds
        int callTimeoutMs = 30000;
    };

    WriterBackend();
    explicit WriterBackend(Options options);
    ~WriterBackend() override;

    int start(const QString& progId) override;
    bool isRunning() override;
    int attachRunning() override;
    int querySubObject(int handle, const QString& name, const QVariantList& args) override;
    QVariant dynamicCall(int handle, const QString& name, const QVariantList& args,
                         bool* ok = nullptr) override;
    QVariant property(int handle, const QString& name) override;
    bool setProperty(int handle, const QString& name, const QVariant& value) override;
    void release(int handle) override;

    // Asks the Writer this backend reaches to end (tests end the instance they started).
    void terminateOffice();
    const Options& options() const { return m_options; }

private:
    bool ensureCompanion();
    void endCompanion();
    // Sends one request and waits for its answer; an answer with "ok" false, or none in time,
    // gives an empty object.
    QJsonObject request(QJsonObject message, int timeoutMs);

    Options m_options;
    QProcess* m_companion = nullptr;
    QByteArray m_pending;
    int m_nextId = 1;
};
