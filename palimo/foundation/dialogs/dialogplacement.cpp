#include "foundation/dialogs/dialogplacement.h"

#include "foundation/dialogs/shareddialogs.h"

#include <QDialog>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>

namespace dialogplacement {

QWidget* shownWindowOf(QWidget* parent) {
    for (QWidget* widget = parent; widget; widget = widget->window()->parentWidget())
        if (widget->window()->isVisible())
            return widget->window();
    return nullptr;
}

QPoint centredOver(QWidget* parent, const QSize& size) {
    QRect area;
    if (QWidget* shown = shownWindowOf(parent))
        area = shown->geometry();
    else if (parent)
        area = parent->window()->geometry();
    else if (g_mainWindowCenter.x() > 0 && g_mainWindowCenter.y() > 0)
        return g_mainWindowCenter - QPoint(size.width() / 2, size.height() / 2);
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    return QPoint(area.x() + (area.width() - size.width()) / 2,
                  area.y() + (area.height() - size.height()) / 2);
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
