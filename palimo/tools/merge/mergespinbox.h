#pragma once
// MergeSpinBox: the spin box of the merge table's page ranges and of the merge time-out. Its
// arrows show only while the mouse is over a box with a value; it reports losing the focus.
// Range 1 to 1000 until its user sets another. GUI thread only.
#include <QSpinBox>

class MergeSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit MergeSpinBox(QWidget* parent = nullptr);
    bool hovered() const { return m_hovered; }

signals:
    void focusLost();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_hovered = false;
};
