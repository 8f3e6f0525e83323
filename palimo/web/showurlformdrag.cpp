// Dragging the form's window from inside the page: the page mouse script reports the pointer
// through the bridge ("ZEKWebMouse..."), and the form follows it.
#include "web/showurlform.h"

namespace {
QPoint positionInParentSpace(const QWidget* w) {
    return w->parentWidget() ? w->parentWidget()->mapFromGlobal(w->pos()) : w->pos();
}
} // namespace

QPoint ShowUrlForm::dragOrigin() const {
    if (dragMovesSelf)
        return positionInParentSpace(this);
    const QWidget* target = hostWindow;
    if (!target) {
        const QWidget* parent = parentWidget();
        target = parent && parent->parentWidget() ? parent->parentWidget() : parent;
    }
    return target ? positionInParentSpace(target) : pos();
}

void ShowUrlForm::handleWebMouse(const QString& name, const QVariantList& args) {
    if (!webDragEnabled) {
        emit mouseInfoOnWeb(name, args);
        return;
    }
    const QPoint origin = dragOrigin();
    if (name == QLatin1String("ZEKWebMouseDown")) {
        if (args.value(2).toInt() != 0)
            return;
        const QPoint p(args.value(0).toInt(), args.value(1).toInt());
        m_webPressed = dragRect.isEmpty() || dragRect.contains(p);
        if (m_webPressed)
            m_webLastPos = p + origin;
    } else if (name == QLatin1String("ZEKWebMouseUp") ||
               name == QLatin1String("ZEKWebMouseLeave")) {
        if (args.value(2).toInt() == 0)
            m_webPressed = false;
    } else if (name == QLatin1String("ZEKWebMouseMove") && m_webPressed) {
        const QPoint p(args.value(1).toInt(), args.value(2).toInt());
        // Moving the host from here is the host's business (moveWithWeb); the drag just ends.
        if (!dragMovesSelf ||
            (!dragRect.isEmpty() && !dragRect.adjusted(-150, -150, 150, 150).contains(p))) {
            m_webPressed = false;
            return;
        }
        const QPoint q = p + origin;
        const QPoint delta = q - m_webLastPos;
        if (delta.manhattanLength() <= 5)
            return;
        move(pos() + delta);
        m_webLastPos = q;
    }
}
