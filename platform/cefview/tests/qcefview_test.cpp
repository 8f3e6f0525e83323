// The real browser, offscreen: built-in pages reach the program through the bridge and get their
// callbacks; pages of other origins are not heard.
#include "cefwebengine.h"
#include "eventcount.h"
#include "eventwait.h"
#include "plantedtargets.h"
#include "qcefcontext.h"
#include "qcefdownloaditem.h"
#include "qcefresourcehandler.h"
#include "qcefview.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPalette>
#include <QMap>
#include <QNetworkCookie>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <cerrno>
#include <functional>
#include <iostream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QMap<QString, QByteArray>& testPages() {
    static const QMap<QString, QByteArray> pages{
        {"qrc:/t/opener.html", "<html><head></head><body><script>"
                               "window.open('qrc:/t/page.html?popup=1', '_blank');"
                               "document.title = 'opened';"
                               "</script></body></html>"},
        {"qrc:/t/download.html",
         "<html><head></head><body><a id='d' href='data:application/octet-stream,abc' "
         "download='x.bin'>x</a><script>document.getElementById('d').click();</script>"
         "</body></html>"},
        {"qrc:/t/reach.html",
         "<html><head><title>start</title></head><body><script>"
         "var seen = 'qt:' + typeof qt;"
         "seen += ':' + Object.keys(CallBridge).join(',');"
         "function onEcho(v) { document.title = seen + ':answered'; }"
         "CallBridge.invokeMethod('echo', 'hi', 3, {k: 'v'}, 'onEcho');"
         "</script></body></html>"},
        // Keeps the first Escape the user presses; one a script makes up comes before. Ready once
        // its bridge has answered: from then on the page hears Escape itself.
        {"qrc:/t/escape.html",
         "<html><head><title>start</title></head><body><input id='i' autofocus><script>"
         "var kept = false;"
         "window.addEventListener('keydown', function (e) {"
         "  if (e.key === 'Escape' && e.isTrusted && !kept) {"
         "    kept = true; e.preventDefault(); document.title = 'kept'; } });"
         "function onReady() { document.title = 'ready'; }"
         "window.addEventListener('load', function () {"
         "  document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', bubbles: true}));"
         "  CallBridge.invokeMethod('echo', 'onReady'); });"
         "</script></body></html>"},
        {"qrc:/t/green.html",
         "<html><head><style>html, body { background: #00ff00; margin: 0; }</style></head>"
         "<body></body></html>"},
        {"qrc:/t/page.html",
         "<html><head><title>start</title></head><body><script>"
         "function onEcho(v) { document.title = 'got:' + v.text + ':' + v.n + ':' + '中文'; }"
         "CallBridge.invokeMethod('echo', 'hi', 3, {k: 'v'}, 'onEcho');"
         "</script></body></html>"},
    };
    return pages;
}

// Every address the built-in handler was asked for, in order.
QStringList& openedBuiltIns() {
    static QStringList opened;
    return opened;
}

// Serves testPages() by address; anything else is not found.
class MapHandler : public QCefResourceHandler {
public:
    bool open(const QString& url, bool& handleRequest) override {
        openedBuiltIns() << url;
        QUrl u(url);
        u.setQuery(QString());
        if (!testPages().contains(u.toString()))
            return false;
        m_data = testPages().value(u.toString());
        handleRequest = true;
        return true;
    }
    void getResponseHeaders(QString& mimeType, int& statusCode, qint64& length) override {
        mimeType = "text/html";
        statusCode = 200;
        length = m_data.size();
    }
    bool skip(qint64 n, qint64& skipped) override {
        skipped = qMin<qint64>(n, m_data.size() - m_pos);
        m_pos += int(skipped);
        return true;
    }
    bool read(void* out, int n, int& got) override {
        got = qMin(n, m_data.size() - m_pos);
        memcpy(out, m_data.constData() + m_pos, size_t(qMax(got, 0)));
        m_pos += got;
        return got > 0;
    }
    void cancel() override {}

private:
    QByteArray m_data;
    int m_pos = 0;
};

