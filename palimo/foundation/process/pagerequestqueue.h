#pragma once
// PageRequestQueue: the requests (page or sheet numbers) that one GUI object hands to its own
// worker thread, served newest first, so a user stepping quickly through pages gets the page
// now asked for before the ones passed on the way.
//
// It starts running; stop() ends it for good and wakes the waiting worker, which then gets no
// further request. Every function may be called from any thread; nothing throws.
#include <condition_variable>
#include <deque>
#include <mutex>

class PageRequestQueue {
public:
    // Puts the request at the front and wakes the worker.
    void pushFront(int request);
    // Stops the queue and wakes the worker.
    void stop();
    // Waits for a request and takes the newest. False once the queue is stopped.
    bool takeFront(int& request);
    bool isRunning() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    std::deque<int> m_requests;
    bool m_running = true;
};
