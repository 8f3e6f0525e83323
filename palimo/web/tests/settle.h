// Test helper: lets the event loop run posted events and timers, for at least ms milliseconds
// (once when ms is 0), so the form's queued replies and load states arrive.
#pragma once

#include "eventwait.h"

#include <QCoreApplication>
#include <QElapsedTimer>

inline void settle(int ms = 0) {
    QElapsedTimer timer;
    timer.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    while (timer.elapsed() < ms);
}

// Runs the event loop until done() holds; false when it never does (the shared wait).
template <typename Done>
inline bool settleUntil(Done done) {
    return testsupport::waitFor(done);
}
