/*
 * Tracks hover and focus for one framed text edit and mirrors them in the "focusIn" style
 * property. The edit's focus events arrive through eventFilter, mouse events through enterEvent
 * and leaveEvent, and paintEvent brings the property back in line with both flags.
 */
#include "readingaids/info/auxchildwidget.h"

#include "foundation/widgets/frame/stylewidget.h"

#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

namespace {
constexpr int kFocusOutDelayMs = 100;
constexpr int kCollapseLines = 7;
} // namespace

void restyle(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

AuxChildWidget::AuxChildWidget(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_StyledBackground);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

QPushButton* AuxChildWidget::expandButton() const {
    return findChild<QPushButton*>(QStringLiteral("pbt_abs_chg"));
}

// paintEvent calls this on each paint and restyle() schedules another, so returning on an
// unchanged value is what stops an endless repaint loop.
void AuxChildWidget::setFocusInProperty(bool on) {
    const QVariant value = on ? QVariant(QStringLiteral("1")) : QVariant();
    if (property("focusIn") == value)
        return;
    setProperty("focusIn", value);
    restyle(this);
}

void AuxChildWidget::enterEvent(QEvent* event) {
    hovered = true;
    QPushButton* button = expandButton();
    // An expanded abstract of 5 lines gets no button, since it would fit collapsed; one of 7 lines
    // does.
    if (editable && !focused && button && !(expanded && lineCount < kCollapseLines))
        button->show();
    QWidget::enterEvent(event);
}

void AuxChildWidget::leaveEvent(QEvent* event) {
    hovered = false;
    QPushButton* button = expandButton();
    if (editable && button && !focused)
        button->hide();
    QWidget::leaveEvent(event);
}

void AuxChildWidget::paintEvent(QPaintEvent*) {
    setFocusInProperty(hovered && focused);
    QPainter painter(this);
    drawStyledBackground(this, painter);
}

// Focus lost while the mouse is still inside, as when a button in the frame is clicked, leaves
// focused set.
bool AuxChildWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && hovered) {
        focused = true;
        setFocusInProperty(true);
        emit focusInAuxChildWidget();
    } else if (event->type() == QEvent::FocusOut && !hovered) {
        focused = false;
        setFocusInProperty(false);
        QTimer::singleShot(kFocusOutDelayMs, this, [this] { emit focusOutAuxChildWidget(); });
    }
    update();
    return QWidget::eventFilter(watched, event);
}
