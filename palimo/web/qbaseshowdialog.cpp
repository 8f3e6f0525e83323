#include "web/qbaseshowdialog.h"

QBaseShowDialog::QBaseShowDialog(QWidget* parent, Qt::WindowFlags f) : QDialog(parent, f) {}

// Deliberately not QDialog::showEvent: that is where QDialog centres itself on first show.
void QBaseShowDialog::showEvent(QShowEvent*) {}
