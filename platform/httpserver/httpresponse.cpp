/*
 * Writes the answer to one request, blocking the calling thread until the socket has passed the
 * bytes on. Status and headers are only stored until the first write(), which sends them and
 * settles for the whole answer whether the body goes by length or in chunks.
 */
#include "httpresponse.h"

#include <QTcpSocket>

namespace httpserver {

namespace {
// How long one write may wait for the peer to take the bytes.
constexpr int kWriteTimeoutMs = 10000;
} // namespace

HttpResponse::HttpResponse(QTcpSocket* socket, bool keepAlive)
    : m_socket(socket), m_keepAlive(keepAlive) {}

void HttpResponse::setStatus(int code, const QByteArray& description) {
    m_status = code;
    m_description = description;
}

// Names match in any case; a replaced header keeps its first spelling and its place.
void HttpResponse::setHeader(const QByteArray& name, const QByteArray& value) {
    for (auto& h : m_headers)
        if (h.first.toLower() == name.toLower()) {
            h.second = value;
            return;
        }
    m_headers.append({name, value});
}

bool HttpResponse::writeToSocket(const QByteArray& data) {
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 n = m_socket->write(data.constData() + done, data.size() - done);
        if (n < 0)
            return false;
        done += n;
    }
    // The time limit covers each wait, not the whole answer, so a slow peer that keeps taking
    // bytes is not cut off.
    while (m_socket->bytesToWrite() > 0)
        if (!m_socket->waitForBytesWritten(kWriteTimeoutMs))
            return false;
    return true;
}

bool HttpResponse::writeHeaders(bool withLength, qint64 length) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(m_status) + ' ' + m_description + "\r\n";
    for (const auto& h : m_headers) {
        const QByteArray lower = h.first.toLower();
        if (lower == "content-length" || lower == "transfer-encoding" || lower == "connection")
            continue; // the response decides these itself
        head += h.first + ": " + h.second + "\r\n";
    }
    if (withLength)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    else
        head += "Transfer-Encoding: chunked\r\n";
    head += m_keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    head += "\r\n";
    // Set before the outcome is known, so a failed head is not sent again.
    m_sentHeaders = true;
    return writeToSocket(head);
}

bool HttpResponse::write(const QByteArray& data, bool lastPart) {
    if (m_sentLastPart)
        return false;
    if (!m_sentHeaders) {
        // write("first,") and then write("second", true) send "6\r\nfirst,\r\n", then
        // "6\r\nsecond\r\n0\r\n\r\n".
        m_chunked = !lastPart;
        if (!writeHeaders(lastPart, data.size()))
            return false;
    }
    if (lastPart)
        m_sentLastPart = true;
    if (!m_chunked)
        return writeToSocket(data);
    QByteArray out;
    // An empty part adds no chunk, because a chunk of size 0 would end the body early.
    if (!data.isEmpty())
        out = QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
    if (lastPart)
        out += "0\r\n\r\n";
    return writeToSocket(out);
}

} // namespace httpserver
