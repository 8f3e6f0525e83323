// Process-wide engine state: the start/stop reference count, the named options, the two
// callbacks and the reading background. All members are thread-safe.
#pragma once

#include "docora.h"

#include <cstdint>

namespace docora {

class Engine {
public:
    static void start();    // 204: count + 1
    static void shutdown(); // 125: count - 1; at 0 stops the workers and drops caches
    static void setOption(const char* name, intptr_t value);

    static void setEventCallback(DocoraEventCallback cb);
    static void setViewCallback(DocoraViewCallback cb);
    static DocoraEventCallback eventCallback();
    static DocoraViewCallback viewCallback();

    static void setBackground(int bgr);
    // The reading background as R, G, B bytes; white when unset.
    static void background(unsigned char rgb[3]);
    static bool forceBackground();
    static int forceBackgroundMin();
    static int renderThreads();
};

} // namespace docora
