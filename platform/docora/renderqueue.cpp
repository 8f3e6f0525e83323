#include "renderqueue.h"

#include "engine.h"
#include "enginelog.h"
#include "pagerenderer.h"
#include "pixelpool.h"

#include <algorithm>
#include <cstdlib>

#include <pthread.h>

namespace docora {

RenderQueue& RenderQueue::instance()
{
    static RenderQueue* queue = new RenderQueue; // workers may outlive static destruction
    return *queue;
}

RenderQueue::~RenderQueue() { stop(); }

bool RenderQueue::sameTarget(const RenderJob& a, const RenderJob& b)
{
    return a.handle == b.handle && a.page == b.page && a.view == b.view;
}

bool RenderQueue::rendering(const void* handle) const
{
    return std::any_of(m_running.begin(), m_running.end(),
                       [&](const RenderJob& j) { return j.handle == handle; });
}

bool RenderQueue::delivering(const void* handle) const
{
    return std::find(m_delivering.begin(), m_delivering.end(), handle) != m_delivering.end();
}

void RenderQueue::submit(RenderJob job)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto same = [&](const RenderJob& j) { return sameTarget(j, job) && j.zoom == job.zoom; };
    if (std::any_of(m_running.begin(), m_running.end(), same))
        return;
    // An older request for the same page and view (any zoom) is stale: the newest wins and moves
    // to the front of the line.
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [&](const RenderJob& j) { return sameTarget(j, job); }),
                    m_pending.end());
    // The worker rendering this document, or handing over its last picture, takes the job itself
    // on its next turn; another one woken now would find the document busy and only go back to
    // sleep, or take the document over in another thread (its memory arena and caches cold).
    // The receiver of a picture asks for the next page as soon as it has it, often before the
    // worker that drew it is back.
    const void* handle = job.handle;
    m_pending.push_back(std::move(job));
    if (rendering(handle) || delivering(handle))
        return;
    if (!wakeIdle() && int(m_workers.size()) < Engine::renderThreads()) {
        // Room for every worker to hand over at once (those of a stopped queue still rendering or
        // handing over included), so that a worker never allocates for its own.
        m_delivering.reserve(m_running.size() + m_delivering.size() + m_workers.size() + 1);
        m_workers.emplace_back([this, epoch = m_epoch] { workerLoop(epoch); });
    }
}

bool RenderQueue::wakeIdle()
{
    if (m_idle.empty())
        return false;
    Idle* idle = m_idle.back();
    m_idle.pop_back();
    idle->woken = true;
    idle->wake.notify_one();
    return true;
}

void RenderQueue::cancel(void* handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [&](const RenderJob& j) { return j.handle == handle; }),
                    m_pending.end());
}

void RenderQueue::stop()
{
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.clear();
        ++m_epoch; // workers of the old epoch end, even if a new request starts new ones
        workers.swap(m_workers);
        while (wakeIdle()) {
        }
    }
    for (std::thread& t : workers)
        if (t.get_id() != std::this_thread::get_id())
            t.join();
        else
            t.detach(); // shut down from inside a callback: let this worker end by itself
}

// The newest pending job of a document no other worker is rendering: renders of one document
// run one at a time under its lock anyway, and a waiting worker would only add contention.
// Prefetches (flag 0x20000 alone) wait behind requests for pages on screen, which a view asks
// for first and would otherwise see rendered after the neighbour it asked for next.
std::deque<RenderJob>::iterator RenderQueue::nextJob()
{
    constexpr int kPrefetch = 0x20000;
    auto chosen = m_pending.end();
    for (auto it = m_pending.end(); it != m_pending.begin();) {
        --it;
        if (rendering(it->handle))
            continue;
        if (it->flag != kPrefetch)
            return it;
        if (chosen == m_pending.end())
            chosen = it;
    }
    return chosen;
}

void RenderQueue::workerLoop(unsigned epoch)
{
    // Named so that a profile or a benchmark can tell the render workers' time from the rest.
    pthread_setname_np(pthread_self(), kWorkerName);
    Idle self;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        auto next = m_pending.end();
        // Whoever wakes this worker has taken it off the idle list.
        while (m_epoch == epoch && (next = nextJob()) == m_pending.end()) {
            self.woken = false;
            m_idle.push_back(&self);
            self.wake.wait(lock, [&] { return self.woken; });
        }
        if (m_epoch != epoch)
            return;
        RenderJob job = std::move(*next);
        m_pending.erase(next);
        m_running.push_back(job);
        lock.unlock();
        Picture pic = render(job);
        lock.lock();
        // No longer running before the picture is delivered: a request the receiver makes on
        // seeing it must not be taken for a duplicate.
        m_running.erase(std::find_if(m_running.begin(), m_running.end(), [&](const RenderJob& j) {
            return sameTarget(j, job) && j.zoom == job.zoom;
        }));
        // No wake-up for the document's next job: this worker takes it itself on its next turn,
        // which keeps one document on one thread (and its memory arena) instead of handing
        // pages between threads.
        m_delivering.push_back(job.handle);
        lock.unlock();
        deliver(job, pic);
        const void* delivered = job.handle;
        job = RenderJob(); // the last reference to a closed document goes outside the lock
        lock.lock();
        m_delivering.erase(std::find(m_delivering.begin(), m_delivering.end(), delivered));
    }
}

Picture RenderQueue::render(const RenderJob& job)
{
    // Asked with no engine lock held: the program's answer may take its own locks.
    if (DocoraViewCallback view = Engine::viewCallback())
        if (!view(job.handle, job.page, 0, job.zoom | job.flag, job.dpi, 0, 0, 0, 0, job.view))
            return Picture();
    if (!job.doc->beginRender())
        return Picture();
    Picture pic;
    try {
        pic = renderPage(*job.doc, job.page, job.zoom, job.dpi, Paper::Reading, nullptr,
                         job.pixels);
    } catch (const std::exception& e) {
        logLine(3, "render of page %d failed: %s", job.page, e.what());
    }
    job.doc->endRender();
    return pic;
}

void RenderQueue::deliver(const RenderJob& job, const Picture& pic)
{
    if (!pic.data)
        return;
    DocoraEventCallback event = Engine::eventCallback();
    if (!event) {
        givePixels(pic.data); // nobody to receive it
        return;
    }
    DocoraPictureRec rec{};
    rec.doc = job.handle;
    rec.page = job.page;
    rec.scale = job.zoom;
    rec.dpi = job.dpi;
    rec.sliceW = pic.width;
    rec.sliceH = pic.height;
    rec.stride = pic.stride;
    rec.dataSize = pic.stride * pic.height;
    rec.data = pic.data;
    rec.view = job.view;
    event(15, &rec);
}

} // namespace docora
