// RenderConsumer: the page view's consumer thread. It takes finished renders from the view's
// RenderQueue, newest first, drops those no longer wanted, converts the others into pictures
// ready to draw, inserts them into the PageCache and reports each cached page.
//
// The engine buffer of every result taken is freed exactly once: at once when unwanted, after
// conversion for RGB888, and for 32-bit pictures (which are drawn from the engine's buffer
// without a copy) when the last copy of the picture goes. Results still queued when the thread
// stops stay for RenderQueue::drain.
// start() and stop() are called from the GUI thread only; stop() joins. The callbacks run on the
// consumer thread. Nothing throws except std::system_error when a thread cannot be started.
#pragma once

#include "pageview/render/pagecache.h"
#include "pageview/render/renderqueue.h"

#include <QImage>

#include <atomic>
#include <functional>
#include <thread>

class RenderConsumer {
public:
    struct Hooks {
        std::function<void(int page)> arrived; // first, before the picture can be drawn
        std::function<bool(const RenderResult&)> wanted; // consumer thread
        std::function<CacheNeeds()> needs;               // snapshot for eviction
        std::function<void(int page)> cached;            // after the insertion
        std::function<void*()> document;                 // document of the pictures
        std::function<void(int page)> settled; // after every result, cached or dropped
        const void* owner = nullptr;
        qreal devicePixelRatio = 1;
    };

    RenderConsumer(RenderQueue& queue, PageCache& cache);
    ~RenderConsumer(); // stops and joins

    void start(Hooks hooks);
    void stop();
    bool isRunning() const { return m_thread.joinable(); }

    // A 32-bit result needs no conversion: the thread that receives it caches it at once with
    // deliver(), which saves the hand-over to the consumer thread. RGB888 results are queued.
    static bool isWordPicture(const RenderResult& r);
    // One result as the thread does it: reported as arrived, dropped (and freed) when unwanted,
    // else cached and reported; then settled. Needs the hooks of start(); frees the buffer exactly once.
    void deliver(RenderResult& r);

    // The picture of a result. A 32-bit buffer (stride = width x 4) becomes the image's own:
    // r.data is then null, and the buffer is freed with the last copy of the image. An RGB888
    // buffer is converted to a 32-bit image (a copy) and stays the caller's. A null image for a
    // malformed result.
    static QImage toImage(RenderResult& r, qreal devicePixelRatio);

private:
    void run();
    void cache(RenderResult& r);

    RenderQueue& m_queue;
    PageCache& m_cache;
    Hooks m_hooks;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
};
