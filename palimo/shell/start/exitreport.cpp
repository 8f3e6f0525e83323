/*
 * Registers an exit handler that explains an early end on standard error unless endedNormally()
 * was called first.
 */
#include "shell/start/exitreport.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {
std::atomic<bool> g_endedNormally{false};

void sayWhyTheRunEnded() {
    // Handlers registered with atexit() also run after an ordinary return from main, so this flag
    // keeps that case silent.
    if (g_endedNormally.load())
        return;
    std::fputs("palimo: a library the program uses ended it before its window was closed. The "
               "embedded browser engine does so when it cannot start its processes; as root it "
               "needs QTWEBENGINE_DISABLE_SANDBOX=1, which the program sets for itself unless the "
               "environment already names the variable.\n",
               stderr);
    std::fflush(stderr);
}
} // namespace

namespace exitreport {

void watchForLibraryExits() {
    std::atexit(&sayWhyTheRunEnded);
}

void endedNormally() {
    g_endedNormally.store(true);
}

} // namespace exitreport
