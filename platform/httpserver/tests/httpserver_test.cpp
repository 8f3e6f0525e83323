#include "httpserver.h"
#include "peerowner.h"
#include "rawhttp.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <cerrno>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

    // A head trickled a line at a time, each well within the read time-out: the head's time-out
    // counts from its start, so the server closes without answering.
    rawhttp::Trickle trickle(m_port, 1, "GET / HTTP/1.1\r\n", "X-Slow: 1\r\n", 50);
    EXPECT_TRUE(testsupport::waitFor([&] { return trickle.closed() == 1; }));
    EXPECT_EQ(trickle.received(), 0);

    QSettings other(m_dir.filePath("o.ini"), QSettings::IniFormat);
    other.setValue("host", "127.0.0.1");
    other.setValue("port", m_port);
    HttpListener second(&other, &m_handler);
    EXPECT_FALSE(second.listen());
    m_listener->close();
    EXPECT_FALSE(m_listener->isListening());
}

TEST_F(HttpServerTest, SlowPeersOnEveryWorkerDoNotKeepANewRequestOut) {
    // More connections than workers (100), each sending a header line now and then, with a read
    // time-out that never ends them: the request that comes after them is still answered.
    m_settings->setValue("readTimeout", 600000);
    ASSERT_TRUE(m_listener->listen());
    m_port = m_listener->serverPort();
    rawhttp::Trickle slow(m_port, 120, get("/slow").chopped(2), "X-Slow: 1\r\n", 2000);
    ASSERT_TRUE(testsupport::waitFor([&] { return slow.opened() == 120; }));
    EXPECT_TRUE(rawhttp::exchange(m_port, get("/book", "Connection: close\r\n"))
                    .startsWith("HTTP/1.1 200 OK"));
    EXPECT_EQ(slow.received(), 0);
}

// A blocking connection to 127.0.0.1:port from the loopback address `from`; -1 when it fails.
int connectFrom(const char* from, quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &source.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0 &&
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        rawhttp::detail::receiveWithin(fd, testsupport::kEventDeadlineMs);
        return fd;
    }
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Sends request on fd and reads one answer whose body is `body` bytes long; what came, or what
// came before the server closed the connection.
QByteArray askOn(int fd, const QByteArray& request, int body) {
    ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    QByteArray answer;
    char chunk[4096];
    for (;;) {
        const int head = answer.indexOf("\r\n\r\n");
        if (head >= 0 && answer.size() >= head + 4 + body)
            return answer;
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return answer;
        answer.append(chunk, int(n));
    }
}

