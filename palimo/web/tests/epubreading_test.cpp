// The EPUB reading page end to end in the real browser, offscreen: a generated book opened
// through the main window shows its first chapter, pages on and across chapters, jumps from the
// table of contents, reports its position and copies the selection to the clipboard; the book
// view stays on the book's server: it refuses other pages, a book's refresh and links out (which
// go to the desktop after the link question), and names no book address to another origin.
#include "dialoganswers.h"
#include "eventwait.h"
#include "epubfixture.h"
#include "eventwait.h"
#include "fakeservices.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "home/startform.h"
#include "pageview/render/documentrelease.h"
#include "realbrowser.h"
#include "servedmainwindow.h"
#include "urlcatcher.h"
#include "web/epub/epubhelper.h"
#include "web/epub/epubmdichild.h"
#include "web/qcefviewimpl.h"
#include "web/showurlform.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Chapter 1 long enough for several pages, so paging inside a chapter shows.
std::string longChapter() {
    std::string body;
    for (int i = 0; i < 60; ++i)
        body += "<p>这是中文的第一章，第" + std::to_string(i + 1) +
                "段。Some English words fill the line so the chapter runs over pages.</p>";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/"
           "xhtml\"><head><title>第一章</title></head><body><h1 id=\"top\">第一章</h1>"
           "<p><a id=\"next\" href=\"ch2.xhtml\">Chapter Two</a></p>" +
           body + "</body></html>";
}

bool hasMessage(const QSignalSpy& spy, const QString& name) {
    for (const QVariantList& call : spy)
        if (call.value(2).toString().startsWith("[\"" + name + "\""))
            return true;
    return false;
}

class EpubReadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::realBrowser();
        window = testsupport::startServedMainWindow(services);
        ASSERT_NE(window, nullptr);
        auto entries = epubfixture::epub3Entries();
        for (auto& entry : entries)
            if (entry.name == "OEBPS/text/ch1.xhtml")
                entry.data = chapterOne();
        shapeBook(entries);
        book = dir.filePath("book.epub");
        ASSERT_TRUE(epubfixture::writeArchive(book.toStdString(), entries));
        window->resize(900, 700);
        ASSERT_EQ(window->openFile(book), 1);
        reader = qobject_cast<EpubMdiChild*>(window->mdiArea()->activeSubWindow()->widget());
        ASSERT_NE(reader, nullptr);
        view = reader->webView();
        messages = std::make_unique<QSignalSpy>(view, &QCefView::invokeMethod);
    }
    void TearDown() override {
        messages.reset();
        window.reset();
        joinDocumentCloseThreads();
    }
    virtual std::string chapterOne() { return longChapter(); }
    virtual void shapeBook(std::vector<epubfixture::Entry>&) {}
    QString run(const QString& script) { return testsupport::pageValue(view, script); }
    ::testing::AssertionResult value(const QString& script,
                                     const std::function<bool(const QString&)>& accept) {
        const QString last = testsupport::waitForPageValue(view, script, accept);
        if (accept(last))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << script.toStdString() << " gave \""
                                             << last.toStdString() << "\"";
    }
    ::testing::AssertionResult position(const QString& expected) {
        return value("document.getElementById('position').textContent",
                     [&](const QString& v) { return v == expected; })
               << ", not \"" << expected.toStdString() << "\"";
    }
    // Whether the page has laid its chapter out for the view's final size. It lays the chapter
    // out again on each resize, and a busy machine may bring the view's size to the page late,
    // after a first layout (and page count) at another size.
    ::testing::AssertionResult laidOut() {
        QWidget* web = view->focusProxy();
        const QWidget* surface = web && web->focusProxy() ? web->focusProxy() : web ? web : view;
        const QString size = QString("%1x%2").arg(surface->width()).arg(surface->height());
        return value("(function () {"
                     "  var f = document.getElementById('content');"
                     "  var d = f.contentDocument;"
                     "  var s = d && d.getElementById('palimo-pagination');"
                     "  var laid = !!s && s.textContent.indexOf(' width: ' + f.clientWidth + 'px') >= 0"
                     "      && s.textContent.indexOf(' height: ' + f.clientHeight + 'px') >= 0;"
                     "  return window.innerWidth + 'x' + window.innerHeight + (laid ? ' laid' : '');"
                     "})()",
                     [size](const QString& v) { return v == size + " laid"; });
    }
    // "chapter/chapters · page/pages" with the page count the page worked out for its final size.
    QString pages() {
        EXPECT_TRUE(laidOut());
        const QString text = run("document.getElementById('position').textContent");
        return text.section('/', -1);
    }

    FakeServices services;
    std::unique_ptr<MainWindow> window;
    QTemporaryDir dir;
    QString book;
    EpubMdiChild* reader = nullptr;
    QCefViewImpl* view = nullptr;
    std::unique_ptr<QSignalSpy> messages;
};

