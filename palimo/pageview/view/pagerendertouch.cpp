// PageRender: touch scrolling, the fling that keeps rolling after a swipe, pinch zoom, pan and
// tap-and-hold gestures, and the watchdog that ends touch dragging.
#include "pageview/view/pagerender.h"

#include "pageview/shared/toolmode.h"

#include <QDateTime>
#include <QGestureEvent>
#include <QScrollBar>
#include <QTimer>
#include <QTouchEvent>

#include <cmath>

namespace {
// Turns touches and gestures into scrolling, zooming and touch dragging. handleTouch moves the
// scroll bars with a single finger and, when it lifts after a vertical swipe, hands the speed to
// startRoll, whose timer moves the vertical bar in shrinking steps until onGestureRollTimeout
// stops it. handleGesture deals with pinch, pan and hold; a hold can start a touch drag, which
// lasts until the watchdog has gone this many milliseconds without a touch update or roll tick.
// Setting m_rollSpeed to 0 is enough to end a roll, because the next tick then stops the timer.
constexpr int kTouchDragIdleMs = 1500;
} // namespace

bool PageRender::handleTouch(QTouchEvent* event)
{
    const QList<QTouchEvent::TouchPoint>& points = event->touchPoints();
    if (event->type() == QEvent::TouchBegin) {
        if (points.isEmpty())
            return false;
        const QPoint at = viewport()->mapFromGlobal(points.first().screenPos().toPoint());
        if (!viewport()->rect().contains(at)) { // a scroll bar, outside the page area
            m_overScrollBar = true;
            m_touchStart = m_touchCurrent = QPoint(-1, -1);
            return false;
        }
        m_touchStart = m_touchCurrent = points.first().screenPos().toPoint();
        m_touchStartTime = QDateTime::currentMSecsSinceEpoch();
        return true;
    }
    if (event->type() == QEvent::TouchUpdate) {
        if (m_touchDrag)
            armTouchDragWatchdog();
        if (points.isEmpty())
            return true;
        const QPoint screen = points.first().screenPos().toPoint();
        // After a second finger has cleared the points, the first update only records a new start.
        // m_touchCurrent stays at -1 until the next one, so lifting now starts no roll.
        if (m_touchStart.x() < 0) {
            m_touchStart = screen;
            return true;
        }
        if (points.size() == 1) {
            const QPoint last = points.first().lastScreenPos().toPoint();
            m_touchCurrent = screen;
            // Last minus current makes the content follow the finger: moving up from 500 to 480
            // adds 20 to the vertical bar.
            const QPoint d = last - screen;
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + d.x());
            verticalScrollBar()->setValue(verticalScrollBar()->value() + d.y());
            if (d.isNull()) { // a resting finger starts the swipe anew
                m_touchStart = m_touchCurrent;
                m_rollSpeed = 0;
            }
        } else {
            // Several fingers do not scroll here, and clearing both points keeps their lift from
            // counting as a swipe.
            m_touchStart = m_touchCurrent = QPoint(-1, -1);
        }
        return true;
    }
    // Touch end: a vertical swipe keeps the view rolling.
    if (m_touchStart.x() >= 0 && m_touchCurrent.x() >= 0 && m_touchStart.y() != m_touchCurrent.y()) {
        int distance = m_touchStart.y() - m_touchCurrent.y();
        m_rollDirection = distance > 0 ? 1 : -1;
        distance = std::abs(distance);
        const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - m_touchStartTime;
        // A swipe of 300 pixels in 200 ms gives 1500 pixels per second; zero elapsed time gives 0
        // rather than a division by zero.
        const double speed = elapsed > 0 ? distance * 1000.0 / double(elapsed) : 0;
        // A roll already running at least as fast keeps its speed and interval. Documents of up to
        // 10 pages tick every 16 ms, longer ones every 30.
        if (speed > m_rollSpeed)
            startRoll(speed, m_state.pageCount < 11 ? 16 : 30);
    }
    m_touchStart = m_touchCurrent = QPoint(-1, -1);
    return true;
}

