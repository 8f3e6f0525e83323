#include "foundation/widgets/startpolish.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <utility>

namespace {
bool g_held = false;
}

namespace startpolish {

void hold() {
    QCoreApplication::removePostedEvents(nullptr, QEvent::PolishRequest);
    g_held = true;
}

QWidgetList unpolishedWidgets() {
    QWidgetList unpolished;
    for (QWidget* widget : QApplication::allWidgets())
        if (!widget->testAttribute(Qt::WA_WState_Polished))
            unpolished << widget;
    return unpolished;
}

void release() {
    if (!std::exchange(g_held, false))
        return;
    for (QWidget* widget : unpolishedWidgets())
        QCoreApplication::postEvent(widget, new QEvent(QEvent::PolishRequest));
}

} // namespace startpolish
