// Entries: engine start and shut-down, options, callbacks, display settings, buffers.
#include "docora.h"

#include "engine.h"
#include "enginelog.h"
#include "guard.h"
#include "memoryfailures.h"
#include "pixelpool.h"
#include "trace.h"

#include <cstdlib>
#include <sys/stat.h>

using namespace docora;

DOCORA_API void docora_344(const char* logPath, int level)
{
    Trace t(344);
    t.str(logPath).num(level);
    guardedVoid(344, [&] { setLogFile(logPath ? logPath : "", level); });
}

DOCORA_API void docora_204(void)
{
    Trace t(204);
    readFailingAllocations();
    guardedVoid(204, [] { Engine::start(); });
}

DOCORA_API void docora_125(void)
{
    Trace t(125);
    guardedVoid(125, [] { Engine::shutdown(); });
}

DOCORA_API int docora_81(const char* name, intptr_t value)
{
    Trace t(81);
    t.str(name).num(value);
    guardedVoid(81, [&] { Engine::setOption(name, value); });
    return t.result(0);
}

DOCORA_API void docora_336(int diskBytes, int count, const char* cacheDir, int on, int memBytes,
                           int maxObjs)
{
    Trace t(336);
    t.num(diskBytes).num(count).str(cacheDir).num(on).num(memBytes).num(maxObjs);
    // No disk cache is kept; the folder is made so callers that look into it find it.
    guardedVoid(336, [&] {
        if (cacheDir && *cacheDir)
            mkdir(cacheDir, 0700);
    });
}

DOCORA_API void docora_342(DocoraEventCallback cb)
{
    Trace t(342);
    t.ptr(reinterpret_cast<const void*>(cb));
    Engine::setEventCallback(cb);
}

DOCORA_API void docora_366(DocoraViewCallback cb)
{
    Trace t(366);
    t.ptr(reinterpret_cast<const void*>(cb));
    Engine::setViewCallback(cb);
}

DOCORA_API void docora_21(int bgr)
{
    Trace t(21);
    t.num(bgr);
    Engine::setBackground(bgr);
}

DOCORA_API void docora_126(int zero, int what)
{
    Trace t(126);
    t.num(zero).num(what);
    // Nothing to drop: no page pictures are cached, and every render reads the background anew.
}

DOCORA_API int docora_365(int zero, void* buffer)
{
    Trace t(365);
    t.num(zero).ptr(buffer);
    givePixels(buffer); // a render buffer is kept for the next render, any other freed
    return t.result(0);
}