const char* kFrameText = "document.getElementById('content').contentDocument.body.textContent";

} // namespace

TEST_F(EpubReadingTest, TheBookShowsItsFirstChapterAndPagesOnAcrossChapters) {
    ASSERT_TRUE(value(kFrameText, [](const QString& v) { return v.contains("这是中文的第一章"); }));
    ASSERT_TRUE(position("1/2 · 1/" + pages()));
    const int count = pages().toInt();
    ASSERT_GT(count, 1);
    EXPECT_TRUE(value("document.getElementById('bookTitle').textContent",
                      [](const QString& v) { return v == "测试之书"; }));
    EXPECT_TRUE(testsupport::browserWait([&] { return hasMessage(*messages, "pageDidChange"); }));

    // The next page stays in the chapter; the frame shows the next column.
    run("document.getElementById('nextButton').click(); 1");
    EXPECT_TRUE(position(QString("1/2 · 2/%1").arg(count)));
    EXPECT_TRUE(value("document.getElementById('content').contentDocument.scrollingElement"
                      ".scrollLeft > 0",
                      [](const QString& v) { return v == "true"; }));

    // Past the chapter's last page comes chapter 2; back again lands on chapter 1's last page.
    for (int i = 2; i < count; ++i)
        run("ReadiumSDK.reader.nextPage(); 1");
    run("ReadiumSDK.reader.nextPage(); 1");
    EXPECT_TRUE(value(kFrameText, [](const QString& v) {
        return v.contains("The second chapter, in English.");
    }));
    EXPECT_TRUE(position("2/2 · 1/1"));
    run("document.getElementById('prevButton').click(); 1");
    EXPECT_TRUE(position(QString("1/2 · %1/%1").arg(count)));
}

TEST_F(EpubReadingTest, TheTableOfContentsJumpsAndACopyReachesTheClipboard) {
    ASSERT_TRUE(value("document.querySelectorAll('#toc a').length",
                      [](const QString& v) { return v == "3"; }));
    run("document.getElementById('tocButton').click();"
        "[...document.querySelectorAll('#toc a')].find(a => a.textContent == 'Chapter Two')"
        ".click(); 1");
    EXPECT_TRUE(value(kFrameText, [](const QString& v) {
        return v.contains("The second chapter, in English.");
    }));
    EXPECT_TRUE(position("2/2 · 1/1"));

    // The toc entry with a fragment goes back to chapter 1.
    run("[...document.querySelectorAll('#toc a')].find(a => a.textContent == '第一节').click(); 1");
    EXPECT_TRUE(value(kFrameText, [](const QString& v) { return v.contains("这是中文的第一章"); }));
    // The chapter's text may be there before the page has finished loading; the position shows
    // once the reader has taken the loaded chapter (and listens for its copies).
    EXPECT_TRUE(value("document.getElementById('position').textContent",
                      [](const QString& v) { return v.startsWith("1/2 · "); }));

    QGuiApplication::clipboard()->clear();
    run("var d = document.getElementById('content').contentDocument;"
        "var r = d.createRange(); r.selectNodeContents(d.getElementById('top'));"
        "d.getSelection().removeAllRanges(); d.getSelection().addRange(r);"
        "d.dispatchEvent(new ClipboardEvent('copy')); 1");
    EXPECT_TRUE(testsupport::browserWait(
        [] { return QGuiApplication::clipboard()->text() == QString::fromUtf8("第一章"); }))
        << QGuiApplication::clipboard()->text().toStdString();
}

