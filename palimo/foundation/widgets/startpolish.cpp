#include "foundation/widgets/startpolish.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <utility>

namespace {
bool g_held = false;
// Hundreds of hidden widgets polished in one turn of the event loop held the window for a few
// hundred milliseconds: they are polished a slice of this long per turn.
constexpr qint64 kPolishSliceMs = 20;

void polishSome(const std::shared_ptr<QList<QPointer<QWidget>>>& waiting) {
    QElapsedTimer clock;
    clock.start();
    while (!waiting->isEmpty() && clock.elapsed() < kPolishSliceMs) {
        const QPointer<QWidget> widget = waiting->takeFirst();
        if (widget && !widget->testAttribute(Qt::WA_WState_Polished))
            widget->ensurePolished();
    }
    if (!waiting->isEmpty())
        QTimer::singleShot(0, QCoreApplication::instance(), [waiting] { polishSome(waiting); });
}
} // namespace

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
    auto waiting = std::make_shared<QList<QPointer<QWidget>>>();
    for (QWidget* widget : unpolishedWidgets())
        waiting->append(widget);
    polishSome(waiting);
}

} // namespace startpolish
