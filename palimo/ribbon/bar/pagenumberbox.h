#pragma once
// PageNumberBox: the ribbon's page-number box, a line edit showing "current/count" over a label
// "第N页". The page view writes "%1/%2" as the box's window title; the box follows its title.
// A title with other than two "/"-separated parts changes nothing.
//
// Owned by its Qt parent (a ribbon pannel); GUI thread only; never fails.
#include <QWidget>

class QLabel;
class SARibbonLineEdit;

class PageNumberBox : public QWidget {
    Q_OBJECT
public:
    explicit PageNumberBox(QWidget* parent = nullptr);

    SARibbonLineEdit* lineEdit() const { return m_edit; }
    QLabel* label() const { return m_label; }

private:
    void followTitle(const QString& title);

    SARibbonLineEdit* m_edit;
    QLabel* m_label;
};
