// HttpRequest: one request, parsed from the bytes a connection received (see httpserver.h).
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace httpserver {

class HttpRequest {
public:
    enum Status { WaitForRequest, WaitForHeader, WaitForBody, Complete, Abort };

    // maxSize bounds the request line, headers and body together; localPort is the port the
    // connection arrived on (the Host header must name it).
    HttpRequest(int maxSize, quint16 localPort);

    // Consumes bytes of buffer; what belongs to a following request stays in buffer. Once the
    // request is complete it runs interceptRequest().
    void consume(QByteArray& buffer);
    Status getStatus() const { return m_status; }

    QByteArray getMethod() const { return m_method; }
    // The target without its query, percent-decoded, "+" read as a space.
    QByteArray getPath() const { return m_path; }
    QByteArray getRawPath() const { return m_rawPath; }
    QByteArray getVersion() const { return m_version; }
    // Header value by name in any case; empty when absent. Names are kept in lower case.
    QByteArray getHeader(const QByteArray& name) const;
    const QMap<QByteArray, QByteArray>& getHeaderMap() const { return m_headers; }
    QByteArray getBody() const { return m_body; }
    // Whether the connection may serve another request after this one.
    bool keepAlive() const;

    // True when url is an absolute http(s) address of another host than 127.0.0.1 or localhost:
    // such a target or Referer comes from outside and is refused.
    static bool checkIntercept(const QString& url);
    // Refuses (status Abort) a complete request whose target or Referer is foreign, or whose
    // Host header does not name this server (127.0.0.1 or localhost with its own port), so that
    // a name rebound to the loopback address cannot read through the server.
    void interceptRequest();

private:
    bool parseRequestLine(const QByteArray& line);
    bool parseHeaderLine(const QByteArray& line);
    bool hostIsOurs() const;

    Status m_status = WaitForRequest;
    int m_maxSize;
    int m_size = 0;
    quint16 m_localPort;
    QByteArray m_method, m_rawPath, m_path, m_version, m_body, m_lastHeader;
    QMap<QByteArray, QByteArray> m_headers;
    qint64 m_expectedBody = 0;
};

} // namespace httpserver
