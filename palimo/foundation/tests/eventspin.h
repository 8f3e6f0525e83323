// Test helper: runs the event loop for ms milliseconds, so timers and posted events of the
// widget under test get their turn.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

inline void spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
