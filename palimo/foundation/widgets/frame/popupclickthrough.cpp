#include "foundation/widgets/frame/popupclickthrough.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

namespace {

// The widget under a press outside the menus, when the press may reach it.
QWidget* clickTarget(const QPoint& global)
{
    QWidget* under = QApplication::widgetAt(global);
    if (!under || under->window()->windowType() == Qt::Popup)
        return nullptr;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != under->window() && !modal->isAncestorOf(under))
        return nullptr;
    return under;
}

// Closes every open pop-up: the menu, the submenus it opened and the menus that opened it.
void closePopups()
{
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        if (QApplication::activePopupWidget() == popup)
            popup->hide(); // a pop-up that refuses to close still goes
        if (QApplication::activePopupWidget() == popup)
            return;
    }
}

} // namespace

void PopupClickThrough::install(QMenu* menu)
{
    if (menu && !menu->findChild<PopupClickThrough*>(QString(), Qt::FindDirectChildrenOnly))
        new PopupClickThrough(menu);
}

PopupClickThrough::PopupClickThrough(QMenu* menu) : QObject(menu)
{
    menu->setAttribute(Qt::WA_NoMouseReplay);
    menu->installEventFilter(this);
}

bool PopupClickThrough::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return QObject::eventFilter(watched, event);
    auto* press = static_cast<QMouseEvent*>(event);
    auto* menu = static_cast<QWidget*>(watched);
    if (press->button() != Qt::LeftButton || menu->rect().contains(press->pos()))
        return false;
    const QPoint global = press->globalPos();
    const QPointer<QWidget> target = clickTarget(global);
    if (!target)
        return false; // the menu closes itself as usual
    closePopups();
    if (!target)
        return true;
    // Through the target's window, as the windowing system would deliver it: the window finds
    // the child, and the release that follows goes to the same one.
    QWidget* native = target;
    while (native->parentWidget() && !native->internalWinId())
        native = native->parentWidget();
    QWindow* window = native->windowHandle();
    if (!window)
        return true;
    const QPointF local = window->mapFromGlobal(global);
    QMouseEvent replay(QEvent::MouseButtonPress, local, local, QPointF(global), Qt::LeftButton,
                       press->buttons(), press->modifiers());
    QCoreApplication::sendEvent(window, &replay);
    return true;
}
