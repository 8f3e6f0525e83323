/*
 * Gives each document a thread of its own and keeps the threads in one list, guarded by a mutex,
 * until they are joined.
 */
#include "pageview/render/documentrelease.h"

#include "foundation/process/processstate.h"

#include <docora.h>

#include <mutex>
#include <thread>
#include <vector>

void releaseDocumentInBackground(void* doc)
{
    if (!doc)
        return;
    std::lock_guard<std::mutex> lock(g_documentReleaseMutex);
    g_documentReleaseThreads.emplace_back([doc] { docora_136(doc, 0); });
}

void joinDocumentCloseThreads()
{
    std::lock_guard<std::mutex> lock(g_documentReleaseMutex);
    for (std::thread& t : g_documentReleaseThreads) {
        if (t.joinable())
            t.join();
    }
    // Destroying a thread that is still joinable ends the program, so the joins come first.
    g_documentReleaseThreads.clear();
}
