#pragma once
// SingleApplication: the program's application object and its single-instance guard.
//
// The first process of a user holds the guard, an exclusive lock on the file
// "<private temporary folder>/<key>-<uid>.lock", and listens on a local socket; a later process of
// the same user finds the guard taken, sends one message over the socket (sendMessage) and exits.
// Taking the guard never waits, and a taken guard counts only when the first instance's socket
// accepts within 1000 ms; otherwise the later process takes over as the first (and says so in
// the log), so no start is ever kept from its window. Key, socket and lock file are per user: the
// key given to the constructor gets "-<uid>" appended; the socket "<private temporary
// folder>/<key>-<uid>" and the lock file live in the user's private temporary folder (mode 0700,
// so no other user can take, hold or replace them), the socket admits only its own user, and a
// later process sends nothing to a listener whose peer credentials name another user. Without a
// private folder the process runs alone, unguarded.
//
// Protocol: one connection carries one message, the UTF-8 bytes of the text without framing;
// the sender disconnects after writing (a sender that writes nothing sends the empty text). The
// first process turns each message into messageAvailable. Messages that arrive before start-up connected that signal are held and
// released, in arrival order, when MsgAvailableSignalBindFlag(true) is emitted.
//
// Every drag of files is answered only as a copy, by whichever widget it reaches (filedrops).
//
// GUI thread only. Nothing throws; failures are logged and leave the process running as a first
// instance that cannot receive messages.
#include "shell/start/messagegate.h"

#include <QApplication>
#include <QLockFile>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;

class SingleApplication : public QApplication {
    Q_OBJECT
public:
    // argc must outlive the application (QApplication keeps a reference).
    SingleApplication(int& argc, char** argv, const QString& key);
    ~SingleApplication() override;

    // True when another instance of this user holds the guard.
    bool isRunning() const { return m_running; }
    // The per-user key: the names of the socket and the guard's lock file.
    QString instanceKey() const { return m_key; }
    // The local server's socket path (the key inside the private temporary folder).
    QString serverName() const { return m_serverName; }
    // Sends message to the first instance: false at once in a first instance, and false when
    // the first instance does not accept or read within 10 000 ms each.
    bool sendMessage(const QString& message);
    // Start-up calls it with true once messageAvailable is connected: the messages held so far
    // go out in arrival order and later ones at once. The flag never goes back; false is ignored.
    void setMessageSignalBound(bool bound);

    // The per-user form of a key: key + "-" + the user id.
    static QString userKey(const QString& key);

    bool notify(QObject* receiver, QEvent* event) override;

signals:
    void messageAvailable(QString message);
    void MsgAvailableSignalBindFlag(bool bound);

public slots:
    void receiveMessage();

protected:
    bool event(QEvent* e) override;

private:
    bool probeGuard();
    bool reachFirstInstance();
    void startServer();

    QString m_pendingFile;
    bool m_running = false;
    MessageGate m_gate; // holds messages until messageAvailable is connected
    QString m_key;
    QString m_serverName;
    int m_guardFd = -1;                   // the guard's lock file, held for the process's life
    std::unique_ptr<QLockFile> m_lockFile; // the guard where files cannot be locked so (Windows)
    QLocalServer* m_server = nullptr;
    std::unique_ptr<QLocalSocket> m_peer; // connected to the first instance, for the first message
};
