/*
 * Shows actions as small icon buttons, with optional lines between them, in one horizontal layout
 * that keeps the order of the calls.
 */
#include "saribbonquickaccessbar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QToolButton>

SARibbonQuickAccessBar::SARibbonQuickAccessBar(QWidget* parent)
    : QFrame(parent), m_row(new QHBoxLayout(this)) {
    m_row->setContentsMargins(2, 0, 2, 0);
    m_row->setSpacing(1);
}

// Hides QWidget::addAction, which would only list the action and make no button.
QToolButton* SARibbonQuickAccessBar::addAction(QAction* action) {
    if (!action)
        return nullptr;
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("SARibbonQuickAccessButton"));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    m_row->addWidget(button);
    return button;
}

void SARibbonQuickAccessBar::addSeparator() {
    auto* line = new QFrame(this);
    // The same object name as the separators in a pannel, so a style sheet rule for that name
    // reaches both.
    line->setObjectName(QStringLiteral("SARibbonSeparator"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setContentsMargins(0, 6, 0, 6);
    m_row->addWidget(line);
}
