/*
 * Brings a window back to the front, closes open toolbar pop-ups and builds the home button's
 * menu. The menu reaches its command object by slot name, so that object needs no particular type.
 */
#include "ribbon/window/windowservices.h"

#include <QMenu>
#include <QMetaObject>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

void restoreMainWindow(QWidget* w, std::optional<bool> maximiseChecked) {
    QWidget* parent = w ? w->parentWidget() : nullptr;
    if (!parent)
        return;
    const Qt::WindowStates state = parent->windowState();
    if (state == Qt::WindowNoState) {
        parent->setWindowState(state | Qt::WindowActive);
    } else if (!(state & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowActive))) {
        // Without a value the minimised state is left as it is, and only the calls below act on
        // the window.
        if (maximiseChecked.has_value()) {
            if (*maximiseChecked)
                parent->showMaximized();
            else
                parent->showNormal();
        }
    }
    parent->show();
    parent->raise();
    parent->activateWindow();
    w->show();
    // Replaces all state flags of w, so a minimised or maximised flag it had is dropped.
    w->setWindowState(Qt::WindowActive);
}

void closeToolbarExtensions(const QList<QToolBar*>& toolBars) {
    for (QToolBar* bar : toolBars) {
        // This is the object name Qt gives a toolbar's extension button; there is no public
        // accessor for it.
        auto* extension =
            bar ? bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")) : nullptr;
        if (extension && extension->isChecked())
            extension->click();
    }
}

QMenu* createHomeButtonMenu(QWidget* parent, QObject* commands) {
    auto* menu = new QMenu(parent);
    QAction* open = menu->addAction(QStringLiteral("打开文件"));
    // A text-based connect to a missing slot fails only at run time with a warning, so the slot is
    // looked up first; without it the entry does nothing.
    if (commands && commands->metaObject()->indexOfSlot("open()") >= 0)
        QObject::connect(open, SIGNAL(triggered()), commands, SLOT(open()));
    return menu;
}

void homeBtnContextMenu(const QPoint& position, QWidget* parent, QObject* commands) {
    // isNull() is true for exactly (0, 0), so that point means no position.
    if (position.isNull())
        return;
    QMenu* menu = createHomeButtonMenu(parent, commands);
    // exec() returns once the menu is closed, so it can be deleted here instead of piling up under
    // parent.
    menu->exec(position);
    delete menu;
}
