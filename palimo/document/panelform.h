// The parts every side panel's form shares (the theme's style sheets address them by these
// object names): the outer "verticalLayout" with its title row "horizontalLayout", the thin
// scroll bar, and the 1-pixel "dividingLine" under the title. GUI thread only.
#pragma once

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

// The panel's outer layout (no spacing, 1-pixel margins) holding its title row (spacing 5,
// right margin 5) as first item; returns the title row, *outer the outer layout.
inline QHBoxLayout* addPanelTitleRow(QWidget* panel, int leftMargin, QVBoxLayout** outer) {
    auto* layout = new QVBoxLayout(panel);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(1, 1, 1, 1);
    auto* head = new QHBoxLayout();
    head->setObjectName(QStringLiteral("horizontalLayout"));
    head->setSpacing(5);
    head->setContentsMargins(leftMargin, 0, 5, 0);
    layout->addLayout(head);
    *outer = layout;
    return head;
}

inline void setThinScrollBar(QScrollBar* bar) {
    bar->setStyleSheet(
        QStringLiteral("QScrollBar{width: 5px;}QScrollBar::handle:vertical{border-radius:2px;}"));
}

inline QFrame* addDividingLine(QWidget* panel) {
    auto* line = new QFrame(panel);
    line->setObjectName(QStringLiteral("dividingLine"));
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(10, 41, 300, 1);
    return line;
}
