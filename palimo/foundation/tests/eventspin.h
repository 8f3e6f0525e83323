// Test helper: runs the event loop for ms milliseconds, so timers and posted events of the
// widget under test get their turn. Only for a lower bound (at least ms have passed) or for the
// absence of an event; an event that must come is waited for with testsupport::waitFor.
#pragma once

#include "eventwait.h"

inline void spin(int ms) {
    testsupport::waitFor([] { return false; }, ms);
    // A busy machine may have held the last pass past the end: what fell due gets its turn.
    QCoreApplication::processEvents();
}