using testsupport::waitFor;

class QCefViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Keep Chromium's own background services off the network.
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                "--disable-background-networking --disable-component-update --no-pings "
                "--disable-domain-reliability --disable-sync");
        QCefConfig config; // no cache path: off the record
        config.setLocale("zh-CN");
        // Owner only, as the program's private folder is; on another file system than the
        // targets where the machine has one, so that what is received is copied to its target.
        struct stat temp {};
        struct stat shm {};
        const bool apart = ::stat(QFile::encodeName(QDir::tempPath()).constData(), &temp) == 0 &&
                           ::stat("/dev/shm", &shm) == 0 && shm.st_dev != temp.st_dev &&
                           ::access("/dev/shm", W_OK | X_OK) == 0;
        staging = apart ? new QTemporaryDir("/dev/shm/qcefview-staging-XXXXXX") : new QTemporaryDir;
        config.setDownloadStagingFolder(staging->path());
        context = new QCefContext(QCoreApplication::instance(), 0, nullptr, &config);
        QCefResourceHandler::RegisterSchemeHandler("qrc");
        QCefResourceHandler::RegisterSchemeHandler("file");
        QCefResourceHandler::SetNewInstanceFun([] { return new MapHandler; });
    }
    // Ending the browser before the process lets Chromium stop its renderers; otherwise an
    // orphaned renderer keeps ctest's output pipe open for seconds.
    static void TearDownTestSuite() {
        QCefResourceHandler::SetNewInstanceFun(nullptr);
        delete context;
        context = nullptr;
        waitFor([] { return false; }, 100);
        delete staging;
        staging = nullptr;
    }
    // The engine's folders in the private staging folder.
    static QStringList stagingFolders() {
        return QDir(staging->path())
            .entryList(QStringList(".download-*"), QDir::Dirs | QDir::Hidden);
    }
    static QCefContext* context;
    static QTemporaryDir* staging;
};
QCefContext* QCefViewTest::context = nullptr;
QTemporaryDir* QCefViewTest::staging = nullptr;

// The page answers each bridge call "echo" by running its callback with a fixed object.
void answerEcho(QCefView& view, QVariantList* seen) {
    QObject::connect(
        &view, &QCefView::invokeMethod,
        [&view, seen](int, qint64 frame, const QString& method, const QVariantList& args) {
            seen->append(QVariant(QVariantList{method, frame, args}));
            view.executeJavascript(0, args.last().toString() + "({\"text\":\"ok\",\"n\":1})",
                                   QString());
        });
}

TEST_F(QCefViewTest, BuiltInPageCallsTheBridgeAndReceivesItsCallback) {
    for (const char* address : {"qrc:/t/page.html", "file:///spec/t/page.html?x=1"}) {
        SCOPED_TRACE(address);
        QCefView view;
        QVariantList calls;
        answerEcho(view, &calls);
        view.resize(400, 300);
        view.show();
        view.navigateToUrl(address);
        ASSERT_TRUE(waitFor([&] { return view.title() == QString::fromUtf8("got:ok:1:中文"); }))
            << view.title().toStdString();
        ASSERT_EQ(calls.size(), 1);
        const QVariantList call = calls.first().toList();
        EXPECT_EQ(call[0].toString(), "echo");
        EXPECT_EQ(call[1].toLongLong(), 0);
        const QVariantList args = call[2].toList();
        ASSERT_EQ(args.size(), 4);
        EXPECT_EQ(args[0].toString(), "hi");
        EXPECT_EQ(args[1].toInt(), 3);
        EXPECT_EQ(args[2].toMap().value("k").toString(), "v");
        EXPECT_EQ(args[3].toString(), "onEcho");
        EXPECT_TRUE(view.url().startsWith("qrc:/t/page.html")) << view.url().toStdString();
    }
}

