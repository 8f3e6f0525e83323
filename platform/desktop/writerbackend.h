#pragma once
// LibreOffice Writer as the word processor. Both word-processor ProgIDs ("kwps.Application",
// "word.Application", "Word.Application") start, or reach, one Writer that listens on this
// backend's UNO pipe; "running" means that pipe answers. The UNO work is done by a small long-lived
// companion (writerbridge.py, run with Debian's /usr/bin/python3, which has python3-uno): one
// JSON request and one JSON answer per line, objects as integer handles.
//
// The pipe is a socket inside a folder of the shared temporary folder
// ("/tmp/OSL_PIPE_<uid>_<pipe name>/s"). The companion makes that folder owner-only before Writer
// starts, so only this user can reach the socket and nobody can put one there first, while Writer
// keeps the user's own umask for everything it writes. The default name holds a random part; a
// name whose folder someone else took first gives way to a fresh one (pipeName() follows), and
// the companion connects only through a folder and to a socket that are this user's. The Writer a
// backend started is ended by shutdown() (the program calls shutdownAutomationBackend() at its
// end) and by the destructor.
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
        QString pipeName;         // the first name tried; empty: "palimo-office-<uid>-<random hex>"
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
    // Ends the Writer this backend started (asked first, then its process group) and the
    // companion; a Writer holding unsaved documents is left running. Only the companion ends
    // when this backend started no Writer.
    void shutdown() override;

    // Asks the Writer this backend reaches to end (tests end the instance they started).
    void terminateOffice();
    const Options& options() const { return m_options; }
    // The pipe's name now: options().pipeName until a start had to take a fresh one.
    QString pipeName() const { return m_pipeName; }

private:
    bool ensureCompanion();
    void endOffice(bool keepModified);
    void endCompanion();
    // Sends one request and waits for its answer; an answer with "ok" false, or none in time,
    // gives an empty object.
    QJsonObject request(QJsonObject message, int timeoutMs);

    Options m_options;
    QString m_pipeName;
    QProcess* m_companion = nullptr;
    QByteArray m_pending;
    int m_nextId = 1;
    qint64 m_officeGroup = 0; // the process group of the Writer this backend started
};
