#include "web/epub/epubhelper.h"

#include "epub3.h"
#include "epubfixture.h"
#include "eventwait.h"
#include "rawhttp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <future>
#include <list>
#include <sys/resource.h>
#include <unistd.h>

namespace {

std::u16string u16(const QString& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()),
                          static_cast<size_t>(s.size()));
}

class EpubServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_app.isValid());
        QDir(m_app.path()).mkpath("epub");
        QFile page(m_app.filePath("epub/epubReader_cef.html"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body>reader</body></html>");
        page.close();
        m_book = m_app.filePath("book.epub");
        ASSERT_TRUE(epubfixture::writeEpub3(m_book.toStdString()));
        m_helper = std::make_unique<EpubHelper>(m_app.path());
        ASSERT_TRUE(m_helper->startServer());
        m_port = static_cast<quint16>(QUrl(m_helper->baseUrl).port());
        m_handle = openBook();
        ASSERT_NE(m_handle, nullptr);
        m_helper->addHandle("KEY", m_handle);
    }
    void TearDown() override {
        m_helper->removeHandle("KEY", m_handle);
        EPUB3_Close(m_handle);
        m_helper->stopServer();
    }
    void* openBook() {
        return EPUB3_Open(u16(m_book).c_str(), (m_helper->baseUrl + "/KEY").toUtf8().constData());
    }
    QByteArray get(const QByteArray& path, const QByteArray& extra = {}) {
        return rawhttp::exchange(
            m_port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(m_port) +
                        "\r\n" + extra + "Connection: close\r\n\r\n");
    }
    QTemporaryDir m_app;
    QString m_book;
    std::unique_ptr<EpubHelper> m_helper;
    quint16 m_port = 0;
    void* m_handle = nullptr;
};

TEST_F(EpubServerTest, ServesTheBookTheReadingPageAndRefusesEverythingElse) {
    const QByteArray policy =
        QByteArray("Content-Security-Policy: ") + EpubHelper::bookContentPolicy() + "\r\n";
    struct Case {
        QByteArray path;
        QByteArray status;
        QByteArray type; // the Content-Type line
        QByteArray body; // contained in the body ("" with exactBody: empty)
        bool exactBody;
        bool bookPolicy; // the book's content policy is sent
    } cases[] = {
        {"/KEY/OEBPS/text/ch1.xhtml", "200", "Content-Type: application/xhtml+xml",
         "<head><script id=\"readium_epubReadingSystem_inject1\"", false, true},
        {"/KEY/OEBPS/images/dot.png", "200", "Content-Type: image/png", "PNG", false, true},
        {"/KEY/epub/epubReader_cef.html", "200", "Content-Type: text/html",
         "<html><body>reader</body></html>", true, false},
        {"/KEY/text/a..b.xhtml", "403", "", "403 Forbidden - Path traversal attempt detected", true,
         false},
        {"/KEY/%2e%2e/book.epub", "403", "", "403 Forbidden - Path traversal attempt detected",
         true, false},
        {"/abc", "403", "", "403 Forbidden - Access outside root directory", true, false},
        // A path cut at a NUL would serve the file before it under another name's type.
        {"/KEY/epub/epubReader_cef.html%00.png", "403", "", "403 Forbidden - NUL in path", true,
         false},
        {QByteArrayLiteral("/KEY/epub/epubReader_cef.html\0.png"), "403", "",
         "403 Forbidden - NUL in path", true, false},
        {"/KEY/epub/epubReader_cef.html%2500.png", "403", "", "403 Forbidden - NUL in path", true,
         false},
        {"/KEY/OEBPS/text/ch1.xhtml%00.png", "403", "", "403 Forbidden - NUL in path", true, false},
        // Nothing found, an unknown book, and the program's folder outside the reading page's own.
        {"/KEY/", "404", "", "404 Not Found", true, false},
        {"/NOKEY/OEBPS/text/ch1.xhtml", "404", "", "404 Not Found", true, false},
        {"/NOKEY/epub/epubReader_cef.html", "404", "", "404 Not Found", true, false},
        {"/KEY/OEBPS/missing.css", "404", "", "404 Not Found", true, false},
        {"/KEY/book.epub", "404", "", "404 Not Found", true, false},
        {"/KEY/secret.conf", "404", "", "404 Not Found", true, false},
        {"/KEY/epub/missing.js", "404", "", "404 Not Found", true, false},
    };
    QFile secret(m_app.filePath("secret.conf"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("client_secret=s");
    secret.close();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.constData());
        const QByteArray answer = get(c.path);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 " + c.status)) << answer.left(200).constData();
        EXPECT_NE(answer.indexOf(c.type), -1);
        EXPECT_EQ(answer.indexOf(policy) != -1, c.bookPolicy) << answer.left(400).constData();
        const QByteArray body = rawhttp::bodyOf(answer);
        if (c.exactBody)
            EXPECT_EQ(body, c.body);
        else
            EXPECT_NE(body.indexOf(c.body), -1);
        EXPECT_EQ(body.indexOf(m_app.path().toUtf8()), -1); // no folder names leak
    }
    // Foreign targets, Referers and Host names never reach the book.
    const QByteArray bad =
        "HTTP/1.1 400 bad request\r\nConnection: close\r\n\r\n400 Bad request\r\n";
    EXPECT_EQ(get("http://evil.example/KEY/OEBPS/text/ch1.xhtml"), bad);
    EXPECT_EQ(get("/KEY/OEBPS/text/ch1.xhtml", "Referer: https://evil.example/\r\n"), bad);
    EXPECT_EQ(
        rawhttp::exchange(m_port, "GET /KEY/OEBPS/text/ch1.xhtml HTTP/1.1\r\nHost: evil.example:" +
                                      QByteArray::number(m_port) + "\r\n\r\n"),
        bad);
    EXPECT_TRUE(get("/KEY/OEBPS/text/ch1.xhtml", "Referer: http://localhost:9/r\r\n")
                    .startsWith("HTTP/1.1 200"));
}

