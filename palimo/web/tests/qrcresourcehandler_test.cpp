/*
 * Drives QRCResourceHandler directly, with no browser in between. Some tests call its static
 * helpers, which turn a URL into a resource path and put the bridge script into a page. The others
 * follow one request: open comes first, then getResponseHeaders, whose length sizes the later read
 * and skip calls. Each URL that is opened gets a handler of its own, since reading moves a
 * position inside it.
 */
#include "web/qrcresourcehandler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(QRCResourceHandler, AddressesNameResourcesOnly) {
    const struct {
        const char* url;
        const char* path;
    } cases[] = {
        {"qrc:/html/html/start/index.html", ":/html/html/start/index.html"},
        {"qrc:/html/html/start/index.html#/download", ":/html/html/start/index.html"},
        {"file:///spec/html/html/start/index.html#/download", ":/html/html/start/index.html"},
        {"qrc:/html/html/noline/noline.html?x=1", ":/html/html/noline/noline.html"},
        {"file:///C:/dir/page.html", ""},
        {"file:///home/u/page.html", ""},
        {"https://example.com/spec/a.html", ""},
        {"about:blank", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QRCResourceHandler::resourcePathForUrl(c.url).toStdString(), c.path) << c.url;
}

TEST(QRCResourceHandler, ServesABuiltInPageWithThePageLibrary) {
    for (const char* url : {"file:///spec/html/html/noline/noline.html#/x",
                            "qrc:/html/html/noline/noline.html?x=1"}) {
        QRCResourceHandler handler;
        bool handle = false;
        ASSERT_TRUE(handler.open(url, handle)) << url;
        EXPECT_TRUE(handle);
        QString mime;
        int status = 0;
        qint64 length = 0;
        handler.getResponseHeaders(mime, status, length);
        EXPECT_EQ(mime, "text/html");
        EXPECT_EQ(status, 200);
        // The buffer has exactly the announced length, so a full read also shows that the length
        // counts the inserted script and not just the stored page.
        QByteArray body(int(length), '\0');
        int got = 0;
        ASSERT_TRUE(handler.read(body.data(), body.size(), got));
        EXPECT_EQ(got, length);
        const int head = body.indexOf("<head>");
        ASSERT_GE(head, 0);
        // "<head>" is 6 characters long, so the script starts directly behind the tag, ahead of
        // whatever else the head holds.
        EXPECT_EQ(body.indexOf("<script id=\"cef_inject\""), head + 6);
        EXPECT_TRUE(body.contains("function cefBridge"));
    }
}

// A built-in page is typed by its name and content alone: an entry of the same relative name
// (":/...") in the current folder, a pipe there, does not change it.
TEST(QRCResourceHandler, TheCurrentFolderDoesNotTypeABuiltInPage) {
    QTemporaryDir planted;
    // Makes a folder literally named ":" so that, with planted as the current folder, the relative
    // path ":/html/html/noline/noline.html" also exists on disk.
    ASSERT_TRUE(QDir().mkpath(planted.path() + "/:/html/html/noline"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(planted.path() + "/:/html/html/noline/noline.html"), 0600),
              0);
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(planted.path()));
    QRCResourceHandler handler;
    bool handle = false;
    const bool opened = handler.open("qrc:/html/html/noline/noline.html", handle);
    // Restored before the first assertion on the result: a failing ASSERT_TRUE leaves the test at
    // once, and later tests would then run in a temporary folder that has been removed.
    QDir::setCurrent(previous);
    ASSERT_TRUE(opened);
    QString mime;
    int status = 0;
    qint64 length = 0;
    handler.getResponseHeaders(mime, status, length);
    EXPECT_EQ(mime, "text/html");
}

TEST(QRCResourceHandler, MissingResourceOrOtherFileFailsToOpen) {
    for (const char* url : {"qrc:/html/html/nothing.html", "file:///etc/hostname"}) {
        QRCResourceHandler handler;
        bool handle = false;
        EXPECT_FALSE(handler.open(url, handle)) << url;
        EXPECT_FALSE(handle);
    }
}

TEST(QRCResourceHandler, InjectionGoesAfterTheFirstLowerCaseHeadTag) {
    const QString element = QRCResourceHandler::scriptElementFor("x");
    EXPECT_EQ(QRCResourceHandler::injectBridgeScript(""), QByteArray());
    // The search is case-sensitive, so a page with only an upper-case HEAD comes back unchanged.
    EXPECT_EQ(QRCResourceHandler::injectBridgeScript("<HTML><HEAD></HEAD></HTML>"),
              QByteArray("<HTML><HEAD></HEAD></HTML>"));
    // The tag may carry attributes, and the script goes behind its closing bracket. A header
    // element is matched as well.
    const QByteArray header = QRCResourceHandler::injectBridgeScript("<header class=\"a\">x");
    EXPECT_TRUE(header.startsWith("<header class=\"a\"><script id=\"cef_inject\""));
    const QByteArray page = QRCResourceHandler::injectBridgeScript(
        QString::fromUtf8("<head lang=\"zh\"><title>中文</title></head>").toUtf8());
    EXPECT_TRUE(page.startsWith("<head lang=\"zh\"><script id=\"cef_inject\""));
    EXPECT_TRUE(
        QString::fromUtf8(page).endsWith(QString::fromUtf8("</script><title>中文</title></head>")));
    EXPECT_EQ(element, "<script id=\"cef_inject\" type=\"text/javascript\">x</script>");
}

TEST(QRCResourceHandler, LibrarySavedWithByteOrderMarkIsInjectedWithoutIt) {
    // EF BB BF is the byte order mark in UTF-8; it must not end up in front of the script text
    // inside the element.
    EXPECT_EQ(QRCResourceHandler::scriptElementFor("\xEF\xBB\xBF"
                                                   "var a;"),
              "<script id=\"cef_inject\" type=\"text/javascript\">var a;</script>");
}

TEST(QRCResourceHandler, SkipPastTheEndStopsThere) {
    QRCResourceHandler handler;
    bool handle = false;
    ASSERT_TRUE(handler.open("qrc:/js/js/zek_auto_size.js", handle));
    QString mime;
    int status = 0;
    qint64 length = 0;
    handler.getResponseHeaders(mime, status, length);
    ASSERT_GT(length, 10);
    qint64 skipped = 0;
    // Leaves 4 bytes. The read of 2 leaves 2, so the skip of 100 reports 2, and the next read
    // returns false with a count of 0.
    EXPECT_TRUE(handler.skip(length - 4, skipped));
    EXPECT_EQ(skipped, length - 4);
    char buf[16];
    int got = 0;
    EXPECT_TRUE(handler.read(buf, 2, got));
    EXPECT_EQ(got, 2);
    EXPECT_TRUE(handler.skip(100, skipped));
    EXPECT_EQ(skipped, 2);
    EXPECT_FALSE(handler.read(buf, sizeof buf, got));
    EXPECT_EQ(got, 0);
}
