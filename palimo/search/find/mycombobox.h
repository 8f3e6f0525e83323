// MyComboBox: a combo box whose popup opens straight below it, its top-left corner at the
// box's bottom-left corner, whatever the style would do. GUI thread only.
#pragma once

#include <QComboBox>

class MyComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit MyComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}
    void showPopup() override;
};
