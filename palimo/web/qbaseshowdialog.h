// QBaseShowDialog: base of the program's web and information dialogs. Its owner places it: the
// dialog is never moved by QDialog's show-time positioning (centring over its parent).
#pragma once

#include <QDialog>

class QBaseShowDialog : public QDialog {
public:
    QBaseShowDialog(QWidget* parent, Qt::WindowFlags f);

protected:
    void showEvent(QShowEvent* event) override;
};