// Escape pressed in a page goes to the dialog around it, which closes, unless the page keeps it
// (prevents its default): the browser itself hands back every key a page leaves but Escape. An
// Escape that a script makes up is not the user's.
TEST_F(QCefViewTest, EscapeThePageLeavesReachesTheDialogAroundIt) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QCefView(&dialog);
    layout->addWidget(view);
    dialog.resize(400, 300);
    int rejected = 0;
    QObject::connect(&dialog, &QDialog::rejected, [&] { ++rejected; });
    QVariantList calls;
    answerEcho(*view, &calls);
    dialog.show();
    view->navigateToUrl("qrc:/t/escape.html");
    ASSERT_TRUE(waitFor([&] { return view->title() == "ready"; })) << view->title().toStdString();
    view->setFocus();
    ASSERT_TRUE(waitFor([] { return QApplication::focusWidget() != nullptr; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return view->title() == "kept"; })) << view->title().toStdString();
    EXPECT_TRUE(dialog.isVisible());
    // The page leaves the second: the dialog closes, once (the kept one and the made-up one
    // would have come first).
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return rejected > 0; }));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(rejected, 1);
}

TEST_F(QCefViewTest, PageOfAnotherOriginIsNotHeard) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile page(dir.filePath("other.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body><script>"
               "CallBridge.invokeMethod('zekGetCloudAuthor', 'onToken');"
               "function onToken(v) { document.title = 'token'; }"
               "document.title = 'sent:' + typeof CallBridge;"
               "</script></body></html>");
    page.close();

    QCefView view;
    QVariantList calls;
    answerEcho(view, &calls);
    view.show();
    view.navigateToUrl(QUrl::fromLocalFile(page.fileName()).toString());
    ASSERT_TRUE(waitFor([&] { return view.title() == "sent:object"; }));
    waitFor([] { return false; }, 500); // time for a call to arrive, if one could
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(view.title(), "sent:object");
}

// Records the hooks' questions; refuses what it is told to.
class HookView : public QCefView {
public:
    QStringList navigations, newWindows;
    QString refuse;

protected:
    bool onBeforeNavigate(const QString& url) override {
        navigations << url;
        return url == refuse;
    }
    QCefView* onNewBrowser(qint64, const QString& url, const QString&, WindowOpenDisposition,
                           QRect&, QCefSetting&) override {
        newWindows << url;
        return nullptr;
    }
};

TEST_F(QCefViewTest, HooksDecideNavigationsAndNewWindows) {
    HookView view;
    QSignalSpy ends(&view, &QCefView::loadEnd);
    QSignalSpy calls(&view, &QCefView::invokeMethod);
    view.show();
    view.refuse = "qrc:/t/page.html";
    view.navigateToUrl("qrc:/t/page.html");
    // A loaded machine starts the browser process late: wait for the question, then give a
    // refused load time to show up if it wrongly went on.
    ASSERT_TRUE(waitFor([&] { return !view.navigations.isEmpty(); }));
    waitFor([] { return false; }, 300);
    EXPECT_EQ(view.navigations, QStringList({"qrc:/t/page.html"}));
    EXPECT_EQ(ends.count(), 0);
    EXPECT_EQ(calls.count(), 0);

    view.navigateToUrl("qrc:/t/opener.html");
    ASSERT_TRUE(waitFor([&] { return !view.newWindows.isEmpty(); }));
    EXPECT_EQ(view.newWindows, QStringList({"qrc:/t/page.html?popup=1"}));
}

