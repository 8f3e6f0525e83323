// The program's navigation, new-window and bridge-origin rules of its web view.
#include "web/qcefviewimpl.h"

#include <QSignalSpy>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

struct Probe : QCefViewImpl {
    Probe(bool openNewAsSignal, bool allowExternalLinks)
        : QCefViewImpl(nullptr, nullptr, Qt::WindowFlags(), openNewAsSignal, allowExternalLinks) {}
    using QCefViewImpl::isBridgeOriginAllowed;
    using QCefViewImpl::onNewBrowser;
};

TEST(QCefViewImpl, NavigationRules) {
    Probe epub(false, false), host(false, true);
    const struct {
        Probe* view;
        const char* url;
        bool refused;
    } cases[] = {
        {&epub, "https://x.example/a", true},
        {&epub, "http://x.example/a", true},
        {&epub, "http://127.0.0.1:9510/a", false},
        {&epub, "http://localhost/a", false},
        {&host, "https://x.example/a", false},
        {&host, "about:blank", true},
        {&epub, "about:blank", true},
        {&host, "qrc:/html/html/a.html", false},
        {&host, "file:///tmp/notes.txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.view->onBeforeNavigate(c.url), c.refused) << c.url;
}

TEST(QCefViewImpl, DroppedDocumentIsOpenedByTheProgram) {
    QCefViewImpl::setSupportedFileTest([](const QString& url) { return url.endsWith(".pdf"); });
    Probe view(false, true);
    QSignalSpy opened(&view, &QCefViewImpl::openDragInFileInWeb);
    EXPECT_TRUE(view.onBeforeNavigate("file:///C:/docs/a%20b.pdf"));
    EXPECT_FALSE(view.onBeforeNavigate("file:///C:/docs/a.txt"));
    QCefViewImpl::setSupportedFileTest(nullptr);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened[0][0].toString(), "C:/docs/a b.pdf");
}

TEST(QCefViewImpl, BridgeHearsBuiltInPagesAndTheEpubReadersLocalPages) {
    Probe epub(false, false), host(false, true);
    EXPECT_TRUE(host.isBridgeOriginAllowed(QUrl("qrc:/html/html/start/index.html")));
    EXPECT_TRUE(host.isBridgeOriginAllowed(QUrl("file:///spec/html/html/start/index.html")));
    EXPECT_FALSE(host.isBridgeOriginAllowed(QUrl("https://elsewhere.example/")));
    EXPECT_FALSE(host.isBridgeOriginAllowed(QUrl("file:///tmp/page.html")));
    EXPECT_FALSE(host.isBridgeOriginAllowed(QUrl("http://127.0.0.1:9510/epub/r.html")));
    EXPECT_TRUE(epub.isBridgeOriginAllowed(QUrl("http://127.0.0.1:9510/epub/r.html")));
}

TEST(QCefViewImpl, NewWindowBecomesASignalWhenAsked) {
    Probe view(true, true);
    QSignalSpy asked(&view, &QCefViewImpl::ownOperNewInstanceOpen);
    QRect rect;
    QCefSetting setting;
    EXPECT_EQ(view.onNewBrowser(0, "https://x.example/", "", QCefView::WindowOpenDisposition::Popup,
                                rect, setting),
              nullptr);
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked[0][0].toString(), "https://x.example/");
}

} // namespace

TEST(QCefViewImpl, ABridgeOriginAdmitsThatServerAlone) {
    Probe book(false, false);
    book.setBridgeOrigin("http://127.0.0.1:9510");
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"http://127.0.0.1:9510/KEY/epub/epubReader_cef.html", true},
        {"http://127.0.0.1:9510", true},
        {"http://127.0.0.1:9511/KEY/epub/epubReader_cef.html", false},
        {"http://localhost:9510/KEY/epub/epubReader_cef.html", false},
        {"https://127.0.0.1:9510/KEY/epub/epubReader_cef.html", false},
        {"http://user@127.0.0.1:9510/x", false},
        {"qrc:/html/html/start/index.html", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(book.isBridgeOriginAllowed(QUrl(c.url)), c.allowed) << c.url;
}

// A book view hears its reading page alone: the book's own documents share its origin.
TEST(QCefViewImpl, ABridgePageAdmitsThatPageAlone) {
    Probe book(false, false);
    book.setBridgeOrigin("http://127.0.0.1:9510");
    book.setBridgePage("http://127.0.0.1:9510/KEY/epub/epubReader_cef.html");
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"http://127.0.0.1:9510/KEY/epub/epubReader_cef.html", true},
        {"http://127.0.0.1:9510/KEY/epub/epubReader_cef.html?x=1#top", true},
        {"http://127.0.0.1:9510/KEY/OEBPS/text/ch1.xhtml", false},
        {"http://127.0.0.1:9510/OTHER/epub/epubReader_cef.html", false},
        {"http://127.0.0.1:9511/KEY/epub/epubReader_cef.html", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(book.isBridgeOriginAllowed(QUrl(c.url)), c.allowed) << c.url;
}
