// Waiting for an event a test needs: the deadline is far above any machine's need, so a slow or
// busy machine only makes a test take longer; a test fails when the event never comes.
//
// Waits for something that must NOT happen (no signal within a moment) are a different matter
// and keep their own short spans.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <functional>

namespace testsupport {

// Two minutes: a child program, OCR, a web page or a render on a two-core machine under load
// all come well within it.
constexpr int kEventDeadlineMs = 120000;

// Runs the event loop until done() holds; false when ms milliseconds pass first.
inline bool waitFor(const std::function<bool()>& done, int ms = kEventDeadlineMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Outside an event loop deleteLater() is not carried out by processEvents alone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

// Waits until spy has recorded at least count signals (those already recorded count too, which
// QSignalSpy::wait alone would miss).
inline bool waitForSignals(QSignalSpy& spy, int count = 1, int ms = kEventDeadlineMs)
{
    return waitFor([&spy, count] { return spy.count() >= count; }, ms);
}

} // namespace testsupport