void PageRender::startRoll(double speed, int interval)
{
    m_rollSpeed = speed;
    m_rollInterval = interval;
    if (!m_rollTimer) {
        m_rollTimer = new QTimer(this);
        connect(m_rollTimer, &QTimer::timeout, this, &PageRender::onGestureRollTimeout);
    }
    m_rollTimer->start(interval);
}

void PageRender::onGestureRollTimeout()
{
    // Each tick takes off a tenth of the speed, so 1000 becomes 900, then 810; below 0.1 it counts
    // as stopped.
    m_rollSpeed -= 0.1 * m_rollSpeed;
    if (std::fabs(float(m_rollSpeed)) < 0.1f)
        m_rollSpeed = 0;
    if (m_rollSpeed > 0) {
        const int d = int(m_rollInterval * m_rollSpeed);
        int step = d;
        if (d > 0) {
            // Long flings slow down faster: the log base shrinks from 2 towards 1.35.
            const double c = d > 2000 ? 0.65 : d < 200 ? 0 : d * 0.65 / 1800 - 0.65 / 9;
            // A base nearer 1 gives a larger step for the same d. At 200 the base is 2 and the
            // step is 7; at 14400, from speed 900 and a 16 ms interval, the base is 1.35 and the
            // step is 31.
            step = int(std::log(double(d)) / std::log(2 - c));
        }
        QScrollBar* bar = verticalScrollBar();
        const int before = bar->value();
        bar->setValue(before + step * m_rollDirection);
        // The bar did not move, either because it is at its end or because the step has shrunk to
        // 0, so further ticks would be useless.
        if (bar->value() == before)
            stopGestureRoll();
    } else {
        stopGestureRoll();
    }
    if (m_touchDrag)
        armTouchDragWatchdog();
}

void PageRender::stopGestureRoll()
{
    m_rollSpeed = 0;
    if (m_rollTimer)
        m_rollTimer->stop();
}

// Restarts the full wait on each call. The timer repeats by default, so its handler stops it after
// clearing m_touchDrag and emitting the signal with false.
void PageRender::armTouchDragWatchdog()
{
    if (!m_touchDragWatchdog) {
        m_touchDragWatchdog = new QTimer(this);
        connect(m_touchDragWatchdog, &QTimer::timeout, this, [this] {
            m_touchDrag = false;
            m_touchDragWatchdog->stop();
            emit needLockForGesture(this, false);
        });
    }
    m_touchDragWatchdog->stop();
    m_touchDragWatchdog->setInterval(kTouchDragIdleMs);
    m_touchDragWatchdog->start();
}

void PageRender::handleGesture(QEvent* event)
{
    auto* gestures = static_cast<QGestureEvent*>(event);
    if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
        const qreal factor = pinch->totalScaleFactor();
        if (factor != m_lastPinchFactor) {
            const int zoom = m_state.zoomPercent;
            // Only the change since the last event counts, at half strength: at 100 percent, a
            // factor going from 1 to 1.5 gives 125.
            setZoomPercent(zoom + int((factor - m_lastPinchFactor) * zoom * 0.5));
            m_lastPinchFactor = factor;
        }
        if (pinch->state() == Qt::GestureFinished) {
            // The next pinch starts from factor 1, so the remembered value has to go back there
            // too.
            m_lastPinchFactor = 1;
            pinch->setTotalScaleFactor(1);
        }
    }
    if (auto* hold = gestures->gesture(Qt::TapAndHoldGesture)) {
        finishShape(); // a live shape ends where the finger rests
        const bool rolls = m_toolMode == ToolMode::Hand || m_toolMode == ToolMode::WordTranslate;
        if (rolls) {
            // These two modes start no touch drag; the hold just brings a running roll to a halt
            // at its next tick.
            m_rollSpeed = 0;
        } else if (hold->state() == Qt::GestureStarted) {
            m_touchDrag = true;
            armTouchDragWatchdog();
            emit needLockForGesture(this, true);
        }
    }
    if (auto* pan = gestures->gesture(Qt::PanGesture)) {
        if (pan->state() == Qt::GestureStarted)
            m_panActive = true;
        else if (pan->state() == Qt::GestureFinished || pan->state() == Qt::GestureCanceled)
            m_panActive = false;
    }
}