TEST_F(EpubServerTest, RegistrationsAreCountedPerWindow) {
    void* second = openBook();
    m_helper->addHandle("KEY", second);
    m_helper->removeHandle("KEY", second); // the second window closes first
    EPUB3_Close(second);
    EXPECT_NE(rawhttp::bodyOf(get("/KEY/OEBPS/text/ch2.xhtml")).indexOf("Chapter Two"), -1);
    m_helper->removeHandle("KEY", m_handle);
    EXPECT_TRUE(get("/KEY/OEBPS/text/ch2.xhtml").startsWith("HTTP/1.1 404"));
    m_helper->addHandle("KEY", m_handle);
}

TEST_F(EpubServerTest, ConcurrentRequestsWhileKeysComeAndGo) {
    std::atomic<int> ok{0}, failed{0};
    std::vector<std::future<void>> clients;
    const QByteArray request =
        "GET /KEY/OEBPS/styles/book.css HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(m_port) +
        "\r\nConnection: close\r\n\r\n";
    for (int i = 0; i < 6; ++i)
        clients.push_back(std::async(std::launch::async, [&, request] {
            for (int n = 0; n < 15; ++n) {
                // rawhttp spins the event loop only on the GUI thread; here the server is
                // already accepting, so a blocking exchange through QTcpSocket is enough.
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, m_port);
                if (!socket.waitForConnected(testsupport::kEventDeadlineMs)) {
                    ++failed;
                    continue;
                }
                socket.write(request);
                QByteArray answer;
                while (socket.waitForReadyRead(testsupport::kEventDeadlineMs))
                    answer += socket.readAll();
                answer.startsWith("HTTP/1.1 200") ? ++ok : ++failed;
            }
        }));
    void* other = openBook();
    int turns = 0;
    for (auto& c : clients) {
        while (c.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) {
            QCoreApplication::processEvents();
            if (++turns % 2)
                m_helper->addHandle("OTHER", other);
            else
                m_helper->removeHandle("OTHER", other);
        }
    }
    m_helper->removeHandle("OTHER", other);
    EPUB3_Close(other);
    EXPECT_EQ(ok.load(), 90);
    EXPECT_EQ(failed.load(), 0);
}

