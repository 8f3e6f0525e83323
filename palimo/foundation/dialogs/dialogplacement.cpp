#include "foundation/dialogs/dialogplacement.h"

#include "foundation/dialogs/shareddialogs.h"

#include <QDialog>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <algorithm>

namespace dialogplacement {

QWidget* shownWindowOf(QWidget* parent) {
    for (QWidget* widget = parent; widget; widget = widget->window()->parentWidget())
        if (widget->window()->isVisible())
            return widget->window();
    return nullptr;
}

namespace {

// at moved into the free area of the screen a box of size there is centred on, as Qt keeps
// its own dialogs: a box larger than a small window near the screen's edge would run off it.
// A box larger than the area keeps its top left on the screen.
QPoint keptOnScreen(const QPoint& at, const QSize& size) {
    QScreen* screen = QGuiApplication::screenAt(QRect(at, size).center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return at;
    const QRect free = screen->availableGeometry();
    return QPoint(std::max(free.left(), std::min(at.x(), free.right() + 1 - size.width())),
                  std::max(free.top(), std::min(at.y(), free.bottom() + 1 - size.height())));
}

} // namespace

QPoint centredOver(QWidget* parent, const QSize& size) {
    QRect area;
    if (QWidget* shown = shownWindowOf(parent))
        area = shown->geometry();
    else if (parent)
        area = parent->window()->geometry();
    else if (g_mainWindowCenter.x() > 0 && g_mainWindowCenter.y() > 0)
        return keptOnScreen(g_mainWindowCenter - QPoint(size.width() / 2, size.height() / 2),
                            size);
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    return keptOnScreen(QPoint(area.x() + (area.width() - size.width()) / 2,
                               area.y() + (area.height() - size.height()) / 2),
                        size);
}

void placeOverShownWindow(QDialog* dialog) {
    QWidget* parent = dialog ? dialog->parentWidget() : nullptr;
    if (!parent || !dialog->isWindow() || dialog->testAttribute(Qt::WA_Moved) ||
        parent->window()->isVisible() || !shownWindowOf(parent))
        return;
    dialog->ensurePolished();
    if (!dialog->testAttribute(Qt::WA_Resized))
        dialog->adjustSize();
    dialog->move(centredOver(parent, dialog->size()));
}

} // namespace dialogplacement
