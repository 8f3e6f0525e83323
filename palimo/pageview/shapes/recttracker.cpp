/*
 * Lets the user drag a rectangle and returns where it ended. track() blocks its caller in a nested
 * event loop while eventFilter() takes the target's input, moves this widget by each mouse step
 * and ends the loop through finishDrag(). Other events are still handled meanwhile, so other GUI
 * code can run before track() returns.
 */
#include "pageview/shapes/recttracker.h"

#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace {

// The events a drag takes from its target. Paint, timer and queued calls still reach it: a
// view keeps receiving its renders while a note is dragged over it.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Gesture:
        return true;
    default:
        return false;
    }
}

} // namespace

RectTracker::RectTracker(QWidget* parent) : QWidget(parent)
{
    setWindowOpacity(0.5);
    // Mouse events pass through to the widget beneath, so the tracker does not take them from the
    // target whose events it filters.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void RectTracker::setColors(const QColor& fill, const QColor& border, int borderWidth)
{
    m_fill = fill;
    m_border = border;
    m_borderWidth = borderWidth;
}

QRect RectTracker::track(QMouseEvent* press, const QRect& startRect, bool noRaise)
{
    if (!press || press->type() != QEvent::MouseButtonPress || press->button() != Qt::LeftButton)
        return QRect();
    m_dragging = true;
    m_lastPos = press->pos();
    if (m_target) {
        // One pixel is added on each side and taken off again from the result: a 100 x 50 start is
        // shown as 102 x 52 and returned as 100 x 50.
        setGeometry(startRect.adjusted(-1, -1, 1, 1));
        auto* widget = qobject_cast<QWidget*>(m_target);
        if (!noRaise && widget)
            widget->raise();
    }
    show();
    raise();
    // The target may be deleted while the nested loop runs; the pointer then turns null and the
    // filter removal is skipped.
    QPointer<QObject> target = m_target;
    if (target)
        target->installEventFilter(this);
    QEventLoop loop;
    connect(this, &RectTracker::dragFinished, &loop, &QEventLoop::quit);
    // A drag that ended before the loop could start must not wait for another event.
    if (m_dragging)
        loop.exec();
    if (target)
        target->removeEventFilter(this);
    // A drag ended by lost focus, hiding or window deactivation returns the place reached, just as
    // a release does.
    const QRect result = geometry().adjusted(1, 1, -1, -1);
    hide();
    return result;
}

void RectTracker::finishDrag()
{
    // Cleared before the signal, so track() skips a loop not yet started and eventFilter() lets
    // later input through.
    m_dragging = false;
    emit dragFinished();
}

bool RectTracker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_target || !m_dragging || !isInput(event->type()))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::FocusOut:
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
        finishDrag();
        break;
    case QEvent::MouseMove: {
        const QPoint pos = static_cast<QMouseEvent*>(event)->pos();
        // Both positions are in the target's coordinates, so only their difference counts: from
        // (20,20) to (25,18) the tracker moves by (5,-2).
        QPoint to = this->pos() + (pos - m_lastPos);
        if (QWidget* parent = parentWidget()) {
            // In a parent 800 wide, a tracker 102 wide keeps x within 0 to 698. The inner max
            // keeps the upper bound from falling below 0, which std::clamp does not allow; a
            // tracker wider than its parent stays at 0.
            to.setX(std::clamp(to.x(), 0, std::max(0, parent->width() - width())));
            to.setY(std::clamp(to.y(), 0, std::max(0, parent->height() - height())));
        }
        move(to);
        // Stored even when the clamp held the tracker back, so it follows at once when the pointer
        // turns round.
        m_lastPos = pos;
        break;
    }
    default:
        break;
    }
    event->accept();
    // Returning true keeps the input from the target, including keys and wheel turns that do
    // nothing here.
    return true;
}

void RectTracker::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_border, m_borderWidth));
    painter.drawRoundedRect(rect(), 2, 2);
    painter.fillRect(rect(), m_fill);
}