// A link inside the book, followed by a click or by the frame itself, moves the chapter counter,
// and paging goes on from the chapter shown.
TEST_F(EpubReadingTest, LinksInsideTheBookMoveTheChapterCounter) {
    ASSERT_TRUE(value(kFrameText, [](const QString& v) { return v.contains("这是中文的第一章"); }));
    ASSERT_TRUE(position("1/2 · 1/" + pages()));
    const int count = pages().toInt();
    const QString chapterTwo = "document.getElementById('content').contentDocument"
                               ".getElementById('next').href";
    const QString address = run(chapterTwo);
    ASSERT_TRUE(address.endsWith("ch2.xhtml")) << address.toStdString();
    const struct {
        const char* name;
        QString follow;
    } cases[] = {
        {"click", "document.getElementById('content').contentDocument"
                  ".getElementById('next').click(); 1"},
        {"frame", "document.getElementById('content').contentWindow.location.href = '" + address +
                      "'; 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run(c.follow);
        EXPECT_TRUE(value(kFrameText, [](const QString& v) {
            return v.contains("The second chapter, in English.");
        }));
        EXPECT_TRUE(position("2/2 · 1/1"));
        run("document.getElementById('prevButton').click(); 1");
        EXPECT_TRUE(position(QString("1/2 · %1/%1").arg(count)));
    }
}

// With the keyboard in the book (after a click into it) the right arrow pages the book, also
// after the start page behind it has moved, and Ctrl+O still opens the open dialog.
TEST_F(EpubReadingTest, KeysInTheBookPageItAndCtrlOOpens) {
    ASSERT_TRUE(value(kFrameText, [](const QString& v) { return v.contains("这是中文的第一章"); }));
    const int count = pages().toInt();
    ASSERT_GT(count, 2);
    ASSERT_TRUE(position(QString("1/2 · 1/%1").arg(count)));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), testsupport::kEventDeadlineMs));
    QWidget* surface = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(surface->width() / 2, surface->height() - 20));
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    ASSERT_TRUE(reader->isAncestorOf(keys));
    QTest::keyClick(keys, Qt::Key_Right);
    EXPECT_TRUE(position(QString("1/2 · 2/%1").arg(count)));

    // The start page behind the book changing its address (a late load) leaves the keys here.
    auto* start = window->findChild<StartForm*>();
    ASSERT_TRUE(start && start->pageView() && start->pageView()->view());
    QCefView* startView = start->pageView()->view();
    QSignalSpy moved(startView, &QCefView::addressChanged);
    startView->navigateToUrl(startView->url() + "#again");
    ASSERT_TRUE(testsupport::browserWait([&] { return moved.count() > 0; }));
    EXPECT_EQ(QApplication::focusWidget(), keys);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_TRUE(position(QString("1/2 · 3/%1").arg(count)));

    ScopedDialogAnswers answers; // the open dialog, cancelled
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(testsupport::waitFor([&] { return answers.requests().size() == 1; }));
}

TEST_F(EpubReadingTest, TheBookViewRefusesOtherPages) {
    ASSERT_TRUE(value(kFrameText, [](const QString& v) { return v.contains("这是中文的第一章"); }));
    const QString reading = view->url();
    // An external page is not loaded at all.
    view->navigateToUrl("http://example.org/");
    QTest::qWait(500);
    EXPECT_EQ(view->url(), reading);

    // Nor is a page of another local port: the view stays on the book's server.
    services.route("GET", "/page.html", FakeReply::text("<html><body>other</body></html>"));
    view->navigateToUrl(services.baseUrl() + "/page.html");
    QTest::qWait(500);
    EXPECT_EQ(view->url(), reading);
    for (const FakeRequest& r : services.requests())
        EXPECT_NE(r.path, "/page.html");

    // Such a page would be heard by no bridge either: the bridge rule alone, stated directly.
    EXPECT_FALSE(view->isBridgeCallAllowed(QUrl(services.baseUrl() + "/page.html"),
                                           "setTextToClipboard"));
}

