// The engine router's lifetime against the render threads that call it, and its delivery of a
// picture to a view still being built.
#include "enginerouter.h"
#include "testhost.h"
#include "viewtestsupport.h"

#include "foundation/files/engineopen.h"
#include "pageview/render/documentrelease.h"
#include "pageview/view/pagerender.h"

#include <docora.h>
#include <pdffixture.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Once held, the first question a render thread asks from inside the router's progress callback
// (is the view's window the current one?) waits until let go: the engine stays inside the
// callback meanwhile. The consumer thread asks the same question outside any callback when it
// converts pictures rendered ahead; it is not held, as the router has nothing to wait for there.
class HoldingHost : public TestHost {
public:
    QWidget* currentDocumentWindow() const override
    {
        if (std::this_thread::get_id() != m_gui && EngineRouter::insideCallback()) {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_holding && !m_entered) {
                m_entered = true;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return !m_holding; });
                left = true;
            }
        }
        return TestHost::currentDocumentWindow();
    }

    void hold()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holding = true;
    }
    bool waitEntered()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(testsupport::kEventDeadlineMs),
                                  [this] { return m_entered; });
    }
    void letGo()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holding = false;
        m_changed.notify_all();
    }

    mutable std::atomic<bool> left{false}; // the held thread went on

private:
    const std::thread::id m_gui = std::this_thread::get_id();
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_holding = false;
    mutable bool m_entered = false;
};

// A PDF at path of pages of 200 x 300 points, each with a black square.
QString makePdf(const QString& path, int pages)
{
    testsupport::PdfFixture f;
    for (int i = 0; i < pages; ++i) {
        f.addPage(200, 300);
        f.rect(20, 20, 100, 100, true);
    }
    f.save(path.toStdString());
    return path;
}

} // namespace

// The page view benchmark corrupted the heap now and then: a render thread still inside a
// callback of a router that had just been destroyed unlocked the freed router's mutex.
TEST(EngineRouterTest, DestroyingItWaitsForTheCallbackARenderThreadIsIn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = makePdf(dir.filePath("router.pdf"), 12);

    HoldingHost host;
    QWidget window;
    host.current = &window;
    auto router = std::make_unique<EngineRouter>();
    const EngineOpen opened = openEngineDocument(path);
    ASSERT_NE(opened.document, nullptr);
    auto view = std::make_unique<PageRender>(&host, nullptr, 0, &window, path, opened.document,
                                             opened.context, QString());
    router->add(view.get(), opened.document);
    view->resize(600, 500);
    view->show();
    // The first picture is in: later progress questions ask the host.
    ASSERT_TRUE(testsupport::waitFor([&] {
        return view->zoomPercent() > 0
            && view->pageCache().contains(view->document(), 1, 0, view->zoomPercent());
    }));

    host.hold();
    int zoom = view->zoomPercent();
    ASSERT_EQ(docora_363(view->document(), 9 | 0x30000 | kDocoraRender32, 0, &zoom,
                         view->renderDpi(), 1, 0),
              1);
    const bool entered = host.waitEntered();
    if (!entered)
        host.letGo();
    ASSERT_TRUE(entered);

    // Let the render thread go a while after the router's destruction began; had the router
    // gone at once, its callback would find the thread still inside.
    std::atomic<bool> destroying{false};
    std::thread releaser([&] {
        while (!destroying)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        host.letGo();
    });
    destroying = true;
    router.reset();
    EXPECT_TRUE(host.left);
    releaser.join();

    view->close();
    view.reset();
    joinDocumentCloseThreads();
}

// A view asks for its first page while it is being built, before it is added to the router, and
// counts that page as on its way. A picture the engine finished meanwhile went to nobody, and
// the page stayed blank until that wait expired and the view asked a second time. Here the view
// is added only once the engine has sent its first picture: the page is drawn from the first
// request.
TEST(EngineRouterTest, APictureSentWhileItsViewIsBuiltReachesTheView)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = makePdf(dir.filePath("early.pdf"), 3);
    // The engine's calls go to a file of this test's own meanwhile; the other test files'
    // recordings go on afterwards.
    struct OwnTrace {
        const bool wasSet = qEnvironmentVariableIsSet("DOCORA_TRACE");
        const QByteArray before = qgetenv("DOCORA_TRACE");
        const QString path = viewtest::startTrace(QStringLiteral("enginerouter-trace"));
        ~OwnTrace()
        {
            if (wasSet)
                qputenv("DOCORA_TRACE", before);
            else
                qunsetenv("DOCORA_TRACE");
        }
    } ownTrace;
    const QString& trace = ownTrace.path;

    TestHost host;
    QWidget window;
    host.current = &window;
    EngineRouter router;
    const EngineOpen opened = openEngineDocument(path);
    ASSERT_NE(opened.document, nullptr);
    const qint64 start = viewtest::traceSize(trace);
    auto view = std::make_unique<PageRender>(&host, nullptr, 0, &window, path, opened.document,
                                             opened.context, QString());
    // No turn of the event loop meanwhile, as while the shell builds a window around the view.
    QElapsedTimer clock;
    clock.start();
    while (router.deliveredCount() == 0 && clock.elapsed() < testsupport::kEventDeadlineMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(router.deliveredCount(), 0);
    router.add(view.get(), opened.document);
    view->resize(600, 500);
    view->show();
    EXPECT_TRUE(viewtest::waitForPicture(view.get(), 1));

    int firstRequests = 0; // renders asked for page 1 as a page without a picture
    for (const QString& line : viewtest::linesOf(viewtest::traceLines(trace, start), 363)) {
        // 363 doc pageAndFlag 0 zoom dpi mode view -> result
        const int pageAndFlag = line.section(' ', 2, 2).toInt();
        if ((pageAndFlag & 0xFFFF) == 1 && (pageAndFlag & 0xF0000) == PageRequester::First
            && line.section(' ', 6, 6) == QLatin1String("1"))
            ++firstRequests;
    }
    EXPECT_EQ(firstRequests, 1);

    router.remove(view.get());
    view->close();
    view.reset();
    joinDocumentCloseThreads();
}
