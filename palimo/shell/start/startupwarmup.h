#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// Does, on threads of its own, what building the first window would otherwise do on the GUI
// thread one piece after another. One touches the memory the GUI thread is about to allocate;
// the other loads the font configuration (while the application object is made), then the
// image-format plugins (Qt tries each on a picture named without its format, the window icon's
// among the first), the SQLite driver and the font database with the widgets' font. Each is done once per process and then shared, so the
// GUI thread finds it ready or waits only for the rest of it. The touching takes some 15 ms of
// page faults: the loads, which the GUI thread needs sooner, do not wait behind it.
class StartupWarmup {
public:
    // On the GUI thread, with the allocator set up (processtuning::keepPageMemoryBetweenPages):
    // the block of heap handed to the thread comes from the GUI thread's own heap.
    StartupWarmup();
    // The application object exists: the Qt plugins may be loaded now.
    void applicationReady();
    // Waits for the threads; plugins not yet begun are skipped when the application never got
    // ready (a second instance hands its files over and ends).
    ~StartupWarmup();
    StartupWarmup(const StartupWarmup&) = delete;
    StartupWarmup& operator=(const StartupWarmup&) = delete;

private:
    enum class Stage { Waiting, Go, Skip };
    void run();

    std::thread m_heapThread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Stage m_stage = Stage::Waiting;
    std::thread m_thread;
};
