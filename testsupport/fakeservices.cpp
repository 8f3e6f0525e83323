/*
 * Accepts HTTP connections, collects each socket's bytes until a whole request is there, records
 * it and answers it from a table keyed by method and path. Data goes from onReadyRead through
 * parseHead to answer, and an ordinary reply goes on to writeReply, at once or after its delay.
 * Unfinished input is kept per socket and dropped on disconnect. Stream replies wait in a list,
 * oldest first, which writeStream and endStream serve from the front.
 */
#include "fakeservices.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

// A reply of status with body and its Content-Type: the canned replies differ only in the type.
FakeReply replyWithBody(const QByteArray& body, int status, const QByteArray& contentType) {
    FakeReply reply;
    reply.status = status;
    reply.headers << qMakePair(QByteArray("Content-Type"), contentType);
    reply.body = body;
    return reply;
}

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Parses the head of a request; false when it is malformed.
bool parseHead(const QByteArray& head, FakeRequest& request) {
    const QList<QByteArray> lines = head.split('\n');
    // Splitting at '\n' leaves a '\r' on each line, which trimmed() removes. "GET /a HTTP/1.1"
    // gives three parts; fewer than three is malformed.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() < 3)
        return false;
    request.method = first.at(0);
    const QByteArray target = first.at(1);
    // The target is split before decoding, so an encoded "%3F" stays in the path. "/a%20b?x=%31"
    // gives path "/a b" and query "x=%31".
    const int mark = target.indexOf('?');
    request.path = QUrl::fromPercentEncoding(mark < 0 ? target : target.left(mark));
    request.query = mark < 0 ? QString() : QString::fromLatin1(target.mid(mark + 1));
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon > 0)
            request.headers << qMakePair(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return true;
}

} // namespace

QByteArray FakeRequest::header(const QByteArray& name) const {
    for (const auto& pair : headers) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    }
    return QByteArray();
}

bool FakeRequest::hasHeader(const QByteArray& name) const {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& pair) {
        return pair.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

FakeReply FakeReply::json(const QByteArray& body, int status) {
    return replyWithBody(body, status, "application/json");
}

FakeReply FakeReply::text(const QByteArray& body, int status) {
    return replyWithBody(body, status, "text/plain; charset=utf-8");
}

FakeReply FakeReply::html(const QByteArray& body, int status) {
    return replyWithBody(body, status, "text/html; charset=utf-8");
}

FakeReply FakeReply::stall() {
    FakeReply reply;
    reply.action = Action::Stall;
    return reply;
}

FakeReply FakeReply::refuse() {
    FakeReply reply;
    reply.action = Action::Refuse;
    return reply;
}

FakeReply FakeReply::stream() {
    FakeReply reply;
    reply.action = Action::Stream;
    return reply;
}

FakeServices::FakeServices(QObject* parent) : QObject(parent), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, &FakeServices::onNewConnection);
    // A failed listen raises no error here; isListening() is how a caller finds out, and port() is
    // then 0.
    m_server->listen(QHostAddress::LocalHost, 0);
}

FakeServices::~FakeServices() = default;

bool FakeServices::isListening() const {
    return m_server->isListening();
}

quint16 FakeServices::port() const {
    return m_server->serverPort();
}

QString FakeServices::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void FakeServices::route(const QByteArray& method, const QString& path, const FakeReply& reply) {
    // Wraps a copy of the reply in a handler, so answer has just one kind of route to call.
    route(method, path, [reply](const FakeRequest&) { return reply; });
}

void FakeServices::route(const QByteArray& method, const QString& path, Handler handler) {
    // The key must match exactly: the method is case-sensitive, and the path is compared with the
    // decoded one, so register "/a b", not "/a%20b".
    m_routes.insert(qMakePair(method, path), std::move(handler));
}

void FakeServices::clearRoutes() {
    m_routes.clear();
}

QList<FakeRequest> FakeServices::requests() const {
    return m_requests;
}

void FakeServices::clearRequests() {
    m_requests.clear();
}

