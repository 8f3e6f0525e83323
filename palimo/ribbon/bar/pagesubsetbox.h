#pragma once
// PageSubsetBox: the page-edit tab's page-subset box, an editable combo box of the six page
// subsets (odd, even, portrait, landscape, all, none; the subset id as item data) over the
// label "选中N页".
//
// The box only shows; choosing a subset for a document and typing a range are handled by the
// ribbon (MainRibbon), which owns the connections. The edit text's tool tip shows the text
// while it is wider than the box. Owned by its Qt parent; GUI thread only; never fails.
#include <QWidget>

class QLabel;
class SARibbonComboBox;

class PageSubsetBox : public QWidget {
    Q_OBJECT
public:
    explicit PageSubsetBox(QWidget* parent = nullptr);

    SARibbonComboBox* comboBox() const { return m_combo; }
    QLabel* label() const { return m_label; }
    // Shows "选中<count>页".
    void setSelectedCount(int count);

private:
    void updateToolTip(const QString& text);

    SARibbonComboBox* m_combo;
    QLabel* m_label;
};
