/*
 * Makes one process of a user the first instance and lets later ones hand it a message. The
 * constructor probes a shared-memory segment, with a lock file as the second means, and starts a
 * local server unless another instance holds the guard. A later process uses sendMessage();
 * receiveMessage() collects the bytes and passes the text to m_gate, which keeps it until
 * MsgAvailableSignalBindFlag reports a bound receiver. File-open events bypass the gate.
 */
#include "shell/singleapplication.h"

#include "foundation/files/safepaths.h"

#include <QDir>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
constexpr int kTimeoutMs = 10000;

QString currentUserId() {
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}
} // namespace

QString SingleApplication::userKey(const QString& key) {
    // With user id 1000 the key "app" becomes "app-1000", so users on one machine get separate
    // segments and servers.
    return key + QLatin1Char('-') + currentUserId();
}

SingleApplication::SingleApplication(int& argc, char** argv, const QString& key)
    : QApplication(argc, argv), m_key(userKey(key)) {
    QString lockFolder = getPrivateTempDir();
    if (lockFolder.isEmpty())
        lockFolder = QDir::tempPath();
    m_lockFile = std::make_unique<QLockFile>(
        QDir(lockFolder).absoluteFilePath(QStringLiteral("singleLockFile.lock")));
    connect(&m_gate, &MessageGate::messageAvailable, this, &SingleApplication::messageAvailable);
    connect(this, &SingleApplication::MsgAvailableSignalBindFlag, this,
            &SingleApplication::setMessageSignalBound);
    if (!probeGuard())
        return;
    // A second instance must not get here: startServer() removes any server of the same name,
    // which would cut off the first one.
    if (!m_running)
        startServer();
}

SingleApplication::~SingleApplication() {
    // The server closes before the lock and segment are released, so the name is free by the time
    // another process can become first.
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_lockFile && m_lockFile->isLocked())
        m_lockFile->unlock();
    if (m_sharedMemory.isAttached())
        m_sharedMemory.detach();
}

// Decides first or second instance. False when the guard itself cannot be used: the process
// then runs as a first instance without a server.
bool SingleApplication::probeGuard() {
    m_sharedMemory.setKey(m_key);
    if (m_sharedMemory.create(1, QSharedMemory::ReadWrite))
        return true;
    switch (m_sharedMemory.error()) {
    case QSharedMemory::AlreadyExists:
        // A segment left by a crashed instance goes away once nobody is attached to it.
        if (m_sharedMemory.attach(QSharedMemory::ReadWrite))
            m_sharedMemory.detach();
        // The second create() tells the cases apart: it succeeds if the detach removed an orphaned
        // segment, and fails while another process is still attached.
        m_running = !m_sharedMemory.create(1, QSharedMemory::ReadWrite);
        return true;
    case QSharedMemory::UnknownError:
        // Here the lock file decides instead: failing to get it within 10 ms counts as a second
        // instance.
        m_running = !m_lockFile->tryLock(10);
        return true;
    default:
        qInfo() << "Create SharedMemory error:" << int(m_sharedMemory.error());
        return false;
    }
}

void SingleApplication::startServer() {
    m_server = new QLocalServer(this);
    // Only processes of this user may connect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleApplication::receiveMessage);
    // On Unix a socket file left by a crash would make listen() fail because the address is in
    // use.
    QLocalServer::removeServer(m_key);
    if (!m_server->listen(m_key))
        qInfo() << "Not able to start the Server : " << m_server->errorString();
}

bool SingleApplication::sendMessage(const QString& message) {
    if (!m_running)
        return false;
    QLocalSocket socket(this);
    socket.connectToServer(m_key, QIODevice::ReadWrite);
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    socket.write(message.toUtf8());
    bool written = true;
    // One wait may send only part of the buffer, so it repeats until nothing is left. The timeout
    // applies to each wait, not to the whole message.
    while (written && socket.bytesToWrite() > 0)
        written = socket.waitForBytesWritten(kTimeoutMs);
    // The disconnect marks the end of the message for the receiver's read loop.
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kTimeoutMs);
    return written;
}

void SingleApplication::setMessageSignalBound(bool bound) {
    // Passing false does nothing; an opened gate stays open.
    if (bound)
        m_gate.open();
}

void SingleApplication::receiveMessage() {
    if (!m_server)
        return;
    QLocalSocket* socket = m_server->nextPendingConnection();
    if (!socket)
        return;
    if (!socket->bytesAvailable() && !socket->waitForReadyRead(kTimeoutMs)) {
        qInfo() << "SingleApplication: no message:" << socket->errorString();
        socket->deleteLater();
        return;
    }
    // A long message may arrive in parts; the sender disconnects after the last one.
    QByteArray bytes = socket->readAll();
    while (socket->state() == QLocalSocket::ConnectedState && socket->waitForReadyRead(1000))
        bytes += socket->readAll();
    socket->disconnectFromServer();
    socket->deleteLater();
    // Decoded only once complete, since a multi-byte UTF-8 character may be split between two
    // parts.
    m_gate.deliver(QString::fromUtf8(bytes));
}

bool SingleApplication::event(QEvent* e) {
    if (e->type() != QEvent::FileOpen)
        return QApplication::event(e);
    m_pendingFile.clear();
    const QString file = static_cast<QFileOpenEvent*>(e)->file();
    const QFileInfo info(file);
    if (info.exists() && info.isFile() && info.isReadable()) {
        // Emitted without the gate, so a receiver not yet connected misses it; the first instance
        // also keeps the path in m_pendingFile. A missing or unreadable file leaves that empty.
        emit messageAvailable(file);
        if (!m_running)
            m_pendingFile = file;
    }
    return true;
}