// Saves every download into its folder, decided inside the hook as the browser requires.
class SavingView : public QCefView {
public:
    QString folder;
    QString name; // the name to save under; the suggested one when empty
    QStringList offered;
    bool complete = false;
    std::function<void()> started; // run once the download is accepted, before the engine writes

protected:
    void onNewDownloadItem(const QSharedPointer<QCefDownloadItem>& item,
                           const QString& suggestedName) override {
        offered << suggestedName;
        EXPECT_TRUE(item->start(folder + "/" + (name.isEmpty() ? suggestedName : name)));
        EXPECT_FALSE(item->start(folder + "/again.bin")); // decided once
        if (started)
            started();
    }
    void onUpdateDownloadItem(const QSharedPointer<QCefDownloadItem>& item) override {
        complete = complete || item->isComplete();
        ended = ended || item->isComplete() || item->isCanceled();
        saveError = item->saveError();
    }

public:
    bool ended = false;
    int saveError = 0;
};

// Also under the name of the file that holds the engine's own folder while it writes. The engine
// writes in a folder of its own inside the private staging folder, never beside the target: a
// target folder others may write (where they could swap that folder) gets only the placed file.
TEST_F(QCefViewTest, DownloadIsSavedWhereTheHookSays) {
    for (const QString name : {"x.bin", ".hold"}) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir dir;
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        SavingView view;
        view.folder = dir.path();
        view.name = name;
        QStringList besideTarget;
        QStringList inStaging;
        view.started = [&] {
            besideTarget =
                QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            inStaging = stagingFolders();
        };
        view.show();
        view.navigateToUrl("qrc:/t/download.html");
        ASSERT_TRUE(waitFor([&] { return view.complete; }));
        EXPECT_EQ(view.offered, QStringList({"x.bin"}));
        EXPECT_EQ(besideTarget, QStringList());
        EXPECT_EQ(inStaging.size(), 1);
        EXPECT_EQ(stagingFolders(), QStringList());
        QFile saved(dir.filePath(name));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), "abc");
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({name}));
    }
}

// The engine writes a download into a folder of the program's own; the received file is put at
// the name by the one save decision: a link planted there is replaced, never written through,
// and another user's FIFO is refused with the reason, nothing sent into it. No folder is left.
TEST_F(QCefViewTest, DownloadReplacesAPlantedLinkAndRefusesAnotherUsersFifo) {
    using testsupport::Plant;
    for (const Plant plant :
         {Plant::DanglingLink, Plant::LinkToFile, Plant::ForeignFifo, Plant::ForeignLinkToDevice}) {
        SCOPED_TRACE(testsupport::plantName(plant));
        QTemporaryDir dir;
        const QString target = dir.filePath("x.bin");
        testsupport::Planted planted(plant, target.toStdString(),
                                     dir.filePath("victim").toStdString());
        if (!planted.ready()) {
            std::cout << "skipped: " << planted.why() << "\n";
            continue;
        }
        SavingView view;
        view.folder = dir.path();
        view.show();
        view.navigateToUrl("qrc:/t/download.html");
        ASSERT_TRUE(waitFor([&] { return view.ended; }));
        EXPECT_EQ(planted.harm(), "");
        if (plant == Plant::ForeignFifo) {
            EXPECT_FALSE(view.complete);
            EXPECT_EQ(view.saveError, EACCES);
            EXPECT_EQ(planted.atPath(), "fifo");
        } else {
            EXPECT_TRUE(view.complete);
            EXPECT_EQ(planted.atPath(), "file");
            EXPECT_EQ(testsupport::Planted::read(target.toStdString()), "abc");
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                      .filter(".download-"),
                  QStringList());
    }
}

