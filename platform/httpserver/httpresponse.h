// HttpResponse: the answer to one request, written to the connection's socket on its worker
// thread (see httpserver.h).
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

class QTcpSocket;

namespace httpserver {

class HttpResponse {
public:
    // socket is the connection's, owned by the connection; keepAlive tells whether the
    // connection stays open after the last part (written as "Connection: close" otherwise).
    HttpResponse(QTcpSocket* socket, bool keepAlive);

    // Before the first write: status code and its description ("OK" by default).
    void setStatus(int code, const QByteArray& description = QByteArray());
    // Before the first write; a second value for a name replaces the first.
    void setHeader(const QByteArray& name, const QByteArray& value);
    // Writes a part of the body. When the first write is also the last, the answer carries a
    // Content-Length; otherwise it is sent in chunks. Writes after the last part are ignored.
    // Returns false when the socket failed.
    bool write(const QByteArray& data, bool lastPart = false);
    bool hasSentLastPart() const { return m_sentLastPart; }
    int status() const { return m_status; }

private:
    bool writeHeaders(bool withLength, qint64 length);
    bool writeToSocket(const QByteArray& data);

    QTcpSocket* m_socket;
    bool m_keepAlive;
    int m_status = 200;
    QByteArray m_description = "OK";
    QList<QPair<QByteArray, QByteArray>> m_headers;
    bool m_sentHeaders = false;
    bool m_sentLastPart = false;
    bool m_chunked = false;
};

} // namespace httpserver
