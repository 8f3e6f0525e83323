// The engine router's lifetime against the render threads that call it.
#include "enginerouter.h"
#include "testhost.h"
#include "viewtestsupport.h"

#include "foundation/files/engineopen.h"
#include "pageview/render/documentrelease.h"
#include "pageview/view/pagerender.h"

#include <docora.h>
#include <pdffixture.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QWidget>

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

// A document of pages of 200 x 300 points, each with a black square, written into dir.
QString writeSquares(const QTemporaryDir& dir, int pages)
{
    testsupport::PdfFixture f;
    for (int i = 0; i < pages; ++i) {
        f.addPage(200, 300);
        f.rect(20, 20, 100, 100, true);
    }
    const QString path = dir.filePath("router.pdf");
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
    const QString path = writeSquares(dir, 12);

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

// A view asks for its first page while it is being built, before it is added to the router; the
// picture may come before the view is added. The shell hands it to the view once built, and so
// must the router: dropped, the page counted as on its way and stayed blank for seconds.
TEST(EngineRouterTest, APictureThatComesBeforeItsViewIsAddedReachesTheView)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = writeSquares(dir, 3);

    TestHost host;
    QWidget window;
    host.current = &window;
    auto router = std::make_unique<EngineRouter>();
    const EngineOpen opened = openEngineDocument(path);
    ASSERT_NE(opened.document, nullptr);
    auto view = std::make_unique<PageRender>(&host, nullptr, 0, &window, path, opened.document,
                                             opened.context, QString());
    // Waited for without running the event loop, as the shell builds the window before it runs.
    const auto deadline = std::chrono::steady_clock::now()
        + std::chrono::milliseconds(testsupport::kEventDeadlineMs);
    while (router->deliveredCount() < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(router->deliveredCount(), 1);
    router->add(view.get(), opened.document);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->pageCache().contains(opened.document, 1, 0, 100));

    router->remove(view.get());
    view.reset();
    QCoreApplication::processEvents();
    router.reset();
    joinDocumentCloseThreads();
}
