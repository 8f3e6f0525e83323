// The program's navigation, new-window and bridge-origin rules of its web view.
#include "web/qcefviewimpl.h"

#include "fakeview.h"

#include <dialoganswers.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

struct Probe : QCefViewImpl {
    Probe(bool openNewAsSignal, bool allowExternalLinks)
        : QCefViewImpl(nullptr, nullptr, Qt::WindowFlags(), openNewAsSignal, allowExternalLinks) {}
    using QCefViewImpl::isBridgeOriginAllowed;
    using QCefViewImpl::onNewBrowser;
    using QCefViewImpl::onNewPopup;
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

// A file dropped onto a page comes to the view as its own navigation or as a new window: a
// document goes to the program by its local path, and nothing else opens; any other file asked
// for in a new window is refused with a word to the user.
TEST(QCefViewImpl, DroppedDocumentIsOpenedByTheProgram) {
    QCefViewImpl::setSupportedFileTest([](const QString& url) { return url.endsWith(".pdf"); });
    Probe view(false, true);
    QSignalSpy opened(&view, &QCefViewImpl::openDragInFileInWeb);
    QRect rect;
    QCefSetting setting;
    QString frame;
    bool noScript = false;
    const auto newWindow = [&](const QString& url) {
        return view.onNewPopup(0, url, frame, QCefView::WindowOpenDisposition::ForegroundTab,
                               rect, setting, noScript);
    };
    const struct {
        const char* url;
        bool asNewWindow;
        bool refused;
        const char* opened; // the path the program is given, or nothing
        bool told;          // the user hears that the file is no document
        bool dropped = true; // the file was dropped on the view just before
    } cases[] = {
        {"file:///tmp/docs/a%20b.pdf", false, true, "/tmp/docs/a b.pdf", false},
        {"file:///tmp/docs/第三篇.pdf", true, true, "/tmp/docs/第三篇.pdf", false},
        {"file:///tmp/docs/a.txt", false, false, nullptr, false},
        {"file:///tmp/docs/a.txt", true, true, nullptr, true},
        // A link to a local file with a target is left to the links' rule.
        {"file:///tmp/docs/b.txt", true, false, nullptr, false, false},
        {"https://x.example/a.pdf", true, false, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        if (c.dropped) {
            QMimeData data;
            data.setUrls({QUrl(QString::fromUtf8(c.url))});
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            // Where the engine takes drops: its page widget, which accepts them.
            QWidget page(&view);
            page.setAcceptDrops(true);
            QApplication::sendEvent(&page, &enter);
        }
        ScopedDialogAnswers answers;
        QStringList said;
        answers.push([&](const ModalRequest& r) {
            for (QLabel* label : r.dialog->findChildren<QLabel*>())
                said << label->text();
            return QVariant();
        });
        EXPECT_EQ(c.asNewWindow ? newWindow(c.url) : view.onBeforeNavigate(c.url), c.refused);
        // After the hook: the program opens the document from the event loop.
        QCoreApplication::processEvents();
        ASSERT_EQ(opened.count(), c.opened ? 1 : 0);
        if (c.opened)
            EXPECT_EQ(opened[0][0].toString(), QString::fromUtf8(c.opened));
        ASSERT_EQ(answers.requests().size(), c.told ? 1 : 0);
        if (c.told)
            EXPECT_TRUE(said.contains(QStringLiteral("无法识别的文件类型"))) << said.join('|').toStdString();
    }
    QCefViewImpl::setSupportedFileTest(nullptr);
}

// A dropped document opens once, on every page: where the view's owner (or the page host's)
// takes dropped documents it gets them, anywhere else the program's road opens them.
TEST(QCefViewImpl, ADroppedDocumentOpensOnceWhoeverHoldsThePage) {
    QCefViewImpl::setSupportedFileTest([](const QString& url) { return url.endsWith(".pdf"); });
    QStringList road;
    QCefViewImpl::setDocumentOpener([&](const QString& path) { road << path; });
    FakeViews fakes;
    for (const bool hosted : {false, true}) {
        for (const bool ownerTakes : {false, true}) {
            SCOPED_TRACE(std::string(hosted ? "a page host's view" : "a bare view") +
                         (ownerTakes ? ", its owner takes drops" : ", nobody takes drops"));
            road.clear();
            QStringList owner;
            Probe bare(false, true);
            ShowUrlForm form;
            QCefViewImpl* view = hosted ? static_cast<QCefViewImpl*>(FakeViews::of(form)) : &bare;
            const auto take = [&](const QString& path) { owner << path; };
            if (ownerTakes && hosted)
                QObject::connect(&form, &ShowUrlForm::openDragInFileInWeb, take);
            else if (ownerTakes)
                QObject::connect(view, &QCefViewImpl::openDragInFileInWeb, take);
            EXPECT_TRUE(view->onBeforeNavigate("file:///tmp/docs/a.pdf"));
            QCoreApplication::processEvents();
            EXPECT_EQ(owner, ownerTakes ? QStringList{"/tmp/docs/a.pdf"} : QStringList());
            EXPECT_EQ(road, ownerTakes ? QStringList() : QStringList{"/tmp/docs/a.pdf"});
        }
    }
    QCefViewImpl::setDocumentOpener(nullptr);
    QCefViewImpl::setSupportedFileTest(nullptr);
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
