/*
 * Hands out two lazily built web windows, each held in a static QPointer that turns null by itself
 * when its widget is destroyed, so one null test covers both the first call and a window that has
 * since gone.
 */
#include "foundation/dialogs/popupinstances.h"

#include "web/memberrightsinfodialog.h"
#include "web/showurlform.h"

#include <QPointer>

QWidget* getMemberRightsInfoDialog() {
    static QPointer<MemberRightsInfoDialog> dialog;
    if (!dialog) {
        dialog = new MemberRightsInfoDialog(nullptr);
        dialog->hide();
    }
    return dialog;
}

namespace {
QPointer<ShowUrlForm>& sharedForm() {
    static QPointer<ShowUrlForm> form;
    return form;
}
} // namespace

QWidget* existingSharedShowUrlForm() {
    return sharedForm();
}

QWidget* getSharedShowUrlForm(QWidget* parent) {
    QPointer<ShowUrlForm>& form = sharedForm();
    if (!form) {
        form = new ShowUrlForm(parent, true, true, QSize(10, 10), true);
        form->hide();
    }
    return form;
}