// Another user's burst of whole requests while every worker holds a connection of the user's
// waiting for its next request: the burst was counted as connections waiting for a worker before
// anyone knew whose they were, and the user's own waiting connections were closed to make room
// for them. Whose each connection is, is known before it counts: the burst is refused, and the
// user's connections go on.
TEST_F(HttpServerTest, AnotherUsersBurstClosesNoneOfTheUsersConnections) {
    m_settings->setValue("maxThreads", 2);
    m_settings->setValue("readTimeout", 600000);
    ASSERT_TRUE(m_listener->listen());
    m_port = m_listener->serverPort();
    // Connections from 127.0.0.2 stand for another user's.
    setPeerOwnerLookup([](const QHostAddress& peer, quint16) -> std::optional<uint> {
        if (peer == QHostAddress(QStringLiteral("127.0.0.2")))
            return ::getuid() + 1;
        return ::getuid();
    });
    struct Restore {
        ~Restore() { setPeerOwnerLookup(nullptr); }
    } restore;
    auto work = std::async(std::launch::async, [&] {
        QStringList problems;
        const QByteArray first = get("/first"), second = get("/second");
        int users[2];
        for (int& fd : users) {
            fd = connectFrom("127.0.0.1", m_port);
            if (!askOn(fd, first, 11).startsWith("HTTP/1.1 200"))
                problems << "no first answer";
        }
        std::vector<int> burst;
        for (int i = 0; i < 40; ++i) {
            const int fd = connectFrom("127.0.0.2", m_port);
            if (fd < 0) {
                problems << "no connection from 127.0.0.2";
                break;
            }
            ::send(fd, first.constData(), size_t(first.size()), MSG_NOSIGNAL);
            burst.push_back(fd);
        }
        for (const int fd : burst) {
            char c;
            const ssize_t n = ::recv(fd, &c, 1, 0); // closed, or reset with the request unread
            if (n > 0 || (n < 0 && errno != ECONNRESET))
                problems << "another user's connection answered or left open";
            ::close(fd);
        }
        for (const int fd : users) {
            const QByteArray answer = askOn(fd, second, 12);
            if (!answer.startsWith("HTTP/1.1 200"))
                problems << "the user's connection closed: " + QString::fromLatin1(answer);
            ::close(fd);
        }
        return problems;
    });
    while (work.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(work.get().join('\n').toStdString(), "");
}

TEST(PeerOwnerTest, FindsTheOwnerOfThePeersSocket) {
    // Lines as a little-endian kernel writes them: a listening socket on 127.0.0.1:9510, the
    // server's end of a connection from port 41394 and the peer's own end.
    const QByteArray tcp =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
        "timeout inode\n"
        "   0: 0100007F:2526 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000 0 11\n"
        "   1: 0100007F:2526 0100007F:A1B2 01 00000000:00000000 00:00000000 00000000  1000 0 12\n"
        "   2: 0100007F:A1B2 0100007F:2526 01 00000000:00000000 00:00000000 00000000  1001 0 13\n";
    const QByteArray tcp6 =
        "  sl  local_address                         remote_address                        st "
        "tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 00000000000000000000000001000000:A1B2 00000000000000000000000001000000:2526 01 "
        "00000000:00000000 00:00000000 00000000  1002 0 14\n"
        "   1: 0000000000000000FFFF00000100007F:A1B3 0000000000000000FFFF00000100007F:2526 01 "
        "00000000:00000000 00:00000000 00000000  1003 0 15\n";
    const QHostAddress v4(QHostAddress::LocalHost), v6(QHostAddress::LocalHostIPv6);
    struct Case {
        const QByteArray& table;
        bool wide;
        QHostAddress peer;
        quint16 peerPort;
        QHostAddress us;
        std::optional<uint> owner;
    } cases[] = {
        {tcp, false, v4, 0xA1B2, v4, 1001u},
        {tcp, false, v4, 0xA1B3, v4, std::nullopt},
        {tcp, false, QHostAddress("127.0.0.2"), 0xA1B2, v4, std::nullopt},
        {tcp6, true, v6, 0xA1B2, v6, 1002u},
        {tcp6, true, v4, 0xA1B3, v4, 1003u}, // an IPv6 socket connected to a mapped address
        {tcp6, true, QHostAddress("::ffff:127.0.0.1"), 0xA1B3, v4, 1003u},
        {tcp6, false, v6, 0xA1B2, v6, std::nullopt}, // an IPv6 address has no line in tcp
    };
    for (const Case& c : cases)
        EXPECT_EQ(httpserver::socketOwnerIn(c.table, c.wide, c.peer, c.peerPort, c.us, 9510),
                  c.owner)
            << c.peer.toString().toStdString() << " " << c.peerPort;
    // The server's end is not the peer's: the same pair read the other way round.
    EXPECT_EQ(httpserver::socketOwnerIn(tcp, false, v4, 9510, v4, 0xA1B2), 1000u);

    // The test's own connection, on each loopback address the machine has, is the test's user's.
    int tried = 0;
    for (const QHostAddress& address : {v4, v6}) {
        QTcpServer server;
        if (!server.listen(address, 0))
            continue;
        ++tried;
        QTcpSocket client;
        client.connectToHost(address, server.serverPort());
        ASSERT_TRUE(client.waitForConnected(testsupport::kEventDeadlineMs));
        ASSERT_TRUE(server.waitForNewConnection(testsupport::kEventDeadlineMs));
        QTcpSocket* accepted = server.nextPendingConnection();
        EXPECT_EQ(httpserver::loopbackPeerOwner(accepted->peerAddress(), accepted->peerPort(),
                                                accepted->localAddress(), accepted->localPort()),
                  ::getuid())
            << address.toString().toStdString();
    }
    EXPECT_GE(tried, 1);
}

} // namespace