// Every message logged while it lives, with its category.
class LogLines {
public:
    LogLines() {
        s_lines.clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext& context, const QString& message) {
                s_lines << QString::fromLatin1(context.category) + ": " + message;
            });
    }
    ~LogLines() { qInstallMessageHandler(m_previous); }
    QStringList matching(const QString& text) const { return s_lines.filter(text); }
    QString all() const { return s_lines.join('\n'); }
    // The ports the listener could not bind, in the order it tried them.
    QList<int> portsRefused() const {
        static const QRegularExpression refused("Cannot bind on port (\\d+)");
        QList<int> ports;
        for (const QString& line : s_lines) {
            const QRegularExpressionMatch m = refused.match(line);
            if (m.hasMatch())
                ports << m.captured(1).toInt();
        }
        return ports;
    }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

// The ports from first to last, both included.
QList<int> portRange(int first, int last) {
    QList<int> ports;
    for (int port = first; port <= last; ++port)
        ports << port;
    return ports;
}

bool holdPort(QTcpServer& holder, int port) {
    return holder.listen(QHostAddress("127.0.0.1"), static_cast<quint16>(port));
}

// A port this test holds, given by the system, with the whole walk above it below 65536. Any
// fixed port may be held by a reader running on the machine, of this user or another, and may
// be let go at any moment.
int holdAPortBelowAWalk(QTcpServer& holder) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (holdPort(holder, 0) && holder.serverPort() + EpubHelper::kPortsTried - 1 <= 65535)
            return holder.serverPort();
        holder.close();
    }
    return 0;
}

// With the first port taken, and the ports above it that the test can take as well, the server
// walks up one port at a time and listens on the first free one; "port" in the settings store
// says which. The program's own walk starts at 9510, which the test takes when it is free (a
// reader running on the machine may hold it, or ports above it, already). Whatever else the
// machine holds, the log of refused ports shows the walk: every port from the first up to the
// one listened on, in order.
TEST(EpubHelperTest, WalksUpFromTheFirstPortToTheNextFreeOne) {
    const struct {
        const char* name;
        bool usualPort; // the helper made without a first port
        int heldAbove;  // ports above the first the test tries to take as well
    } cases[] = {{"the usual port", true, 0}, {"a port the test holds, and three above", false, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::list<QTcpServer> held;
        const int first =
            c.usualPort ? EpubHelper::kUsualPort : holdAPortBelowAWalk(held.emplace_back());
        ASSERT_NE(first, 0);
        if (c.usualPort)
            holdPort(held.emplace_back(), first);
        for (int port = first + 1; port <= first + c.heldAbove; ++port)
            holdPort(held.emplace_back(), port);

        QTemporaryDir app;
        LogLines log;
        auto helper = c.usualPort ? std::make_unique<EpubHelper>(app.path())
                                  : std::make_unique<EpubHelper>(app.path(), first);
        ASSERT_TRUE(helper->startServer()) << log.all().toStdString();
        const int port = QUrl(helper->baseUrl).port();
        // A port another program held while the test looked may be free again by now.
        EXPECT_GE(port, first);
        EXPECT_LT(port, first + EpubHelper::kPortsTried);
        EXPECT_EQ(log.portsRefused(), portRange(first, port - 1)) << log.all().toStdString();
        for (const QTcpServer& holder : held)
            if (holder.isListening())
                EXPECT_LT(int(holder.serverPort()), port);
        EXPECT_EQ(helper->baseUrl, QStringLiteral("http://127.0.0.1:%1").arg(port));
        QSettings settings;
        EXPECT_EQ(settings.value("host").toString(), "127.0.0.1");
        EXPECT_EQ(settings.value("port").toInt(), port);
        EXPECT_EQ(log.matching(QStringLiteral("listens on port %1 instead").arg(port)).size(),
                  port == first ? 0 : 1)
            << log.all().toStdString();
        QTcpSocket client;
        client.connectToHost(QHostAddress("127.0.0.1"), static_cast<quint16>(port));
        EXPECT_TRUE(client.waitForConnected(testsupport::kEventDeadlineMs));
        helper->stopServer();
    }
}

// With every port of the walk taken, the server still listens, on a port the system gives, and
// the settings store and the log say which.
TEST(EpubHelperTest, EveryPortOfTheWalkTakenLeavesAPortTheSystemGives) {
    // Ports of the walk that the test cannot take are held by others; one of those may be let
    // go while the server walks, so a run that finds one free is tried again with other ports.
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::list<QTcpServer> held;
        const int first = holdAPortBelowAWalk(held.emplace_back());
        ASSERT_NE(first, 0);
        const int last = first + EpubHelper::kPortsTried - 1;
        QList<int> ours{first};
        for (int port = first + 1; port <= last; ++port)
            if (holdPort(held.emplace_back(), port))
                ours << port;

        QTemporaryDir app;
        LogLines log;
        EpubHelper helper(app.path(), first);
        ASSERT_TRUE(helper.startServer()) << log.all().toStdString();
        const int port = QUrl(helper.baseUrl).port();
        if (port >= first && port <= last) {
            ASSERT_FALSE(ours.contains(port)) << "listens on a port the test holds";
            continue;
        }
        EXPECT_EQ(log.portsRefused(), portRange(first, last));
        EXPECT_EQ(QSettings().value("port").toInt(), port);
        EXPECT_EQ(log.matching(QStringLiteral("listens on port %1 instead, given by the system")
                                   .arg(port))
                      .size(),
                  1)
            << log.all().toStdString();
        QTcpSocket client;
        client.connectToHost(QHostAddress("127.0.0.1"), static_cast<quint16>(port));
        EXPECT_TRUE(client.waitForConnected(testsupport::kEventDeadlineMs));
        helper.stopServer();
        return;
    }
    FAIL() << "a port of the walk came free in every attempt";
}

