/*
 * Turns a left press into one of two gestures, chosen by the number of tabs at that moment. The
 * press records a start point and arms either tearing off or moving the window; the moves that
 * follow act on what was armed. QTabBar's own handlers still run, so clicking and reordering keep
 * working.
 */
#include "shell/titlebarwithtab/draggabletabbar.h"

#include <QApplication>
#include <QDebug>
#include <QDragEnterEvent>
#include <QMouseEvent>

namespace {
// Placeholder plus one document: dragging moves the window instead of reordering.
constexpr int kMaxTabsForWindowMove = 2;
} // namespace

DraggableTabBar::DraggableTabBar(QWidget* parent) : QTabBar(parent) {
    setAcceptDrops(true);
}

void DraggableTabBar::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        const bool severalDocuments = count() > kMaxTabsForWindowMove;
        if (severalDocuments)
            m_pressPos = event->pos();
        else
            m_lastGlobalPos = event->globalPos();
        m_tearOffArmed = severalDocuments;
        m_windowMoveArmed = !severalDocuments;
    }
    QTabBar::mousePressEvent(event);
}

void DraggableTabBar::mouseMoveEvent(QMouseEvent* event) {
    QTabBar::mouseMoveEvent(event);
    if (!(event->buttons() & Qt::LeftButton))
        return;
    if (count() > kMaxTabsForWindowMove) {
        tearOffIfOutside(event->pos());
    } else if (m_windowMoveArmed) {
        // Global coordinates are needed because the window moves under the pointer; local ones
        // would shift with it and spoil the next difference.
        const QPoint global = event->globalPos();
        emit requestMoveMainWindow(global.x() - m_lastGlobalPos.x(),
                                   global.y() - m_lastGlobalPos.y());
        m_lastGlobalPos = global;
    }
}

void DraggableTabBar::tearOffIfOutside(const QPoint& pos) {
    if (!m_tearOffArmed || (pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // The tab is looked up at the press point, since the pointer has left the bar by the time the
    // tab is torn off.
    const int index = tabAt(m_pressPos);
    if (index < 0)
        return;
    // For a bar of 300 by 30 the grown area spans y -10 to 39, so a pointer at y = 40 tears the
    // tab off.
    const QRect grown =
        rect().adjusted(-kTearOffMargin, -kTearOffMargin, kTearOffMargin, kTearOffMargin);
    if (grown.contains(pos))
        return; // still near the bar: the tab is only being reordered
    emit tabDraggedOut(index);
    m_tearOffArmed = false;
    m_pressPos = grown.topLeft();
    m_lastGlobalPos = QPoint(-1, -1);
}

void DraggableTabBar::dragEnterEvent(QDragEnterEvent* event) {
    // Left unaccepted so file drops travel on to the main window.
    qDebug() << "DraggableTabBar::dragEnterEvent";
    event->ignore();
}
