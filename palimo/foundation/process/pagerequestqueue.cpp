/*
 * Keeps a deque and a running flag under one mutex, with a condition variable on which takeFront
 * sleeps until either changes.
 */
#include "foundation/process/pagerequestqueue.h"

void PageRequestQueue::pushFront(int request)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_front(request);
    }
    m_condition.notify_one();
}

void PageRequestQueue::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
    }
    m_condition.notify_all();
}

bool PageRequestQueue::takeFront(int& request)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_condition.wait(lock, [this] { return !m_requests.empty() || !m_running; });
    // Stopping wins over waiting requests: those still queued are not handed out.
    if (!m_running)
        return false;
    request = m_requests.front();
    m_requests.pop_front();
    return true;
}

bool PageRequestQueue::isRunning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
}
