#include "httplistener.h"

#include "httprequest.h"
#include "httprequesthandler.h"
#include "httpresponse.h"
#include "peerowner.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QRunnable>
#include <QSettings>
#include <QTcpSocket>
#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace httpserver {

Q_LOGGING_CATEGORY(listenerLog, "httpserver.listener")

// One accepted connection as the listener sees it. The table's mutex guards running and
// evicted's setting; the flags are atomic for the worker's reads without it.
struct ConnectionEntry {
    // Whether a worker has taken the connection.
    bool running = false;
    // Since when (steady clock, ms) the worker has been waiting for the connection's next
    // request; -1 while the connection waits for a worker or is being answered.
    std::atomic<qint64> waitingSince{-1};
    std::atomic<bool> evicted{false};
};

// The connections accepted and not yet ended, shared by the listener and its workers.
//
// A new connection must not wait behind connections that only sit on a worker waiting for
// their request (idle, or a peer trickling its head): while connections wait for a worker that
// no free worker and no closing connection will give them, the one that has waited longest for
// its request is closed. Workers take waiting connections in the order they came, so the
// count, not the choice of victim, decides who gets the freed worker.
struct ConnectionTable {
    QMutex mutex;
    std::list<std::shared_ptr<ConnectionEntry>> entries;
    int maxThreads = 100;

    // Called with the mutex held whenever a connection comes or starts waiting for a request.
    void makeRoom() {
        int queued = 0, running = 0, closing = 0;
        for (const auto& entry : entries) {
            if (!entry->running) {
                ++queued;
                continue;
            }
            ++running;
            if (entry->evicted)
                ++closing;
        }
        for (int need = queued - (maxThreads - running) - closing; need > 0; --need) {
            ConnectionEntry* longest = nullptr;
            qint64 longestSince = 0;
            for (const auto& entry : entries) {
                const qint64 since = entry->waitingSince;
                if (entry->running && !entry->evicted && since >= 0 &&
                    (!longest || since < longestSince)) {
                    longest = entry.get();
                    longestSince = since;
                }
            }
            if (!longest)
                return;
            longest->evicted = true;
        }
    }
};

namespace {

const QByteArray kBadRequest =
    "HTTP/1.1 400 bad request\r\nConnection: close\r\n\r\n400 Bad request\r\n";
// Workers wake this often to notice the listener closing or evicting them.
constexpr int kPollMs = 100;

qint64 nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

#ifdef Q_OS_UNIX
bool endpointOf(int (*name)(int, sockaddr*, socklen_t*), qintptr fd, QHostAddress& address,
                quint16& port) {
    sockaddr_storage storage{};
    socklen_t size = sizeof storage;
    if (name(int(fd), reinterpret_cast<sockaddr*>(&storage), &size) != 0)
        return false;
    address = QHostAddress(reinterpret_cast<const sockaddr*>(&storage));
    port = storage.ss_family == AF_INET6
               ? ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port)
               : ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
    return true;
}
#endif

// Another user on the machine may connect to the loopback port too; where the system can tell
// who is at the other end, only the user running the server is served. For each accepted
// socket, whether it may be served.
std::vector<bool> peersMayConnect(const std::vector<qintptr>& fds) {
    std::vector<bool> may(fds.size(), true);
#ifdef Q_OS_UNIX
    std::vector<LoopbackConnection> connections(fds.size());
    for (size_t i = 0; i < fds.size(); ++i) {
        LoopbackConnection& c = connections[i];
        if (!endpointOf(::getpeername, fds[i], c.peer, c.peerPort) ||
            !endpointOf(::getsockname, fds[i], c.us, c.usPort))
            c = LoopbackConnection(); // no address: no owner found, served as before
    }
    const std::vector<std::optional<uint>> owners = loopbackPeerOwners(connections);
    for (size_t i = 0; i < fds.size(); ++i) {
        if (owners[i] && *owners[i] != ::getuid()) {
            qCDebug(listenerLog) << "HttpListener: refused a connection of user" << *owners[i];
            may[i] = false;
        }
    }
#endif
    return may;
}

} // namespace

// Who is at the other end of each connection is found out before the connection counts among
// those waiting for a worker: another user's connections, counted, made the listener close the
// user's own connections waiting for their next request. The kernel's tables are read on a
// thread of the listener's own, once for all the connections that came meanwhile, so a burst
// costs a reading or two, and neither the listener's thread nor a worker waits for it. Another
// user's connections are closed at once; the others are handed to admit.
class OwnerCheck {
public:
    explicit OwnerCheck(std::function<void(qintptr)> admit)
        : m_admit(std::move(admit)), m_thread([this] { run(); }) {}
    ~OwnerCheck() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
        for (const qintptr fd : m_pending)
            closeSocket(fd);
    }
    void add(qintptr fd) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pending.push_back(fd);
        }
        m_wake.notify_one();
    }

private:
    static void closeSocket(qintptr fd) {
#ifdef Q_OS_UNIX
        ::close(int(fd));
#else
        QTcpSocket socket;
        if (socket.setSocketDescriptor(fd))
            socket.abort();
#endif
    }
    void run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_pending.empty(); });
            if (m_stop)
                return;
            std::vector<qintptr> batch;
            batch.swap(m_pending);
            lock.unlock();
            const std::vector<bool> may = peersMayConnect(batch);
            for (size_t i = 0; i < batch.size(); ++i) {
                if (may[i])
                    m_admit(batch[i]);
                else
                    closeSocket(batch[i]);
            }
            lock.lock();
        }
    }

    std::function<void(qintptr)> m_admit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<qintptr> m_pending;
    bool m_stop = false;
    std::thread m_thread; // last: starts once the rest is made
};

