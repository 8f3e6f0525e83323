#include "httpserver.h"
#include "rawhttp.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <QTcpServer>

using namespace httpserver;

namespace {

// Echoes the method and decoded path; "/two" answers in two parts (chunked).
class EchoHandler : public HttpRequestHandler {
public:
    void service(HttpRequest& request, HttpResponse& response) override {
        response.setHeader("Content-Type", "text/plain");
        const QByteArray text = request.getMethod() + " " + request.getPath() + " " + request.getBody();
        if (request.getPath() == "/two") {
            response.write("first,");
            response.write("second", true);
            return;
        }
        response.write(text, true);
    }
};

class HttpServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_settings = std::make_unique<QSettings>(m_dir.filePath("s.ini"), QSettings::IniFormat);
        m_settings->setValue("host", "127.0.0.1");
        m_settings->setValue("port", 0);
        m_settings->setValue("readTimeout", 400);
        m_settings->setValue("maxRequestSize", 2000);
        m_listener = std::make_unique<HttpListener>(m_settings.get(), &m_handler);
        ASSERT_TRUE(m_listener->listen());
        m_port = m_listener->serverPort();
    }
    QByteArray get(const QByteArray& path, const QByteArray& extra = {}) {
        return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(m_port) +
               "\r\n" + extra + "\r\n";
    }
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_settings;
    EchoHandler m_handler;
    std::unique_ptr<HttpListener> m_listener;
    quint16 m_port = 0;
};

const QByteArray kBad = "HTTP/1.1 400 bad request\r\nConnection: close\r\n\r\n400 Bad request\r\n";

TEST_F(HttpServerTest, AnswersKeepsAliveAndDecodesThePath) {
    const QByteArray answers = rawhttp::exchangeMany(
        m_port, {get("/a%20b+c?x=1"), get("/two"),
                 "POST /p HTTP/1.1\r\nHost: localhost:" + QByteArray::number(m_port) +
                     "\r\nContent-Length: 4\r\nConnection: close\r\n\r\nbody"});
    EXPECT_TRUE(answers.startsWith("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                                   "Content-Length: 11\r\nConnection: keep-alive\r\n\r\nGET /a b c "))
        << answers.constData();
    EXPECT_NE(answers.indexOf("Transfer-Encoding: chunked\r\n"), -1);
    EXPECT_NE(answers.indexOf("6\r\nfirst,\r\n6\r\nsecond\r\n0\r\n\r\n"), -1);
    EXPECT_TRUE(answers.endsWith("Connection: close\r\n\r\nPOST /p body")) << answers.constData();
}

TEST_F(HttpServerTest, RefusesBrokenOversizedAndForeignRequests) {
    const QByteArray port = QByteArray::number(m_port);
    const QByteArray cases[] = {
        "NONSENSE\r\n\r\n",
        "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nX: " + QByteArray(3000, 'x') + "\r\n\r\n",
        "POST / HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nContent-Length: 99999\r\n\r\n",
        "POST / HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nTransfer-Encoding: chunked\r\n\r\n",
        "GET / HTTP/1.1\r\n\r\n",                                   // no Host
        "GET / HTTP/1.1\r\nHost: evil.example:" + port + "\r\n\r\n", // rebound name
        "GET / HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n",               // another port
        get("http://evil.example/x"),
        get("/x", "Referer: https://evil.example/page\r\n"),
    };
    for (const QByteArray& request : cases)
        EXPECT_EQ(rawhttp::exchange(m_port, request), kBad) << request.left(80).constData();
    // Local and non-http addresses pass; the scheme test is case-sensitive.
    for (const QByteArray& referer : {QByteArray("http://localhost:1/r"), QByteArray("https://127.0.0.1/r"),
                                      QByteArray("HTTP://evil.example/r"), QByteArray("relative/r")})
        EXPECT_TRUE(rawhttp::exchange(m_port, get("/x", "Referer: " + referer + "\r\n"))
                        .startsWith("HTTP/1.1 200"))
            << referer.constData();
}

TEST_F(HttpServerTest, IdleConnectionsCloseAndABusyPortFails) {
    // Half a request, then silence: the server gives up after its read time-out and closes.
    bool closed = false;
    EXPECT_EQ(rawhttp::exchange(m_port, "GET / HT", &closed), QByteArray());
    EXPECT_TRUE(closed);

    QSettings other(m_dir.filePath("o.ini"), QSettings::IniFormat);
    other.setValue("host", "127.0.0.1");
    other.setValue("port", m_port);
    HttpListener second(&other, &m_handler);
    EXPECT_FALSE(second.listen());
    m_listener->close();
    EXPECT_FALSE(m_listener->isListening());
}

} // namespace
