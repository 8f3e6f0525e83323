#include "foundation/widgets/frame/translucency.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#ifdef PALIMO_HAS_X11EXTRAS
#include <QX11Info>
#endif

namespace {

const char kAskedTranslucent[] = "palimoTranslucentWhereComposed";

// A QScrollArea's viewport paints no ground under its widget: a see-through widget there shows
// black wherever it draws nothing (item views' viewports fill theirs).
bool onBareViewport(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    const auto* area = parent ? qobject_cast<const QScrollArea*>(parent->parentWidget()) : nullptr;
    return area && area->viewport() == parent;
}

void applyTranslucency(QWidget* widget) {
    const bool translucent =
        widget->isWindow() ? desktopComposesWindows() : !onBareViewport(widget);
    widget->setAttribute(Qt::WA_TranslucentBackground, translucent);
    // Turning translucency on also turned the system background off; an opaque window needs it.
    widget->setAttribute(Qt::WA_NoSystemBackground, translucent);
    // An opaque child fills its ground itself (a window's is filled for it).
    if (!widget->isWindow())
        widget->setAutoFillBackground(!translucent);
}

// Decides again for the widgets that asked when they change parents: a native window is only
// made when the widget is shown, so the attribute set here is the one it is made with.
class ParentWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ParentChange && watched->isWidgetType() &&
            watched->property(kAskedTranslucent).toBool())
            applyTranslucency(static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

bool desktopComposesWindows() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
#ifdef PALIMO_HAS_X11EXTRAS
        return QX11Info::isCompositingManagerRunning();
#else
        return false;
#endif
    }
    return true;
}

void setTranslucentWhereComposed(QWidget* widget) {
    if (!widget)
        return;
    static QPointer<ParentWatch> watch;
    if (!watch)
        watch = new ParentWatch(qApp);
    if (!widget->property(kAskedTranslucent).toBool()) {
        widget->setProperty(kAskedTranslucent, true);
        widget->installEventFilter(watch);
    }
    applyTranslucency(widget);
}
