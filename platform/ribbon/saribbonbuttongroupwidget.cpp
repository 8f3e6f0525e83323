/*
 * Lines up given widgets and icon buttons made from actions in one horizontal layout, left to
 * right in the order of the calls.
 */
#include "saribbonbuttongroupwidget.h"

#include <QAction>
#include <QHBoxLayout>
#include <QToolButton>

SARibbonButtonGroupWidget::SARibbonButtonGroupWidget(QWidget* parent)
    : QFrame(parent), m_row(new QHBoxLayout(this)) {
    m_row->setContentsMargins(0, 0, 4, 0);
    m_row->setSpacing(2);
}

void SARibbonButtonGroupWidget::addWidget(QWidget* widget) {
    if (widget)
        m_row->addWidget(widget);
}

// Hides QWidget::addAction; a call through a QWidget pointer would only list the action and make
// no button.
QToolButton* SARibbonButtonGroupWidget::addAction(QAction* action) {
    if (!action)
        return nullptr;
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("SARibbonGroupButton"));
    // The button follows the action's icon, tool tip and enabled state, and a click triggers it.
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    m_row->addWidget(button);
    return button;
}

void SARibbonButtonGroupWidget::setSpacing(int spacing) {
    m_row->setSpacing(spacing);
}

int SARibbonButtonGroupWidget::spacing() const {
    return m_row->spacing();
}
