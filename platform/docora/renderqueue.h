// The asynchronous render queue of entry 363: worker threads (up to "MaxPredrawThread", started
// on demand) take the newest job first (prefetches after the others), one job per document at a time, ask the view callback whether it is still wanted,
// render with the reading background and fire event 15 with a buffer the receiver frees with
// 365. A job equal to one pending or running (document, page, zoom, view) is coalesced; a newer
// zoom of the same document, page and view replaces the older pending one.
#pragma once

#include "document.h"
#include "pagerenderer.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace docora {

struct RenderJob {
    std::shared_ptr<Document> doc;
    void* handle = nullptr;
    int page = 0;
    int zoom = 0;
    int dpi = 0;
    int flag = 0; // request flag bits 16-19 of 363's page argument
    int view = 0;
    Pixels pixels = Pixels::Rgb24;
};

class RenderQueue {
public:
    static constexpr const char* kWorkerName = "docora-render"; // the workers' thread name

    static RenderQueue& instance();

    void submit(RenderJob job);
    void cancel(void* handle); // drops the document's pending jobs
    void stop();               // drops every pending job and joins the workers

private:
    RenderQueue() = default;
    ~RenderQueue();
    void workerLoop(unsigned epoch);
    std::deque<RenderJob>::iterator nextJob(); // under m_mutex
    Picture render(const RenderJob& job); // empty when unwanted or failed
    void deliver(const RenderJob& job, const Picture& pic);
    static bool sameTarget(const RenderJob& a, const RenderJob& b);
    bool rendering(const void* handle) const; // under m_mutex: a worker renders the document
    bool delivering(const void* handle) const; // under m_mutex: a worker hands over its picture

    // A worker with nothing to do. The one idle last is woken first: its thread context, memory
    // arena and caches are the warmest, where a shared condition would wake the one idle longest.
    struct Idle {
        std::condition_variable wake;
        bool woken = false;
    };
    bool wakeIdle(); // under m_mutex; false when no worker is idle

    std::mutex m_mutex;
    std::vector<Idle*> m_idle;       // idle last at the back
    std::deque<RenderJob> m_pending; // newest at the back
    std::vector<RenderJob> m_running;
    std::vector<const void*> m_delivering; // the document of each picture being handed over
    std::vector<std::thread> m_workers;
    unsigned m_epoch = 0; // bumped by stop()
};

} // namespace docora
