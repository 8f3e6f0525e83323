/*
 * Runs a worker's job inside a catch-all and reports success as a bool. A mutex guards the one
 * armed test name, which run consumes before the job starts.
 */
#include "foundation/process/workerguard.h"

#include <QDebug>
#include <exception>
#include <mutex>
#include <new>
#include <string>

namespace workerguard {
namespace {

std::mutex g_armedMutex;
std::string g_armed;

bool takeArmed(const char* name) {
    std::lock_guard<std::mutex> lock(g_armedMutex);
    // A run under another name leaves the armed name in place for the run it is meant for.
    if (g_armed.empty() || g_armed != name)
        return false;
    g_armed.clear();
    return true;
}

// Saying so allocates too: where that fails as well, the failure goes unsaid.
void say(const char* name, const char* what) noexcept {
    try {
        qWarning().noquote() << "palimo:" << name << "failed:" << what;
    } catch (...) {
    }
}

} // namespace

bool run(const char* name, const std::function<void()>& work) noexcept {
    try {
        // Inside the try block, so the test failure takes the same path as a real one.
        if (takeArmed(name))
            throw std::bad_alloc();
        work();
        return true;
    } catch (const std::exception& e) {
        say(name, e.what());
    } catch (...) {
        say(name, "an unknown exception");
    }
    return false;
}

void throwInNextRunForTest(const char* name) {
    std::lock_guard<std::mutex> lock(g_armedMutex);
    // A null or empty name disarms, since takeArmed never matches an empty one.
    g_armed = name ? name : "";
}

} // namespace workerguard