// Should the engine's folder be swapped for another user's, with a file of theirs under the name,
// before the engine writes (the private staging folder lets no one else do it): the download
// fails with the reason, nothing of their folder reaches the target, and the user's is emptied.
TEST_F(QCefViewTest, DownloadIntoAFolderSwappedByAnotherUserIsNotPlaced) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder of another user needs root to give it away";
    QTemporaryDir dir;
    SavingView view;
    view.folder = dir.path();
    const QString away = QDir(staging->path()).filePath("moved-away");
    QString theirs;
    view.started = [&] {
        const QStringList made = stagingFolders();
        ASSERT_EQ(made.size(), 1);
        theirs = QDir(staging->path()).filePath(made.first());
        ASSERT_TRUE(QDir().rename(theirs, away));
        ASSERT_TRUE(QDir().mkdir(theirs));
        QFile planted(theirs + "/x.bin");
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write("theirs");
        planted.close();
        for (const QString& path : {theirs, theirs + "/x.bin"}) {
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0777), 0);
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), testsupport::kOtherUser,
                              testsupport::kOtherUser),
                      0);
        }
    };
    view.show();
    view.navigateToUrl("qrc:/t/download.html");
    ASSERT_TRUE(waitFor([&] { return view.ended; }));
    ASSERT_FALSE(theirs.isEmpty());
    EXPECT_FALSE(view.complete);
    EXPECT_EQ(view.saveError, EACCES);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("x.bin")));
    EXPECT_FALSE(QFileInfo(dir.filePath("x.bin")).isSymLink());
    EXPECT_TRUE(QFileInfo(theirs).isDir());
    EXPECT_EQ(QDir(away).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    QDir(theirs).removeRecursively();
    QDir().rmdir(away);
}

// A page printed to PDF is saved by the one save decision, not opened by the engine at the path.
TEST_F(QCefViewTest, PrintToPdfReplacesAPlantedLinkAndRefusesAnotherUsersFifo) {
    using testsupport::Plant;
    QCefView view;
    QSignalSpy ends(&view, &QCefView::loadEnd);
    QSignalSpy printed(&view, &QCefView::printToPdfResult);
    view.resize(400, 300);
    view.show();
    view.navigateToUrl("qrc:/t/page.html");
    ASSERT_TRUE(waitFor([&] { return ends.count() > 0; }));
    QTemporaryDir dir;
    for (const Plant plant :
         {Plant::DanglingLink, Plant::LinkToFile, Plant::ForeignFifo, Plant::ForeignLinkToDevice}) {
        const QString name = testsupport::plantName(plant);
        SCOPED_TRACE(name.toStdString());
        const QString target = dir.filePath(name + ".pdf");
        testsupport::Planted planted(plant, target.toStdString(),
                                     dir.filePath(name + "-victim").toStdString());
        if (!planted.ready()) {
            std::cout << "skipped: " << planted.why() << "\n";
            continue;
        }
        printed.clear();
        view.PrintToPDF(target);
        ASSERT_TRUE(waitFor([&] { return printed.count() > 0; }));
        EXPECT_EQ(planted.harm(), "");
        EXPECT_EQ(printed.first().at(2).toString(), target);
        if (plant == Plant::ForeignFifo) {
            EXPECT_FALSE(printed.first().at(0).toBool());
            EXPECT_EQ(planted.atPath(), "fifo");
        } else {
            EXPECT_TRUE(printed.first().at(0).toBool());
            EXPECT_EQ(planted.atPath(), "file");
            EXPECT_EQ(testsupport::Planted::read(target.toStdString()).substr(0, 5), "%PDF-");
        }
    }
}

TEST_F(QCefViewTest, MissingBuiltInResourceIsALoadError) {
    QCefView view;
    QSignalSpy errors(&view, &QCefView::loadError);
    QSignalSpy ends(&view, &QCefView::loadEnd);
    view.show();
    view.navigateToUrl("qrc:/t/missing.html");
    ASSERT_TRUE(waitFor([&] { return errors.count() > 0; }));
    EXPECT_EQ(ends.count(), 0);
    EXPECT_TRUE(errors.first().at(2).toBool()); // main frame
}

