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

QWidget* getSharedShowUrlForm(QWidget* parent) {
    static QPointer<ShowUrlForm> form;
    if (!form) {
        form = new ShowUrlForm(parent, true, true, QSize(10, 10), true);
        form->hide();
    }
    return form;
}
