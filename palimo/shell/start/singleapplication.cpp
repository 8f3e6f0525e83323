#include "shell/start/singleapplication.h"

#include "foundation/files/safepaths.h"
#include "foundation/widgets/filedrops.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QThread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
constexpr int kTimeoutMs = 10000;
// How long a later process keeps trying to reach the holder of the guard: a first instance
// that has just taken the guard starts listening at once, so a holder that does not answer by
// then is not an instance that will; the later process opens its own window instead.
constexpr int kReachMs = 1000;

QString currentUserId() {
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

// The listener at the other end must be a process of this user: file paths of documents go to
// it. Its credentials as the kernel recorded them when it started listening.
bool isListenerOurs(QLocalSocket& socket) {
#if defined(Q_OS_LINUX)
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    if (peer.uid == ::getuid())
        return true;
    qWarning() << "SingleApplication: the listener belongs to user" << peer.uid << "; not used";
    return false;
#elif defined(Q_OS_UNIX)
    uid_t uid = 0;
    gid_t gid = 0;
    return ::getpeereid(int(socket.socketDescriptor()), &uid, &gid) == 0 && uid == ::getuid();
#else
    Q_UNUSED(socket);
    return true;
#endif
}

// Connects to the first instance's server; null when it does not answer in time or is not ours.
std::unique_ptr<QLocalSocket> connectToListener(const QString& name, int timeoutMs) {
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(name, QIODevice::ReadWrite);
    if (!socket->waitForConnected(timeoutMs))
        return nullptr;
    if (!isListenerOurs(*socket)) {
        socket->abort();
        return nullptr;
    }
    return socket;
}

// The server's name: a socket in the private temporary folder, which only this user can enter,
// so nobody else can take the name first. Empty without that folder.
QString serverNameFor(const QString& key) {
#ifdef Q_OS_UNIX
    const QString folder = getPrivateTempDir();
    return folder.isEmpty() ? QString() : QDir(folder).absoluteFilePath(key);
#else
    return key;
#endif
}
} // namespace

QString SingleApplication::userKey(const QString& key) {
    return key + QLatin1Char('-') + currentUserId();
}

SingleApplication::SingleApplication(int& argc, char** argv, const QString& key)
    : QApplication(argc, argv), m_key(userKey(key)), m_serverName(serverNameFor(m_key)) {
    connect(&m_gate, &MessageGate::messageAvailable, this, &SingleApplication::messageAvailable);
    connect(this, &SingleApplication::MsgAvailableSignalBindFlag, this,
            &SingleApplication::setMessageSignalBound);
    if (m_serverName.isEmpty()) {
        qWarning() << "SingleApplication: no private folder for the guard's socket; running alone";
        return;
    }
    if (!probeGuard())
        return;
    // Only a listening first instance counts: a holder of the guard that does not answer (one
    // that is stuck, or no instance at all) must not keep this start from its window.
    if (m_running && !reachFirstInstance()) {
        qWarning() << "SingleApplication: the guard is taken but no instance answers within"
                   << kReachMs << "ms; starting anyway";
        m_running = false;
    }
    if (!m_running)
        startServer();
}

bool SingleApplication::reachFirstInstance() {
    QDeadlineTimer deadline(kReachMs);
    for (;;) {
        if (auto socket = connectToListener(m_serverName, 500)) {
            m_peer = std::move(socket);
            return true;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
}

SingleApplication::~SingleApplication() {
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
#ifdef Q_OS_UNIX
    if (m_guardFd >= 0)
        ::close(m_guardFd); // releases the guard
#endif
    if (m_lockFile && m_lockFile->isLocked())
        m_lockFile->unlock();
}

// Decides first or second instance, without waiting: the guard is free (taken now), or held by
// another process of this user. False when the guard itself cannot be used: the process then
// runs as a first instance without a server. The lock file lies in the private folder, where no
// other user can make, hold or replace it; the kernel lets go of it when its holder ends.
bool SingleApplication::probeGuard() {
    const QString folder = getPrivateTempDir();
    if (folder.isEmpty())
        return false;
    const QString path = QDir(folder).absoluteFilePath(m_key + QStringLiteral(".lock"));
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        qWarning() << "SingleApplication: the guard" << path << "cannot be used; running alone";
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_guardFd = fd;
        return true;
    }
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    if (!held) {
        qWarning() << "SingleApplication: the guard" << path << "cannot be locked; running alone";
        return false;
    }
    m_running = true;
    return true;
#else
    m_lockFile = std::make_unique<QLockFile>(path);
    if (m_lockFile->tryLock(0))
        return true;
    if (m_lockFile->error() != QLockFile::LockFailedError)
        return false;
    m_running = true;
    return true;
#endif
}

void SingleApplication::startServer() {
    m_server = new QLocalServer(this);
    // Only processes of this user may connect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleApplication::receiveMessage);
    QLocalServer::removeServer(m_serverName);
    if (!m_server->listen(m_serverName))
        qInfo() << "Not able to start the Server : " << m_server->errorString();
}

bool SingleApplication::sendMessage(const QString& message) {
    if (!m_running)
        return false;
    // One connection carries one message: the one made at start-up serves the first.
    std::unique_ptr<QLocalSocket> socket = std::move(m_peer);
    if (!socket || socket->state() != QLocalSocket::ConnectedState) {
        socket = connectToListener(m_serverName, kTimeoutMs);
        if (!socket)
            return false;
    }
    socket->write(message.toUtf8());
    bool written = true;
    while (written && socket->bytesToWrite() > 0)
        written = socket->waitForBytesWritten(kTimeoutMs);
    socket->disconnectFromServer();
    if (socket->state() != QLocalSocket::UnconnectedState)
        socket->waitForDisconnected(kTimeoutMs);
    return written;
}

void SingleApplication::setMessageSignalBound(bool bound) {
    if (bound)
        m_gate.open();
}

void SingleApplication::receiveMessage() {
    if (!m_server)
        return;
    QLocalSocket* socket = m_server->nextPendingConnection();
    if (!socket)
        return;
    // A sender that disconnects without writing sent the empty message (a start with an empty
    // argument): it still brings this instance to the front. Only silence drops the connection.
    if (!socket->bytesAvailable() && !socket->waitForReadyRead(kTimeoutMs) &&
        socket->state() == QLocalSocket::ConnectedState) {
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
    m_gate.deliver(QString::fromUtf8(bytes));
}

bool SingleApplication::notify(QObject* receiver, QEvent* event) {
    // Asked of every event: only a drag of files takes the longer way.
    if (!filedrops::isFileDrag(event))
        return QApplication::notify(receiver, event);
    return filedrops::answer(receiver, event,
                             [&] { return QApplication::notify(receiver, event); });
}

bool SingleApplication::event(QEvent* e) {
    if (e->type() != QEvent::FileOpen)
        return QApplication::event(e);
    m_pendingFile.clear();
    const QString file = static_cast<QFileOpenEvent*>(e)->file();
    const QFileInfo info(file);
    if (info.exists() && info.isFile() && info.isReadable()) {
        emit messageAvailable(file);
        if (!m_running)
            m_pendingFile = file;
    }
    return true;
}
