/*
 * Passes engine pixel buffers from the threads that push them to the one that takes them, with one
 * mutex guarding both the list and the running flag. Stopping frees nothing: queued results wait
 * for restart() and further takes, or for drain(), which the destructor also runs.
 */
#include "pageview/render/renderqueue.h"

#include <docora.h>

void freeRenderBuffer(void* data)
{
    if (data)
        docora_365(0, data);
}

RenderQueue::~RenderQueue()
{
    drain();
}

void RenderQueue::push(const RenderResult& result)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results.push_front(result);
    }
    m_wake.notify_one();
}

bool RenderQueue::take(RenderResult& out)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait(lock, [this] { return !m_running || !m_results.empty(); });
    // Tested before the list is read, so a stop wins even when results are waiting.
    if (!m_running)
        return false;
    out = m_results.front();
    m_results.pop_front();
    return true;
}

void RenderQueue::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
    }
    m_wake.notify_all();
}

void RenderQueue::restart()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running = true;
}

void RenderQueue::drain()
{
    // Swapped out under the lock and freed after it, so other threads do not wait for the engine
    // calls.
    std::deque<RenderResult> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped.swap(m_results);
    }
    for (const RenderResult& r : dropped)
        freeRenderBuffer(r.data);
}

bool RenderQueue::isEmpty() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_results.empty();
}
