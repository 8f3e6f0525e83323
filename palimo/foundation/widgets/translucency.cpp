#include "foundation/widgets/translucency.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#ifdef PALIMO_HAS_X11EXTRAS
#include <QX11Info>
#endif

namespace {

const char kAskedTranslucent[] = "palimoTranslucentWhereComposed";

void applyTranslucency(QWidget* widget) {
    const bool translucent = !widget->isWindow() || desktopComposesWindows();
    widget->setAttribute(Qt::WA_TranslucentBackground, translucent);
    // Turning translucency on also turned the system background off; an opaque window needs it.
    widget->setAttribute(Qt::WA_NoSystemBackground, translucent);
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
