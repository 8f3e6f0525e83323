/*
 * Turns mouse events on the watched surface into resize cursors and system resizes. Moves and
 * presses go through the same hit test, so the edges that show a cursor are those a press can
 * drag.
 */
#include "shell/window/framelessresizer.h"

#include "shell/window/windowhittest.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {
Qt::CursorShape cursorFor(Qt::Edges edges) {
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        // Top-left and bottom-right share the falling diagonal; the other two corners take the
        // rising one.
        const bool falling =
            edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}
} // namespace

FramelessResizer::FramelessResizer(QWidget* window, QWidget* surface)
    : QObject(window), m_window(window), m_surface(surface) {
    // Without tracking, moves arrive only while a button is held, and eventFilter ignores those.
    m_surface->setMouseTracking(true);
    m_surface->installEventFilter(this);
}

int FramelessResizer::hitAt(const QPoint& surfacePos) const {
    // The frame test needs window coordinates: with the surface at (0, 30), its point (2, 5)
    // becomes (2, 35).
    const QPoint windowPos = m_surface->mapTo(m_window, surfacePos);
    return hitTestFrame(m_window->size(), windowPos, m_window->isMaximized());
}

bool FramelessResizer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_surface || m_window->isFullScreen())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons() != Qt::NoButton)
            break;
        const Qt::Edges edges = frameHitEdges(hitAt(mouse->pos()));
        if (edges)
            m_surface->setCursor(cursorFor(edges));
        else
            m_surface->unsetCursor();
        break;
    }
    case QEvent::Leave:
        m_surface->unsetCursor();
        break;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const Qt::Edges edges = frameHitEdges(hitAt(mouse->pos()));
        QWindow* handle = m_window->windowHandle();
        // The press is consumed only once the system resize has started; otherwise the surface
        // receives it as usual.
        if (mouse->button() == Qt::LeftButton && edges && handle &&
            handle->startSystemResize(edges))
            return true;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
