/*
 * Configures a ribbon button once, in its constructor: the type picks text position, icon size,
 * vertical size policy and a ribbonButtonType property that stylesheet selectors can match.
 */
#include "saribbontoolbutton.h"

#include <QVariant>

SARibbonToolButton::SARibbonToolButton(RibbonButtonType type, QWidget* parent)
    : QToolButton(parent), m_type(type) {
    setAutoRaise(true);
    // Clicking a button leaves keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    if (type == LargeButton) {
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        setIconSize(QSize(32, 32));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        setMinimumWidth(48);
        setProperty("ribbonButtonType", QStringLiteral("large"));
    } else {
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setIconSize(QSize(16, 16));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setProperty("ribbonButtonType", QStringLiteral("small"));
    }
}
