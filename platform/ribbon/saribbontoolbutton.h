#pragma once
// SARibbonToolButton: one button of a ribbon pannel, showing a QAction.
//
// A large button fills the pannel's height with a 32-pixel icon and the text under it; a small
// button takes one of the pannel's three rows with a 16-pixel icon and the text beside it. An
// action with a menu becomes a split button (the menu opens from the arrow part) unless the
// caller sets another popup mode. Owned by its Qt parent; never fails.
#include <QToolButton>

class SARibbonToolButton : public QToolButton {
    Q_OBJECT
public:
    enum RibbonButtonType { LargeButton, SmallButton };

    explicit SARibbonToolButton(RibbonButtonType type, QWidget* parent = nullptr);

    RibbonButtonType buttonType() const { return m_type; }

private:
    RibbonButtonType m_type;
};
