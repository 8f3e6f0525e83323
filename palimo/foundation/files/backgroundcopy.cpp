#include "foundation/files/backgroundcopy.h"
#include "foundation/process/workerguard.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// Never destroyed: a copy still running at the program's end must find them.
std::mutex& copiesMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::condition_variable& copyEnded() {
    static auto* ended = new std::condition_variable;
    return *ended;
}
// Both under copiesMutex. No result is handed over once the program's end has stopped waiting.
int g_copiesRunning = 0;
bool g_copyResultsWanted = true;

} // namespace

void runBackgroundCopy(QObject* context, std::function<bool()> work,
                       std::function<void(bool saved)> done) {
    {
        std::lock_guard<std::mutex> lock(copiesMutex());
        ++g_copiesRunning;
    }
    QPointer<QObject> asker(context);
    std::thread([work = std::move(work), done = std::move(done), asker]() mutable {
        // A copy that throws failed: its asker hears so, as of any failed copy.
        bool saved = false;
        workerguard::run("file copy", [&] { saved = work(); });
        std::lock_guard<std::mutex> lock(copiesMutex());
        // Posted while the lock is held: the application is not gone before the end has
        // stopped waiting, and from then on nothing is posted.
        if (g_copyResultsWanted)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [done = std::move(done), asker, saved] {
                    if (asker)
                        done(saved);
                },
                Qt::QueuedConnection);
        --g_copiesRunning;
        copyEnded().notify_all();
    }).detach();
}

bool backgroundCopyRunning() {
    std::lock_guard<std::mutex> lock(copiesMutex());
    return g_copiesRunning > 0;
}

bool settleBackgroundCopies(int ms) {
    std::unique_lock<std::mutex> lock(copiesMutex());
    const bool ended = copyEnded().wait_for(lock, std::chrono::milliseconds(ms),
                                            [] { return g_copiesRunning == 0; });
    g_copyResultsWanted = false;
    return ended;
}
