/*
 * Turns the bytes received on a connection into one request and decides whether it may be served.
 * consume() takes the bytes in as they arrive, in pieces of any size, and moves m_status from
 * request line to headers to body; the parse helpers fill in the fields. m_size adds up the
 * request line and headers over all calls, so the size limit holds however the bytes are split. A
 * request that reaches Complete then goes through the locality checks, which can still turn it
 * into Abort, so the status is to be read only after consume() returns.
 */
#include "httprequest.h"

#include <QLoggingCategory>
#include <QUrl>

namespace httpserver {

Q_LOGGING_CATEGORY(requestLog, "httpserver.request")

HttpRequest::HttpRequest(int maxSize, quint16 localPort)
    : m_maxSize(maxSize), m_localPort(localPort) {}

QByteArray HttpRequest::getHeader(const QByteArray& name) const {
    return m_headers.value(name.toLower());
}

// An HTTP/1.1 connection stays open unless the peer says "close"; with another version it closes
// unless the peer asks for "keep-alive".
bool HttpRequest::keepAlive() const {
    const QByteArray connection = getHeader("connection").toLower();
    if (m_version == "HTTP/1.1")
        return connection != "close";
    return connection == "keep-alive";
}

bool HttpRequest::parseRequestLine(const QByteArray& line) {
    const QList<QByteArray> parts = line.trimmed().split(' ');
    if (parts.size() != 3 || parts[0].isEmpty() || parts[1].isEmpty() ||
        !parts[2].startsWith("HTTP/"))
        return false;
    m_method = parts[0];
    m_rawPath = parts[1];
    m_version = parts[2];
    QByteArray target = m_rawPath;
    // The query is cut and "+" replaced before percent-decoding, so an escaped "%3F" or "%2B"
    // stays a literal "?" or "+" in the path: "/a%20b+c?x=1" gives "/a b c".
    const int query = target.indexOf('?');
    if (query >= 0)
        target.truncate(query);
    target.replace('+', ' ');
    m_path = QByteArray::fromPercentEncoding(target);
    return true;
}

bool HttpRequest::parseHeaderLine(const QByteArray& line) {
    // Without an earlier header there is nothing to continue, and the line must pass as a header
    // itself.
    if ((line.startsWith(' ') || line.startsWith('\t')) && !m_lastHeader.isEmpty()) {
        m_headers[m_lastHeader] += ' ' + line.trimmed(); // folded continuation line
        return true;
    }
    const int colon = line.indexOf(':');
    if (colon <= 0)
        return false;
    m_lastHeader = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    // Repeated headers are joined, so two "Content-Length: 4" lines become "4, 4", which later
    // fails as a number.
    if (m_headers.contains(m_lastHeader))
        m_headers[m_lastHeader] += ", " + value;
    else
        m_headers.insert(m_lastHeader, value);
    return true;
}

void HttpRequest::consume(QByteArray& buffer) {
    while (m_status != Complete && m_status != Abort) {
        if (m_status == WaitForBody) {
            // Takes only what the body still lacks: with 4 bytes expected, 1 held and 10 in
            // buffer, 3 are taken and 7 stay for the next request.
            const qint64 take = qMin<qint64>(m_expectedBody - m_body.size(), buffer.size());
            m_body += buffer.left(static_cast<int>(take));
            buffer.remove(0, static_cast<int>(take));
            if (m_body.size() < m_expectedBody)
                return;
            m_status = Complete;
            break;
        }
        const int end = buffer.indexOf('\n');
        if (end < 0) {
            // An unfinished line stays in buffer for the next call, but its bytes count already,
            // so a line that never ends cannot grow past the limit.
            if (m_size + buffer.size() > m_maxSize)
                m_status = Abort;
            return;
        }
        const QByteArray line = buffer.left(end + 1);
        buffer.remove(0, end + 1);
        m_size += line.size();
        if (m_size > m_maxSize) {
            m_status = Abort;
            return;
        }
        // A bare "\n" ends a line just as "\r\n" does.
        const QByteArray text = line.endsWith("\r\n") ? line.chopped(2) : line.chopped(1);
        if (m_status == WaitForRequest) {
            if (text.isEmpty())
                continue; // blank lines between requests are tolerated
            m_status = parseRequestLine(text) ? WaitForHeader : Abort;
            continue;
        }
        if (!text.isEmpty()) {
            if (!parseHeaderLine(text))
                m_status = Abort;
            continue;
        }
        // End of the headers. Bodies come by Content-Length only; chunked uploads are refused.
        if (!getHeader("transfer-encoding").isEmpty()) {
            m_status = Abort;
            return;
        }
        bool ok = true;
        const QByteArray length = getHeader("content-length");
        // No header means no body; text that is not a number clears ok and is refused below.
        m_expectedBody = length.isEmpty() ? 0 : length.toLongLong(&ok);
        if (!ok || m_expectedBody < 0 || m_size + m_expectedBody > m_maxSize) {
            m_status = Abort;
            return;
        }
        m_status = m_expectedBody > 0 ? WaitForBody : Complete;
    }
    if (m_status == Complete)
        interceptRequest();
}

bool HttpRequest::checkIntercept(const QString& url) {
    if (!url.startsWith(QLatin1String("http://")) && !url.startsWith(QLatin1String("https://")))
        return false;
    const QString host = QUrl(url).host(QUrl::FullyDecoded).toLower();
    if (host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost"))
        return false;
    qCDebug(requestLog) << "HttpRequest: blocked external URL: " << url;
    return true;
}

bool HttpRequest::hostIsOurs() const {
    const QByteArray host = getHeader("host").toLower();
    // A Host without a port is refused, since the port must equal the one the connection arrived
    // on.
    const int colon = host.lastIndexOf(':');
    if (colon < 0)
        return false;
    bool ok = false;
    const uint port = host.mid(colon + 1).toUInt(&ok);
    const QByteArray name = host.left(colon);
    return ok && port == m_localPort && (name == "127.0.0.1" || name == "localhost");
}

void HttpRequest::interceptRequest() {
    qCDebug(requestLog).noquote() << QStringLiteral("Intercept: Method=%1, Path=%2")
                                         .arg(QString::fromLocal8Bit(m_method),
                                              QString::fromLocal8Bit(m_path));
    // The decoded path is tested, so a target written as "http%3A//" is recognised too.
    if (checkIntercept(QString::fromLocal8Bit(m_path)) ||
        checkIntercept(QString::fromLocal8Bit(getHeader("referer")))) {
        m_status = Abort;
        return;
    }
    if (!hostIsOurs()) {
        qCDebug(requestLog) << "HttpRequest: blocked foreign Host:" << getHeader("host");
        m_status = Abort;
    }
}

} // namespace httpserver