// A view told to wait for its holder makes no page while the holder has never been shown; the
// last address asked for loads once it has been shown and has painted (starting the web engine
// holds the thread for seconds, and what surrounds the page shows first), and later loads go
// ahead even while it is hidden.
TEST_F(QCefViewTest, LoadWaitsUntilTheWatchedHolderIsFirstShown) {
    QWidget holder;
    holder.resize(400, 300);
    auto* view = new QCefView(&holder);
    QVariantList calls;
    answerEcho(*view, &calls);
    QSignalSpy errors(view, &QCefView::loadError);
    view->setLoadWhenShown(&holder);
    view->navigateToUrl("qrc:/t/missing.html");
    view->navigateToUrl("qrc:/t/page.html");
    EXPECT_TRUE(view->url().isEmpty());
    EXPECT_FALSE(view->executeJavascript(0, "1", QString())); // no page yet

    testsupport::EventCount painted(QEvent::Paint, &holder);
    holder.show();
    EXPECT_FALSE(view->executeJavascript(0, "1", QString())); // not before the holder painted
    ASSERT_TRUE(waitFor([&] { return view->executeJavascript(0, "1", QString()); }));
    EXPECT_GT(painted.count, 0);
    ASSERT_TRUE(waitFor([&] { return !calls.isEmpty(); }));
    EXPECT_TRUE(view->url().startsWith("qrc:/t/page.html")) << view->url().toStdString();
    EXPECT_EQ(errors.count(), 0); // the address replaced before the show never loaded

    holder.hide();
    view->navigateToUrl("qrc:/t/missing.html");
    EXPECT_TRUE(waitFor([&] { return errors.count() > 0; }));
}

// The holder is drawn before the web engine starts for its page: started at the show, the engine
// held the area's old pixels on the screen while it came up.
TEST_F(QCefViewTest, AWaitingLoadStartsOnlyOnceTheHolderIsDrawn) {
    struct Holder : QWidget {
        QCefView* view = nullptr;
        int paints = 0;
        bool pageAtFirstPaint = true;
        void paintEvent(QPaintEvent*) override {
            if (paints++ == 0)
                pageAtFirstPaint = view->focusProxy() != nullptr; // the browser's widget
        }
    } holder;
    holder.resize(400, 300);
    holder.view = new QCefView(&holder);
    QVariantList calls;
    answerEcho(*holder.view, &calls);
    holder.view->setLoadWhenShown(&holder);
    holder.view->navigateToUrl("qrc:/t/page.html");
    holder.show();
    ASSERT_TRUE(waitFor([&] { return !calls.isEmpty(); }));
    EXPECT_GT(holder.paints, 0);
    EXPECT_FALSE(holder.pageAtFirstPaint) << "the page started before the holder was drawn";
}

// The bounds of the pure green pixels of a grab.
QRect greenBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xffffff) == 0x00ff00)
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

// The pixels a plain widget at geometry owns in window: green where it stands over all else.
QRect pixelsOf(QWidget& window, const QRect& geometry) {
    QWidget stand(&window);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::green);
    stand.setPalette(palette);
    stand.setAutoFillBackground(true);
    stand.setGeometry(geometry);
    stand.show();
    stand.raise();
    return greenBounds(window.grab().toImage().convertToFormat(QImage::Format_RGB32));
}

