/*
 * Keeps the inner close button in the corner and its styling in step with the outer button's
 * checked state.
 */
#include "shell/titlebarwithtab/pushtabbutton.h"

#include <QStyle>
#include <QVariant>

PushTabButton::PushTabButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent), m_closeBtn(new QPushButton(this)) {
    setAttribute(Qt::WA_StyledBackground);
    m_closeBtn->setObjectName(QStringLiteral("closeBtn"));
    // Starts as true, unlike the unchecked button, so the call below gets past its early return
    // and applies the style once.
    m_closeBtn->setProperty("parentIsChecked", true);
    m_closeBtn->setFocusPolicy(Qt::NoFocus);
    connect(m_closeBtn, &QPushButton::clicked, this, &PushTabButton::closeBtnTab);
    connect(this, &QPushButton::toggled, this, &PushTabButton::followCheckedState);
    followCheckedState(isChecked());
}

void PushTabButton::followCheckedState(bool checked) {
    if (m_closeBtn->property("parentIsChecked").toBool() == checked)
        return;
    m_closeBtn->setProperty("parentIsChecked", checked);
    // Style sheet rules that select on a property are not applied again when it changes, so the
    // style is removed and put back.
    m_closeBtn->style()->unpolish(m_closeBtn);
    m_closeBtn->style()->polish(m_closeBtn);
}

void PushTabButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    QRect geometry = m_closeBtn->geometry();
    // QRect's right edge is inclusive: for a width of 80 the last column is 79.
    geometry.moveTopRight(QPoint(width() - 1, 0));
    m_closeBtn->setGeometry(geometry);
}
