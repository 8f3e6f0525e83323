#pragma once
// SARibbonButtonGroupWidget: a row of widgets and icon buttons, used for the right-hand end of
// the tab row. Owns the buttons it makes and the widgets it is given; never fails.
#include <QFrame>

class QAction;
class QHBoxLayout;
class QToolButton;

class SARibbonButtonGroupWidget : public QFrame {
    Q_OBJECT
public:
    explicit SARibbonButtonGroupWidget(QWidget* parent = nullptr);

    void addWidget(QWidget* widget);
    // An icon-only button for the action; null for null.
    QToolButton* addAction(QAction* action);
    void setSpacing(int spacing);
    int spacing() const;

private:
    QHBoxLayout* m_row;
};
