#include "httplistener.h"

#include "httprequest.h"
#include "httprequesthandler.h"
#include "httpresponse.h"

#include <QLoggingCategory>
#include <QRunnable>
#include <QSettings>
#include <QTcpSocket>
#include <QThreadPool>

namespace httpserver {

Q_LOGGING_CATEGORY(listenerLog, "httpserver.listener")

namespace {

const QByteArray kBadRequest =
    "HTTP/1.1 400 bad request\r\nConnection: close\r\n\r\n400 Bad request\r\n";
// Workers wake this often to notice the listener closing.
constexpr int kPollMs = 100;

// One connection, served on a pool thread until the peer or the listener ends it.
class Connection : public QRunnable {
public:
    Connection(qintptr fd, HttpRequestHandler* handler, int readTimeout, int maxSize,
               std::shared_ptr<std::atomic<bool>> stopping)
        : m_fd(fd), m_handler(handler), m_readTimeout(readTimeout), m_maxSize(maxSize),
          m_stopping(std::move(stopping)) {}

    void run() override {
        QTcpSocket socket;
        if (!socket.setSocketDescriptor(m_fd))
            return;
        QByteArray buffer;
        for (;;) {
            HttpRequest request(m_maxSize, socket.localPort());
            request.consume(buffer);
            if (!readRequest(socket, request, buffer))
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

private:
    // Reads until the request is complete or refused; false when the peer went away, the
    // time-out passed or the listener is closing.
    bool readRequest(QTcpSocket& socket, HttpRequest& request, QByteArray& buffer) {
        int waited = 0;
        while (request.getStatus() != HttpRequest::Complete &&
               request.getStatus() != HttpRequest::Abort) {
            if (*m_stopping || socket.state() != QAbstractSocket::ConnectedState)
                return false;
            if (!socket.waitForReadyRead(kPollMs)) {
                waited += kPollMs;
                if (waited >= m_readTimeout)
                    return false;
                continue;
            }
            waited = 0;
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
};

} // namespace

void HttpRequestHandler::service(HttpRequest&, HttpResponse& response) {
    response.setStatus(501, "not implemented");
    response.write("501 not implemented", true);
}

HttpListener::HttpListener(QSettings* settings, HttpRequestHandler* handler, QObject* parent)
    : QTcpServer(parent), m_settings(settings), m_handler(handler),
      m_pool(std::make_unique<QThreadPool>()),
      m_stopping(std::make_shared<std::atomic<bool>>(false)) {}

HttpListener::~HttpListener() { close(); }

bool HttpListener::listen() {
    if (isListening())
        close();
    const QString host = m_settings->value(QStringLiteral("host")).toString();
    const int port = m_settings->value(QStringLiteral("port")).toInt();
    m_readTimeout = m_settings->value(QStringLiteral("readTimeout"), 10000).toInt();
    m_maxRequestSize = m_settings->value(QStringLiteral("maxRequestSize"), 16000).toInt();
    m_pool->setMaxThreadCount(qMax(1, m_settings->value(QStringLiteral("maxThreads"), 100).toInt()));
    *m_stopping = false;
    const QHostAddress address = host.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(host);
    if (!QTcpServer::listen(address, static_cast<quint16>(port))) {
        qCWarning(listenerLog, "HttpListener: Cannot bind on port %i: %s", port,
                  qPrintable(errorString()));
        return false;
    }
    return true;
}

void HttpListener::close() {
    QTcpServer::close();
    *m_stopping = true;
    m_pool->waitForDone();
}

void HttpListener::incomingConnection(qintptr socketDescriptor) {
    auto* connection = new Connection(socketDescriptor, m_handler, m_readTimeout,
                                      m_maxRequestSize, m_stopping);
    connection->setAutoDelete(true);
    m_pool->start(connection);
}

} // namespace httpserver
