// HttpListener: the server socket and its pool of worker threads (see httpserver.h).
#pragma once

#include <QTcpServer>

#include <atomic>
#include <memory>

class QSettings;
class QThreadPool;

namespace httpserver {

class HttpRequestHandler;
class OwnerCheck;
struct ConnectionTable;

class HttpListener : public QTcpServer {
    Q_OBJECT
public:
    // Does not listen yet. settings and handler are not owned and must outlive the listener.
    HttpListener(QSettings* settings, HttpRequestHandler* handler, QObject* parent = nullptr);
    // Closes the socket and waits for the connections being served.
    ~HttpListener() override;

    // Binds to "host" (empty: any address) and "port" of the settings; false when the bind
    // fails (logged as "HttpListener: Cannot bind on port %i: %s"). A listening listener
    // is closed first.
    bool listen();
    // Stops accepting, ends open connections (each at its next wait) and waits for them.
    void close();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    // A connection whose peer may be served: counted, and queued for a worker (owner check's
    // thread).
    void admit(qintptr socketDescriptor);

    QSettings* m_settings;
    HttpRequestHandler* m_handler;
    std::unique_ptr<QThreadPool> m_pool;
    std::shared_ptr<std::atomic<bool>> m_stopping;
    // The connections accepted and not yet ended, shared with them.
    std::shared_ptr<ConnectionTable> m_connections;
    // Finds out whose each new connection is before it counts (the thread of its own).
    std::unique_ptr<OwnerCheck> m_check;
    int m_readTimeout = 10000;
    int m_maxRequestSize = 16000;
};

} // namespace httpserver
