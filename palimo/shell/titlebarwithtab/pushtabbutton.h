#pragma once
// PushTabButton: a checkable page button of the title bar (web page, settings, personal centre)
// with a small inner close button "closeBtn" in its top-right corner. The inner button carries
// the property "parentIsChecked", which follows the button's checked state so the stylesheet can
// draw it differently. Owned by the title bar; GUI thread only.
#include <QPushButton>

class PushTabButton : public QPushButton {
    Q_OBJECT
public:
    PushTabButton(const QString& text, QWidget* parent = nullptr);

    QPushButton* closeButton() const { return m_closeBtn; }

signals:
    // The inner close button was clicked.
    void closeBtnTab();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void followCheckedState(bool checked);

    QPushButton* m_closeBtn;
};
