#include "foundation/widgets/frame/stylemdiarea.h"

#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QTabBar>

StyleMdiArea::StyleMdiArea(QWidget* parent) : QMdiArea(parent) {
    // Window-wide shortcuts with nothing connected: they keep the keys from closing sub-windows.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL + Qt::Key_W),
                                     QKeySequence(Qt::CTRL + Qt::Key_F4)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(false);
    }
    installEventFilter(this);
}

bool StyleMdiArea::eventFilter(QObject* watched, QEvent* event) {
    // The area's own cycling filters the keys of everything inside it (the focused page view
    // above all) and would switch sub-windows in its own order behind the title bar's back:
    // Ctrl+Tab and Ctrl+Shift+Tab are taken from it here. The main window's shortcuts for them
    // run before any key press is delivered, so they still work.
    // Key presses only: other events reach here for objects still being built or torn down
    // (a child announced to its parent), which must not be asked for their type.
    QWidget* widget = event->type() == QEvent::KeyPress ? qobject_cast<QWidget*>(watched) : nullptr;
    const bool inside = widget && (widget == this || isAncestorOf(widget));
    if (inside) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & Qt::ControlModifier) {
            if (watched == this && (key->key() == Qt::Key_W || key->key() == Qt::Key_F4))
                return true;
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                key->ignore();
                return true;
            }
        }
    }
    return QMdiArea::eventFilter(watched, event);
}

void StyleMdiArea::resizeEvent(QResizeEvent* event) {
    const QTabBar* bar = findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (viewMode() != TabbedView || !bar || !bar->isHidden()) {
        QMdiArea::resizeEvent(event);
        return;
    }
    // QMdiArea keeps a band of its tab bar's height above the documents at every resize, shown
    // or not (full screen showed it as an empty grey strip). With the bar hidden the documents
    // fill the area; the maximised documents follow the area, as QMdiArea would make them.
    if (viewportMargins() != QMargins())
        setViewportMargins(0, 0, 0, 0);
    const QSize size = viewport()->size();
    for (QMdiSubWindow* window : subWindowList())
        if (window->isMaximized() && window->size() != size)
            window->resize(size);
}
