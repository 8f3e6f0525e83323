#pragma once
// SARibbonQuickAccessBar: the row of icon-only buttons left of the category tabs.
//
// Shows actions it does not own; owns the buttons and separators it makes. Never fails.
#include <QFrame>

class QAction;
class QHBoxLayout;
class QToolButton;

class SARibbonQuickAccessBar : public QFrame {
    Q_OBJECT
public:
    explicit SARibbonQuickAccessBar(QWidget* parent = nullptr);

    // An icon-only button for the action (the text shows as its tool tip); null for null.
    QToolButton* addAction(QAction* action);
    void addSeparator();

private:
    QHBoxLayout* m_row;
};
