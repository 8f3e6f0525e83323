// AuxLineEdit: the text field of one author row of the information panel. It announces gaining
// the focus before the usual focus handling, and losing it 100 ms afterwards (so a click on the
// row's own buttons lands first). GUI thread only.
#pragma once

#include <QLineEdit>

class AuxLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit AuxLineEdit(QWidget* parent = nullptr);

signals:
    void focusInLineEdit();
    void focusOutLineEdit();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
