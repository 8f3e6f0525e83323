// RenderQueue: finished engine renders waiting for a page view's consumer thread, newest first.
//
// RenderResult carries the engine's pixel buffer (rows of 3-byte RGB, padded to 4 bytes), which
// belongs to whoever holds the result: the consumer frees it after conversion, drain() frees the
// results still queued. Every buffer is freed exactly once, with engine entry 365.
// push(), take(), stop() and drain() may be called from any thread; nothing throws except
// std::system_error from a broken mutex.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

struct RenderResult {
    int page = 0;
    int scale = 0;  // zoom percent rendered; becomes the cache entry's zoom
    int rotate = 0; // the engine renders unrotated; kept, not used
    int dpi = 0;
    int sliceX = 0, sliceY = 0;
    int sliceW = 0, sliceH = 0; // pixel size of the buffer
    int dataSize = 0;           // stride x height
    void* data = nullptr;
};

// Frees an engine pixel buffer (engine entry 365); null is ignored.
void freeRenderBuffer(void* data);

class RenderQueue {
public:
    RenderQueue() = default;
    ~RenderQueue(); // drains
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    // Queues a result at the front and wakes the consumer.
    void push(const RenderResult& result);
    // Consumer side: waits for a result; false when the queue was stopped (results stay queued).
    bool take(RenderResult& out);
    // Wakes a waiting consumer and makes take() return false until restart().
    void stop();
    void restart();
    // Frees the buffers of every queued result and empties the queue.
    void drain();
    bool isEmpty() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<RenderResult> m_results;
    bool m_running = true;
};