namespace {
// A chapter whose script tries the bridge and the network, with a picture and a style sheet
// from elsewhere, beside the book's own picture and style sheet; it also loads a script file of
// the book and has a load handler, which mark the page when they run. Chapter 2 is an HTML page
// (not XHTML), with the same script file and handler.
class EpubHostileBookTest : public EpubReadingTest {
protected:
    void shapeBook(std::vector<epubfixture::Entry>& entries) override {
        const std::string ownScript = "<script src=\"../scripts/own.js\"></script>";
        for (auto& entry : entries) {
            if (entry.name == "OEBPS/content.opf") {
                const std::string xhtml = "href=\"text/ch2.xhtml\" media-type=\"application/xhtml+xml\"";
                entry.data.replace(entry.data.find(xhtml), xhtml.size(),
                                   "href=\"text/ch2.xhtml\" media-type=\"text/html\"");
            } else if (entry.name == "OEBPS/text/ch2.xhtml") {
                entry.data.insert(entry.data.find("</head>"), ownScript);
                entry.data.replace(entry.data.find("<body>"), 6, kMarkingBody);
            }
        }
        entries.push_back({"OEBPS/scripts/own.js",
                           "document.documentElement.setAttribute('data-ran', 'own.js');"});
    }
    static constexpr const char* kMarkingBody =
        "<body onload=\"document.documentElement.setAttribute('data-ran', 'onload')\">";
    std::string chapterOne() override {
        const std::string outside = services.baseUrl().toStdString();
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/"
               "xhtml\"><head><title>第一章</title>"
               "<link rel=\"stylesheet\" href=\"../styles/book.css\"/>"
               "<link rel=\"stylesheet\" href=\"" + outside + "/leak-css\"/>"
               "<script src=\"" + outside + "/leak-script.js\"></script>"
               "<script src=\"../scripts/own.js\"></script>"
               "<script>//<![CDATA[\n"
               "for (const w of [window, parent, top]) { try { w.CallBridge.invokeMethod("
               "JSON.stringify(['setTextToClipboard', 'stolen'])); } catch (e) {} }\n"
               "try { var x = new XMLHttpRequest(); x.open('GET', '" + outside + "/leak-xhr');"
               " x.send(); } catch (e) {}\n"
               "try { fetch('" + outside + "/leak-fetch'); } catch (e) {}\n"
               "try { var y = new XMLHttpRequest(); y.open('GET', '/" + "KEY" + "/../secret');"
               " y.send(); } catch (e) {}\n"
               "document.title = 'script ran';\n//]]></script></head>" +
               std::string(kMarkingBody) + "<h1 id=\"top\">第一章</h1><p>这是中文的第一章。</p>"
               "<img id=\"own\" src=\"../images/dot.png\"/>"
               "<img src=\"" + outside + "/leak-img.png\"/></body></html>";
    }
};
} // namespace

// The book's scripts never run: nothing reaches the bridge or the outside server, while the
// book's own style sheet and picture still load.
TEST_F(EpubHostileBookTest, TheBooksScriptsReachNeitherTheBridgeNorTheNetwork) {
    QGuiApplication::clipboard()->setText("kept");
    ASSERT_TRUE(value(kFrameText, [](const QString& v) { return v.contains("这是中文的第一章"); }));
    EXPECT_TRUE(value("document.getElementById('content').contentDocument"
                      ".getElementById('own').naturalWidth > 0",
                      [](const QString& v) { return v == "true"; }));
    EXPECT_TRUE(value("[...document.getElementById('content').contentDocument.styleSheets]"
                      ".some(s => s.href && s.href.endsWith('book.css') && s.cssRules.length > 0)",
                      [](const QString& v) { return v == "true"; }));
    QTest::qWait(1000);
    EXPECT_NE(run("document.getElementById('content').contentDocument.title"), "script ran");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    EXPECT_FALSE(hasMessage(*messages, "setTextToClipboard"));
    QStringList reached;
    for (const FakeRequest& r : services.requests())
        reached << r.path;
    EXPECT_TRUE(reached.filter("leak").isEmpty()) << reached.join(' ').toStdString();
    // Paging still works.
    EXPECT_TRUE(position("1/2 · 1/" + pages()));
}

