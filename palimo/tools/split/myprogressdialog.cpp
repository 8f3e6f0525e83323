/*
 * Hides the window, announces the cancellation, then ends the dialog as rejected.
 */
#include "tools/split/myprogressdialog.h"

void MyProgressDialog::reject() {
    hide();
    emit canceled();
    QDialog::reject();
}