bool FakeServices::waitForRequests(int count, int timeoutMs) {
    // Requests that arrived before the call count too, so a test waiting for new ones calls
    // clearRequests first or raises count.
    return testsupport::waitFor([this, count] { return m_requests.size() >= count; }, timeoutMs);
}

void FakeServices::onNewConnection() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The entry goes before the socket does, so a later socket at the same address cannot
            // inherit old bytes. Deletion is deferred because the socket is still emitting this
            // signal.
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeServices::onReadyRead(QTcpSocket* socket) {
    // TCP may split a request anywhere, so bytes gather here over several calls until the blank
    // line and then the full body have come.
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const int headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    FakeRequest request;
    if (!parseHead(buffer.left(headEnd), request)) {
        socket->abort();
        return;
    }
    // A missing header reads as 0, meaning no body. With the head ending at 50 and a length of 10,
    // the request is whole at 64 bytes, 4 being the blank line's separator.
    const int length = request.header("Content-Length").toInt();
    if (buffer.size() < headEnd + 4 + length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    // Emptied before answering: answer may close the socket, whose disconnect handler removes this
    // map entry, so the reference must not be used afterwards.
    buffer.clear();
    // Recorded before the reply is chosen, so stalled, refused and unrouted requests are listed as
    // well.
    m_requests << request;
    // Announced once the reply has started, so a test reacting to the arrival can already
    // write into a stream reply.
    answer(socket, request);
    emit requestArrived(request);
}

void FakeServices::answer(QTcpSocket* socket, const FakeRequest& request) {
    const auto route = m_routes.constFind(qMakePair(request.method, request.path));
    const FakeReply reply =
        route != m_routes.constEnd() ? route.value()(request) : FakeReply::text("not found", 404);
    switch (reply.action) {
    case FakeReply::Action::Stall:
        return;
    case FakeReply::Action::Refuse:
        socket->abort();
        return;
    case FakeReply::Action::Stream: {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' +
                          reasonPhrase(reply.status) + "\r\n";
        for (const auto& header : reply.headers)
            head += header.first + ": " + header.second + "\r\n";
        // Without a length, the client takes the closing of the connection as the end of the body.
        socket->write(head + "Connection: close\r\n\r\n");
        socket->flush();
        m_streams << QPointer<QTcpSocket>(socket);
        return;
    }
    case FakeReply::Action::Answer:
        break;
    }
    if (reply.delayMs <= 0) {
        writeReply(socket, reply);
        return;
    }
    // The client may leave during the delay and its socket be deleted; the guard is then null and
    // nothing is written.
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(reply.delayMs, this, [this, guarded, reply] {
        if (guarded)
            writeReply(guarded, reply);
    });
}

void FakeServices::writeReply(QTcpSocket* socket, const FakeReply& reply) {
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto& header : reply.headers)
        out += header.first + ": " + header.second + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) +
           "\r\nConnection: close\r\n\r\n";
    out += reply.body;
    socket->write(out);
    // Closes only after the pending bytes are sent, unlike abort, which would discard them.
    socket->disconnectFromHost();
}


bool FakeServices::writeStream(const QByteArray& bytes) {
    // Drops dead streams from the front until a live one leads: with A closed and B open, A is
    // removed and B gets the bytes.
    while (!m_streams.isEmpty() && (!m_streams.first() ||
                                    m_streams.first()->state() != QAbstractSocket::ConnectedState))
        m_streams.removeFirst();
    if (m_streams.isEmpty())
        return false;
    m_streams.first()->write(bytes);
    m_streams.first()->flush();
    return true;
}

bool FakeServices::endStream() {
    if (m_streams.isEmpty())
        return false;
    // Leaves the list before closing, so the next writeStream goes to the stream after it.
    QPointer<QTcpSocket> socket = m_streams.takeFirst();
    if (socket)
        socket->disconnectFromHost();
    return bool(socket);
}

// Only counts; dead entries stay listed until writeStream or endStream removes them.
int FakeServices::openStreams() const {
    int open = 0;
    for (const auto& socket : m_streams)
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            ++open;
    return open;
}