// The reading system's own script, which the server puts into every chapter, runs and announces
// the reader to the chapter, in an XHTML chapter and in an HTML one, while the chapter's own
// scripts (inline, a file of the book, a load handler) do not.
TEST_F(EpubHostileBookTest, OnlyTheReadingSystemsScriptRunsInTheBooksPages) {
    const QString state =
        "(function () {"
        "  var w = document.getElementById('content').contentWindow, d = w.document;"
        "  return [d.title, d.contentType,"
        "          w.navigator.epubReadingSystem ? w.navigator.epubReadingSystem.name : 'none',"
        "          typeof w.readium_set_epubReadingSystem,"
        "          d.getElementById('readium_epubReadingSystem_inject1') ? 'left' : 'removed',"
        "          d.documentElement.getAttribute('data-ran')].join(' ');"
        "})()";
    ASSERT_TRUE(value(kFrameText, [](const QString& v) { return v.contains("这是中文的第一章"); }));
    EXPECT_TRUE(value(state, [](const QString& v) {
        return v == QString::fromUtf8("第一章 application/xhtml+xml palimo undefined removed ");
    }));
    run("document.getElementById('tocButton').click();"
        "[...document.querySelectorAll('#toc a')].find(a => a.textContent == 'Chapter Two')"
        ".click(); 1");
    EXPECT_TRUE(value(state, [](const QString& v) {
        return v == "Chapter Two text/html palimo undefined removed ";
    }));
}

namespace {
// A spine that lists chapter 1 three times, once through a manifest item whose address has a
// fragment and once more by the same item, as books split into sections by their contents do.
class EpubRepeatedChapterTest : public EpubReadingTest {
protected:
    void shapeBook(std::vector<epubfixture::Entry>& entries) override {
        for (auto& entry : entries) {
            if (entry.name != "OEBPS/content.opf")
                continue;
            const std::string manifest = "<item id=\"c2\"";
            entry.data.insert(entry.data.find(manifest),
                              "<item id=\"c1s\" href=\"text/ch1.xhtml#top\" "
                              "media-type=\"application/xhtml+xml\"/>");
            const std::string spine = "<itemref idref=\"c1\"/>";
            entry.data.replace(entry.data.find(spine), spine.size(),
                               spine + "<itemref idref=\"c1s\"/>" + spine);
        }
    }
};

// A chapter without scripts that tries to lead the reading frame to another local server at once
// (a refresh), and offers a link there.
class EpubLeavingBookTest : public EpubReadingTest {
protected:
    std::string chapterOne() override {
        const std::string outside = services.baseUrl().toStdString();
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/"
               "xhtml\"><head><title>第一章</title>"
               "<meta http-equiv=\"refresh\" content=\"0;url=" + outside + "/refreshed\"/>"
               "</head><body><h1 id=\"top\">第一章</h1><p>这是中文的第一章。</p>"
               "<p><a id=\"out\" href=\"" + outside + "/clicked\">elsewhere</a></p>"
               "<p><a id=\"window\" target=\"_blank\" href=\"" + outside +
               "/window\">a window</a></p></body></html>";
    }
    // The requests for the chapter's addresses out that reached the stand-in.
    QStringList reached() {
        QStringList paths;
        for (const FakeRequest& r : services.requests())
            if (r.path == "/refreshed" || r.path == "/clicked" || r.path == "/window")
                paths << r.path;
        return paths;
    }
};
} // namespace

