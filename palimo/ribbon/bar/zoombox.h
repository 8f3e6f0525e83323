#pragma once
// ZoomBox: the ribbon's zoom box, an editable combo box of the percentages 25% to 300% in
// steps of 25 over the label "显示比例". The page view writes "%1%" as the box's window title;
// an acceptable title ("^[1-9][0-9]*%$") becomes the edit text and selects the matching item
// when there is one. Other titles change nothing. A typed value ("200" or "200%") is never
// added to the list; Enter hands it to the main window's zoomTo.
//
// Owned by its Qt parent; GUI thread only; never fails.
#include <QWidget>

class QLabel;
class SARibbonComboBox;

class ZoomBox : public QWidget {
    Q_OBJECT
public:
    explicit ZoomBox(QWidget* parent = nullptr);

    SARibbonComboBox* comboBox() const { return m_combo; }

    // Whether text is an acceptable zoom text such as "150%".
    static bool isZoomText(const QString& text);

private:
    void followTitle(const QString& title);

    SARibbonComboBox* m_combo;
    QLabel* m_label;
};
