// The program's navigation, new-window and bridge-origin rules of its web view.
#include "web/qcefviewimpl.h"

#include "fakeview.h"

#include <dialoganswers.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QDropEvent>
#include <QMessageBox>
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
    using QCefViewImpl::onLeavingLink;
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

// A file dropped onto a page comes to the view for the drop's first file alone, as the page's
// own navigation, as a new window or, in a book, as a link that leaves: the whole drop goes to
// the program's drop road once, with the window the page stands in, and nothing else is opened,
// shown or asked. The same address asked for again is no drop any more: a document goes to the
// program as any page's, another file keeps the rules of links.
TEST(QCefViewImpl, ADropGoesWholeToTheProgramWhateverTheEngineMakesOfIt) {
    QCefViewImpl::setSupportedFileTest([](const QString& url) { return url.endsWith(".pdf"); });
    QList<QList<QUrl>> drops;
    QList<QWidget*> over;
    QCefViewImpl::setDropOpener([&](const QList<QUrl>& urls, QWidget* window) {
        drops << urls;
        over << window;
    });
    enum class Came { Navigation, NewWindow, LeavingLink };
    const struct {
        QStringList urls;
        Came came;
        bool documentFirst;
    } cases[] = {
        {{"file:///tmp/docs/a%20b.pdf"}, Came::Navigation, true},
        {{"file:///tmp/docs/第三篇.pdf", "file:///tmp/docs/b.pdf"}, Came::NewWindow, true},
        {{"file:///tmp/docs/a.txt"}, Came::Navigation, false},
        {{"file:///tmp/docs/a.txt", "file:///tmp/docs/c.pdf"}, Came::NewWindow, false},
        {{"file:///tmp/docs/d.pdf"}, Came::LeavingLink, true},
        {{"file:///dev/zero"}, Came::LeavingLink, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.urls.join(' ').toStdString());
        drops.clear();
        over.clear();
        // A book keeps its view at home, on its server.
        Probe view(false, c.came != Came::LeavingLink);
        if (c.came == Came::LeavingLink)
            view.setHomeOrigin("http://127.0.0.1:9510");
        QSignalSpy opened(&view, &QCefViewImpl::openDragInFileInWeb);
        QList<QUrl> urls;
        for (const QString& url : c.urls)
            urls << QUrl(url);
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        {
            // Where the engine takes drops: its page widget, which accepts them.
            QWidget page(&view);
            page.setAcceptDrops(true);
            QApplication::sendEvent(&page, &enter);
        }
        const QString first = c.urls.first();
        const auto ask = [&] {
            QRect rect;
            QCefSetting setting;
            QString frame;
            bool noScript = false;
            switch (c.came) {
            case Came::Navigation:
                return view.onBeforeNavigate(first);
            case Came::NewWindow:
                return view.onNewPopup(0, first, frame,
                                       QCefView::WindowOpenDisposition::ForegroundTab, rect,
                                       setting, noScript);
            case Came::LeavingLink:
                view.onLeavingLink(first);
                return true;
            }
            return false;
        };
        {
            ScopedDialogAnswers answers;
            EXPECT_TRUE(ask());
            // After the hook: the program takes the drop from the event loop.
            QCoreApplication::processEvents();
            EXPECT_EQ(drops, QList<QList<QUrl>>{urls});
            EXPECT_EQ(over, QList<QWidget*>{view.window()});
            EXPECT_EQ(opened.count(), 0);
            EXPECT_TRUE(answers.requests().isEmpty());
        }
        drops.clear();
        ScopedDialogAnswers answers;
        answers.push(int(QMessageBox::No));
        const bool refused = ask();
        QCoreApplication::processEvents();
        EXPECT_TRUE(drops.isEmpty());
        if (c.came == Came::LeavingLink) {
            // A link out of the book: asked about.
            ASSERT_EQ(answers.requests().size(), 1);
            EXPECT_EQ(answers.requests()[0].title, "打开链接");
        } else {
            EXPECT_EQ(refused, c.documentFirst);
            EXPECT_EQ(opened.count(), c.documentFirst ? 1 : 0);
            EXPECT_TRUE(answers.requests().isEmpty());
        }
    }
    QCefViewImpl::setDropOpener(nullptr);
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