// At a fractional scale the page covers every pixel of its view: on the right and at the
// bottom the view's last, partial pixel shows the page, not the window's ground.
TEST_F(QCefViewTest, APageCoversItsWholeViewAtAFractionalScale) {
    struct Case {
        qreal scale;
        QRect geometry;
    };
    // Places where the picture fell a pixel or two short of the view's edge.
    const Case cases[] = {{1.03, {13, 29, 371, 163}}, {1.03, {22, 50, 386, 172}},
                          {1.03, {19, 43, 381, 169}}, {1.25, {7, 15, 361, 157}},
                          {1.25, {31, 71, 401, 181}}};
    struct ScaleGuard {
        ~ScaleGuard() { QHighDpiScaling::setGlobalFactor(1); }
    } restoreScale;
    const QSize windowSize(460, 280);
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("scale %1 at %2,%3 %4x%5")
                         .arg(c.scale).arg(c.geometry.x()).arg(c.geometry.y())
                         .arg(c.geometry.width()).arg(c.geometry.height()).toStdString());
        QHighDpiScaling::setGlobalFactor(c.scale);
        QWidget window;
        window.resize(windowSize);
        QPalette ground;
        ground.setColor(QPalette::Window, Qt::magenta);
        window.setPalette(ground);
        window.setAutoFillBackground(true);
        auto* view = new QCefView(&window);
        view->setGeometry(c.geometry);
        view->navigateToUrl("qrc:/t/green.html");
        window.show();
        const QRect owned = pixelsOf(window, c.geometry);
        ASSERT_FALSE(owned.isEmpty());
        QRect shown;
        const bool covered = waitFor([&] {
            shown = greenBounds(window.grab().toImage().convertToFormat(QImage::Format_RGB32));
            return shown == owned;
        });
        EXPECT_TRUE(covered) << "the page covers " << shown.x() << "," << shown.y() << " to "
                             << shown.right() << "," << shown.bottom() << " of " << owned.x()
                             << "," << owned.y() << " to " << owned.right() << ","
                             << owned.bottom();
        if (!covered)
            break;
    }
}

TEST_F(QCefViewTest, CloseReleasesThePageAndReportsOnce) {
    QCefView view;
    QSignalSpy closed(&view, &QCefView::cefViewClosed);
    view.navigateToUrl("qrc:/t/page.html");
    view.close();
    EXPECT_FALSE(view.executeJavascript(0, "1", QString()));
    ASSERT_TRUE(testsupport::waitForSignals(closed));
    EXPECT_EQ(closed.count(), 1);
}

} // namespace

TEST_F(QCefViewTest, DeleteAllCookiesEmptiesTheProfilesCookieStore) {
    // The store reports its changes once the browser runs a page.
    QCefView view;
    QVariantList calls;
    answerEcho(view, &calls);
    view.resize(400, 300);
    view.show();
    view.navigateToUrl("qrc:/t/page.html");
    ASSERT_TRUE(waitFor([&] { return !calls.isEmpty(); }));
    QWebEngineCookieStore* store =
        static_cast<CefWebEngine*>(context->engine())->profile()->cookieStore();
    int stored = 0;
    QObject::connect(store, &QWebEngineCookieStore::cookieAdded, [&] { ++stored; });
    QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, [&] { --stored; });
    QNetworkCookie cookie("session", "secret");
    cookie.setDomain("account.example.org");
    cookie.setPath("/");
    store->setCookie(cookie, QUrl("https://account.example.org/"));
    ASSERT_TRUE(waitFor([&] { return stored == 1; }));
    context->deleteAllCookies();
    EXPECT_TRUE(waitFor([&] { return stored == 0; }));
}

