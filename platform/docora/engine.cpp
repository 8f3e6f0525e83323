/*
 * Keeps the process-wide settings in atomics, so that threads can read them without a lock, and
 * counts starts under a mutex. The shutdown that brings the count back to 0 stops the render queue
 * and frees what MuPDF and the pixel pool hold.
 */
#include "engine.h"

#include "enginelog.h"
#include "mucontext.h"
#include "pixelpool.h"
#include "renderqueue.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace docora {
namespace {

std::mutex g_countMutex;
int g_startCount = 0;
std::atomic<DocoraEventCallback> g_event{nullptr};
std::atomic<DocoraViewCallback> g_view{nullptr};
std::atomic<int> g_background{0x00FFFFFF};
std::atomic<bool> g_forceBackground{false};
std::atomic<int> g_forceMin{200};
std::atomic<int> g_threads{2};

} // namespace

void Engine::start()
{
    std::lock_guard<std::mutex> lock(g_countMutex);
    ++g_startCount;
}

void Engine::shutdown()
{
    std::lock_guard<std::mutex> lock(g_countMutex);
    // A surplus shutdown is ignored. At -1 the next start would bring the count to 0, and its own
    // shutdown would then never reach the teardown.
    if (g_startCount == 0)
        return;
    if (--g_startCount == 0) {
        // The queue stops first, as a render still running could fill the caches again. The mutex
        // is held throughout, so a start meanwhile waits for the teardown.
        RenderQueue::instance().stop();
        muEmptyStore();
        dropSparePixels();
        logLine(5, "engine shut down");
    }
}

void Engine::setOption(const char* name, intptr_t value)
{
    if (!name)
        return;
    // Clamped before the cast, so a wide value cannot wrap: 0 gives 1, 40 gives 16.
    if (!std::strcmp(name, "MaxPredrawThread"))
        g_threads = value < 1 ? 1 : value > 16 ? 16 : int(value);
    else if (!std::strcmp(name, "ForceBackground"))
        g_forceBackground = value != 0;
    else if (!std::strcmp(name, "ForceBackgroundMinValue"))
        g_forceMin = value < 0 ? 0 : value > 255 ? 255 : int(value);
    // "SetClientAllocFun": one C runtime on Linux, buffers are plain malloc blocks already.
    // "EnableFontDarken", "SetMaxPageImageCacheObj", "SetMemFontFileMaxSize": no counterpart.
}

void Engine::setEventCallback(DocoraEventCallback cb) { g_event = cb; }
void Engine::setViewCallback(DocoraViewCallback cb) { g_view = cb; }
DocoraEventCallback Engine::eventCallback() { return g_event; }
DocoraViewCallback Engine::viewCallback() { return g_view; }

void Engine::setBackground(int bgr) { g_background = bgr & 0x00FFFFFF; }

void Engine::background(unsigned char rgb[3])
{
    // Read once, so the three bytes belong to one setting. Red is the low byte: 0x112233 gives
    // 0x33, 0x22, 0x11.
    int bgr = g_background;
    rgb[0] = bgr & 0xFF;
    rgb[1] = (bgr >> 8) & 0xFF;
    rgb[2] = (bgr >> 16) & 0xFF;
}

bool Engine::forceBackground() { return g_forceBackground; }
int Engine::forceBackgroundMin() { return g_forceMin; }
int Engine::renderThreads() { return g_threads; }

} // namespace docora