namespace {

// One connection, served on a pool thread until the peer or the listener ends it.
class Connection : public QRunnable {
public:
    Connection(qintptr fd, HttpRequestHandler* handler, int readTimeout, int maxSize,
               std::shared_ptr<std::atomic<bool>> stopping, std::shared_ptr<ConnectionTable> table,
               std::shared_ptr<ConnectionEntry> entry)
        : m_fd(fd), m_handler(handler), m_readTimeout(readTimeout), m_maxSize(maxSize),
          m_stopping(std::move(stopping)), m_table(std::move(table)), m_entry(std::move(entry)) {}

    void run() override {
        {
            QMutexLocker lock(&m_table->mutex);
            m_entry->running = true;
        }
        serve();
        QMutexLocker lock(&m_table->mutex);
        m_table->entries.remove(m_entry);
    }

private:
    void serve() {
        QTcpSocket socket;
        if (!socket.setSocketDescriptor(m_fd))
            return;
        QByteArray buffer;
        for (;;) {
            HttpRequest request(m_maxSize, socket.localPort());
            request.consume(buffer);
            {
                QMutexLocker lock(&m_table->mutex);
                m_entry->waitingSince = nowMs();
                m_table->makeRoom();
            }
            const bool complete = readRequest(socket, request, buffer);
            m_entry->waitingSince = -1;
            if (!complete)
                break;
            if (request.getStatus() == HttpRequest::Abort) {
                socket.write(kBadRequest);
                socket.waitForBytesWritten(kPollMs * 10);
                break;
            }
            const bool keepAlive = request.keepAlive() && !*m_stopping;
            HttpResponse response(&socket, keepAlive);
            m_handler->service(request, response);
            if (!response.hasSentLastPart() && !response.write(QByteArray(), true))
                break;
            if (!keepAlive)
                break;
        }
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.waitForDisconnected(kPollMs);
    }

    // Reads until the request is complete or refused; false when the peer went away, a time-out
    // passed, the listener evicted the connection or is closing. The head (request line and
    // headers) must be complete within the read time-out counted from the start of the wait, so
    // a peer that trickles a byte now and then cannot keep the worker; a body may take the read
    // time-out between any two of its parts.
    bool readRequest(QTcpSocket& socket, HttpRequest& request, QByteArray& buffer) {
        QElapsedTimer head;
        head.start();
        int idle = 0;
        while (request.getStatus() != HttpRequest::Complete &&
               request.getStatus() != HttpRequest::Abort) {
            if (*m_stopping || m_entry->evicted || socket.state() != QAbstractSocket::ConnectedState)
                return false;
            if (request.getStatus() != HttpRequest::WaitForBody && head.elapsed() >= m_readTimeout)
                return false;
            if (!socket.waitForReadyRead(kPollMs)) {
                idle += kPollMs;
                if (idle >= m_readTimeout)
                    return false;
                continue;
            }
            idle = 0;
            buffer += socket.readAll();
            request.consume(buffer);
        }
        return true;
    }

    qintptr m_fd;
    HttpRequestHandler* m_handler;
    int m_readTimeout;
    int m_maxSize;
    std::shared_ptr<std::atomic<bool>> m_stopping;
    std::shared_ptr<ConnectionTable> m_table;
    std::shared_ptr<ConnectionEntry> m_entry;
};

} // namespace

void HttpRequestHandler::service(HttpRequest&, HttpResponse& response) {
    response.setStatus(501, "not implemented");
    response.write("501 not implemented", true);
}

HttpListener::HttpListener(QSettings* settings, HttpRequestHandler* handler, QObject* parent)
    : QTcpServer(parent), m_settings(settings), m_handler(handler),
      m_pool(std::make_unique<QThreadPool>()),
      m_stopping(std::make_shared<std::atomic<bool>>(false)),
      m_connections(std::make_shared<ConnectionTable>()) {}

HttpListener::~HttpListener() { close(); }

bool HttpListener::listen() {
    if (isListening())
        close();
    const QString host = m_settings->value(QStringLiteral("host")).toString();
    const int port = m_settings->value(QStringLiteral("port")).toInt();
    m_readTimeout = m_settings->value(QStringLiteral("readTimeout"), 10000).toInt();
    m_maxRequestSize = m_settings->value(QStringLiteral("maxRequestSize"), 16000).toInt();
    m_pool->setMaxThreadCount(qMax(1, m_settings->value(QStringLiteral("maxThreads"), 100).toInt()));
    {
        QMutexLocker lock(&m_connections->mutex);
        m_connections->maxThreads = m_pool->maxThreadCount();
    }
    *m_stopping = false;
    m_check = std::make_unique<OwnerCheck>([this](qintptr fd) { admit(fd); });
    const QHostAddress address = host.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(host);
    if (!QTcpServer::listen(address, static_cast<quint16>(port))) {
        qCWarning(listenerLog, "HttpListener: Cannot bind on port %i: %s", port,
                  qPrintable(errorString()));
        m_check.reset();
        return false;
    }
    return true;
}

void HttpListener::close() {
    QTcpServer::close();
    *m_stopping = true;
    m_check.reset(); // connections not yet checked are closed
    m_pool->waitForDone();
}

void HttpListener::incomingConnection(qintptr socketDescriptor) {
    if (m_check)
        m_check->add(socketDescriptor);
}

void HttpListener::admit(qintptr socketDescriptor) {
    auto entry = std::make_shared<ConnectionEntry>();
    {
        QMutexLocker lock(&m_connections->mutex);
        m_connections->entries.push_back(entry);
        m_connections->makeRoom();
    }
    auto* connection = new Connection(socketDescriptor, m_handler, m_readTimeout, m_maxRequestSize,
                                      m_stopping, m_connections, std::move(entry));
    connection->setAutoDelete(true);
    m_pool->start(connection);
}

} // namespace httpserver