// No socket at all to be had: the start fails and the log says what that stops.
TEST(EpubHelperTest, AServerThatCannotListenSaysEpubPagesStayEmpty) {
    QTemporaryDir app;
    EpubHelper helper(app.path());
    LogLines log;
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    // A new descriptor takes the lowest free number; with the limit there, none can be made.
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit tight = before;
    tight.rlim_cur = rlim_t(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    const bool started = helper.startServer();
    ::setrlimit(RLIMIT_NOFILE, &before);
    EXPECT_FALSE(started);
    EXPECT_TRUE(helper.baseUrl.isEmpty());
    EXPECT_EQ(log.matching("EPUB books open, but their pages stay empty").size(), 1)
        << log.all().toStdString();
}

TEST(EpubHelperTest, PrepareHtml) {
    const QString script = "<script id=\"readium_epubReadingSystem_inject1\"";
    struct Case {
        QString in, mime;
        QString startsWith;
        bool scripted;
    } cases[] = {
        {"<html><head><title>t</title></head><body/></html>", "application/xhtml+xml",
         "<html><head>" + script, true},
        {"<HTML><HEAD></HEAD><BODY>x</BODY></HTML>", "text/html",
         "<html><HEAD></HEAD><body>x</body></html>", false},
        {"<html><head lang=\"zh\">", "text/html", "<html><head lang=\"zh\">" + script, true},
        {"<HTML><head>", "text/css", "<HTML><head>", false},
        {"", "text/html", "", false},
    };
    for (const Case& c : cases) {
        QString text = c.in;
        EpubHelper::prepareHtml(text, c.mime);
        EXPECT_TRUE(text.startsWith(c.startsWith)) << text.toStdString();
        EXPECT_EQ(text.contains("readium_set_epubReadingSystem"), c.scripted) << c.in.toStdString();
    }
}

} // namespace