// A local page reads no other local file by default, neither by request nor in a frame.
TEST_F(QCefViewTest, ALocalPageReadsNoOtherLocalFile) {
    QTemporaryDir dir;
    QFile secret(dir.filePath("palimo.conf"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("client_secret=s3cret");
    secret.close();
    const struct {
        const char* name;
        QByteArray script;
    } cases[] = {
        {"request", "var x = new XMLHttpRequest();"
                    "x.onload = function () { document.title = 'read:' + x.responseText; };"
                    "x.onerror = function () { document.title = 'refused'; };"
                    "try { x.open('GET', 'palimo.conf'); x.send(); }"
                    " catch (e) { document.title = 'refused'; }"},
        {"frame", "var f = document.createElement('iframe'); f.src = 'palimo.conf';"
                  "f.onload = function () { var t = 'refused';"
                  " try { t = 'read:' + f.contentDocument.body.textContent; } catch (e) {}"
                  " document.title = t; };"
                  "document.body.appendChild(f);"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile page(dir.filePath(QString("%1.html").arg(c.name)));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body><script>" + c.script + "</script></body></html>");
        page.close();
        QCefView view;
        view.show();
        view.navigateToUrl(QUrl::fromLocalFile(page.fileName()).toString());
        ASSERT_TRUE(waitFor([&] { return view.title() == "refused" || view.title().startsWith("read:"); }))
            << view.title().toStdString();
        EXPECT_EQ(view.title(), "refused");
    }
}

// Pages of other origins can neither frame, open nor read built-in pages.
TEST_F(QCefViewTest, BuiltInPagesAreOutOfReachOfOtherPages) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray body;
    } cases[] = {
        {"frame", "<iframe src='qrc:/t/page.html'></iframe>"
                  "<iframe src='file:///spec/t/page.html'></iframe>"},
        {"picture and script", "<img src='qrc:/t/page.html'><script src='qrc:/t/page.html'></script>"},
        {"navigation", "<script>setTimeout(function () { location.href = 'qrc:/t/page.html'; }, 0);"
                       "</script>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile page(dir.filePath(QString("%1.html").arg(c.name).replace(' ', '_')));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><head><title>outside</title></head><body>" + c.body + "</body></html>");
        page.close();
        openedBuiltIns().clear();
        QCefView view;
        QVariantList calls;
        answerEcho(view, &calls);
        view.show();
        view.navigateToUrl(QUrl::fromLocalFile(page.fileName()).toString());
        ASSERT_TRUE(waitFor([&] { return view.title() == "outside"; }));
        waitFor([] { return false; }, 1000);
        EXPECT_TRUE(openedBuiltIns().isEmpty()) << openedBuiltIns().join(' ').toStdString();
        EXPECT_TRUE(calls.isEmpty());
    }
    // The program itself still opens them.
    QCefView view;
    view.show();
    view.navigateToUrl("qrc:/t/page.html");
    EXPECT_TRUE(waitFor([&] { return view.title() == "start" || view.title().startsWith("got"); }))
        << view.title().toStdString() << " " << openedBuiltIns().join(' ').toStdString();
}

// A page sees the bridge's one call and nothing of the channel behind it: no transport to send
// its own messages on, so no other member of the published object (deleteLater, its signals and
// properties) is within reach.
TEST_F(QCefViewTest, APageSeesOnlyTheBridgesCall) {
    QCefView view;
    QVariantList calls;
    answerEcho(view, &calls);
    view.show();
    view.navigateToUrl("qrc:/t/reach.html");
    ASSERT_TRUE(waitFor([&] { return view.title().endsWith(":answered"); }))
        << view.title().toStdString();
    EXPECT_EQ(view.title(), "qt:undefined:invokeMethod:answered");
    EXPECT_EQ(calls.size(), 1);
}

// A view kept at home takes only its origin (scheme, host and port) and "about:" pages as home;
// a blob counts by the origin that made it. Without a home nothing leaves.
TEST(QCefViewHome, OnlyTheHomeOriginIsHome) {
    QCefView view;
    EXPECT_FALSE(view.leavesHome(QUrl("http://example.org/")));
    view.setHomeOrigin("http://127.0.0.1:9510");
    const struct {
        const char* url;
        bool leaves;
    } cases[] = {
        {"http://127.0.0.1:9510/key/OEBPS/ch1.xhtml", false},
        {"about:blank", false},
        {"about:srcdoc", false},
        {"blob:http://127.0.0.1:9510/5f1e", false},
        {"http://127.0.0.1:9511/x", true},
        {"https://127.0.0.1:9510/x", true},
        {"http://localhost:9510/x", true},
        {"http://example.org/", true},
        {"blob:http://example.org/5f1e", true},
        {"data:text/html,x", true},
        {"mailto:a@example.org", true},
        {"file:///etc/hostname", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(view.leavesHome(QUrl(c.url)), c.leaves) << c.url;
}
