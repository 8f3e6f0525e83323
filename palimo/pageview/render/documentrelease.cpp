#include "pageview/render/documentrelease.h"

#include <docora.h>

#include <mutex>
#include <thread>
#include <vector>

namespace {

std::mutex g_releaseMutex;
std::vector<std::thread> g_releaseThreads;

} // namespace

void releaseDocumentInBackground(void* doc)
{
    if (!doc)
        return;
    std::lock_guard<std::mutex> lock(g_releaseMutex);
    g_releaseThreads.emplace_back([doc] { docora_136(doc, 0); });
}

void joinDocumentCloseThreads()
{
    std::lock_guard<std::mutex> lock(g_releaseMutex);
    for (std::thread& t : g_releaseThreads) {
        if (t.joinable())
            t.join();
    }
    g_releaseThreads.clear();
}