// The right arrow pages past the chapter's last page into chapter 2, whichever listing of
// chapter 1 led there, and the left arrow comes back to chapter 1's last page.
TEST_F(EpubRepeatedChapterTest, KeysPagePastAChapterTheSpineListsSeveralTimes) {
    ASSERT_TRUE(value(kFrameText, [](const QString& v) { return v.contains("这是中文的第一章"); }));
    const int count = pages().toInt();
    ASSERT_GT(count, 1);
    ASSERT_TRUE(position(QString("1/4 · 1/%1").arg(count)));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), testsupport::kEventDeadlineMs));
    QWidget* surface = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(surface->width() / 2, surface->height() - 20));
    for (int page = 2; page <= count; ++page) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        ASSERT_TRUE(position(QString("1/4 · %1/%2").arg(page).arg(count)));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_TRUE(value(kFrameText, [](const QString& v) {
        return v.contains("The second chapter, in English.");
    }));
    EXPECT_TRUE(position("4/4 · 1/1"));

    // Back: the last listing of chapter 1, at its last page; on past it again. The new chapter's
    // page takes the keys after a click into it.
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(surface->width() / 2, surface->height() - 20));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_TRUE(position(QString("3/4 · %1/%1").arg(count)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_TRUE(position("4/4 · 1/1"));
}

// The book cannot send its reading frame elsewhere: the refresh goes nowhere, and a link out that
// the user clicks is asked about and, with a yes, opens on the desktop, not in the reading view;
// the stand-in server is never asked.
TEST_F(EpubLeavingBookTest, TheReadingFrameStaysOnTheBook) {
    UrlCatcher desktop({"http"});
    ASSERT_TRUE(value(kFrameText, [](const QString& v) { return v.contains("这是中文的第一章"); }));
    QTest::qWait(1500); // time for the refresh
    EXPECT_TRUE(value(kFrameText, [](const QString& v) { return v.contains("这是中文的第一章"); }));

    const QString link = services.baseUrl() + "/clicked";
    const QString click = "document.getElementById('content').contentDocument"
                          ".getElementById('%1').click(); 1";
    ScopedDialogAnswers answers;
    answers.push(int(QMessageBox::No));
    run(click.arg("out"));
    ASSERT_TRUE(testsupport::browserWait([&] { return answers.requests().size() == 1; }));
    EXPECT_TRUE(answers.requests().at(0).text.contains(link));
    answers.push(int(QMessageBox::Yes));
    run(click.arg("out"));
    ASSERT_TRUE(testsupport::browserWait([&] { return !desktop.urls.isEmpty(); }));
    EXPECT_EQ(desktop.urls.value(0), QUrl(link));
    answers.push(int(QMessageBox::Yes));
    run(click.arg("window"));
    ASSERT_TRUE(testsupport::browserWait([&] { return desktop.urls.size() == 2; }));
    EXPECT_EQ(desktop.urls.value(1), QUrl(services.baseUrl() + "/window"));
    EXPECT_EQ(answers.requests().size(), 3);

    QTest::qWait(500);
    EXPECT_TRUE(reached().isEmpty()) << reached().join(' ').toStdString();
    EXPECT_TRUE(value(kFrameText, [](const QString& v) { return v.contains("这是中文的第一章"); }));
}

// What the reading view asks of another origin carries no Referer naming the book's address
// (and with it the book's key).
TEST_F(EpubLeavingBookTest, NoRefererLeavesTheBookServer) {
    ASSERT_TRUE(value(kFrameText, [](const QString& v) { return v.contains("这是中文的第一章"); }));
    services.route("GET", "/picture.png", FakeReply::text("x"));
    run("new Image().src = '" + services.baseUrl() + "/picture.png'; 1");
    FakeRequest picture;
    ASSERT_TRUE(testsupport::browserWait([&] {
        for (const FakeRequest& r : services.requests())
            if (r.path == "/picture.png")
                picture = r;
        return !picture.path.isEmpty();
    }));
    EXPECT_FALSE(picture.header("Referer").contains(reader->documentKey().toUtf8()))
        << picture.header("Referer").toStdString();
}

namespace {

// A title page naming its author by an e-mail address in angle brackets, in the page and in the
// package's title and creator, each escaped once as XML asks.
class EpubTitlePageTest : public EpubReadingTest {
protected:
    std::string chapterOne() override {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/"
               "xhtml\"><head><title>Title &lt;page&gt;</title></head><body><h1>Cyclic "
               "Attention</h1><p id=\"author\">Jane Doe &lt;jane@x.org&gt; &amp; John Roe</p>"
               "</body></html>";
    }
    void shapeBook(std::vector<epubfixture::Entry>& entries) override {
        for (auto& entry : entries) {
            if (entry.name != "OEBPS/content.opf")
                continue;
            const std::string title = "<dc:title>测试之书</dc:title>";
            entry.data.replace(entry.data.find(title), title.size(),
                               "<dc:title>测试之书 &lt;jane@x.org&gt;</dc:title>"
                               "<dc:creator>Jane Doe &lt;jane@x.org&gt;</dc:creator>");
        }
    }
};

} // namespace

// The reader shows the book's text as it means it, escaped once: the angle brackets and the
// ampersand of the title page and of the package's title, never their escapes.
TEST_F(EpubTitlePageTest, TheTitlePageAndTheTitleShowTheirAngleBracketsOnce) {
    EXPECT_TRUE(value("document.getElementById('content').contentDocument"
                      ".getElementById('author').textContent",
                      [](const QString& v) { return v == "Jane Doe <jane@x.org> & John Roe"; }));
    EXPECT_TRUE(value("document.getElementById('bookTitle').textContent",
                      [](const QString& v) { return v == "测试之书 <jane@x.org>"; }));
}
