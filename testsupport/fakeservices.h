// FakeServices: an in-process stand-in for the maker's web services, for tests.
//
// A plain HTTP/1.1 server on 127.0.0.1 at a port the system picks. Tests script routes by method
// and path (query ignored) with canned replies, delays, stalls (never answer) and refusals
// (close the connection at once), point the service settings at baseUrl(), and read back every
// request that arrived: method, path, query, headers in arrival order and body.
//
// Lives on the thread that creates it and serves from that thread's event loop, so a test that
// waits in a nested loop (HttpRequest, QEventLoop) is served meanwhile. Unscripted requests get
// 404 with the body "not found". Not part of the shipped program; plain HTTP only.
#pragma once

#include "eventwait.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <functional>

class QTcpServer;
class QTcpSocket;

struct FakeRequest {
    QByteArray method;
    QString path;                                 // percent-decoded path without the query
    QString query;                                // the raw query text after "?", empty when none
    QList<QPair<QByteArray, QByteArray>> headers; // as they arrived
    QByteArray body;

    // The first header of that name (compared ignoring case); empty when absent.
    QByteArray header(const QByteArray& name) const;
    // Whether a header of that name arrived, also with an empty value.
    bool hasHeader(const QByteArray& name) const;
};

struct FakeReply {
    enum class Action { Answer, Stall, Refuse, Stream };

    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0; // wait before answering
    Action action = Action::Answer;

    static FakeReply json(const QByteArray& body, int status = 200);
    static FakeReply text(const QByteArray& body, int status = 200);
    static FakeReply html(const QByteArray& body, int status = 200); // a page a web view shows
    static FakeReply stall();
    static FakeReply refuse();
    // Sends the status line and the reply's headers (no length of its own; a test may give one)
    // and keeps the connection open: the test
    // writes the body piece by piece with writeStream and ends it with endStream.
    static FakeReply stream();
};

class FakeServices : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<FakeReply(const FakeRequest&)>;

    explicit FakeServices(QObject* parent = nullptr);
    ~FakeServices() override;

    // Starts listening; false when no port could be bound. Done by the constructor already.
    bool isListening() const;
    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;

    // Every request of method ("GET", "POST", ...) to path gets reply (until replaced).
    void route(const QByteArray& method, const QString& path, const FakeReply& reply);
    // The reply is made per request.
    void route(const QByteArray& method, const QString& path, Handler handler);
    void clearRoutes();

    QList<FakeRequest> requests() const;
    void clearRequests();
    // Runs the event loop until at least count requests have arrived or timeoutMs has passed.
    // A short timeoutMs only suits a check that no request comes.
    bool waitForRequests(int count, int timeoutMs = testsupport::kEventDeadlineMs);

    // The body pieces of the oldest open stream reply; false when none is open.
    bool writeStream(const QByteArray& bytes);
    bool endStream();
    // Streams whose connection is still open (the client may have gone away meanwhile).
    int openStreams() const;

signals:
    // Emitted after the route's reply has started (a stream reply is open for writeStream).
    void requestArrived(const FakeRequest& request);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const FakeRequest& request);
    void writeReply(QTcpSocket* socket, const FakeReply& reply);

    QTcpServer* m_server;
    QMap<QPair<QByteArray, QString>, Handler> m_routes;
    QList<FakeRequest> m_requests;
    QMap<QTcpSocket*, QByteArray> m_buffers;
    QList<QPointer<QTcpSocket>> m_streams;
};
