/*
 * Shows one name field and keeps OK in step with it: each text change runs textChanged, which
 * compares the field with the name stored by setName. A caller may call setName first, runs the
 * dialog, and reads name() after it was accepted.
 */
#include "home/favorites/editfavoritegroupdlg.h"

#include "foundation/dialogs/dialogplacement.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

EditFavoriteGroupDlg::EditFavoriteGroupDlg(QWidget* parent, QWidget* over) : QDialog(parent) {
    setObjectName(QStringLiteral("EditFavoriteGroupDlg"));
    resize(400, 208);
    setWindowTitle(QStringLiteral("编辑分组"));
    buttonBox = new QDialogButtonBox(this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setGeometry(30, 160, 341, 50);
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName(QStringLiteral("name"));
    nameEdit->setGeometry(20, 70, 361, 28);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // No text change has happened yet, so the slot has not run and OK must be disabled by hand.
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    connect(nameEdit, &QLineEdit::textChanged, this, &EditFavoriteGroupDlg::textChanged);
    if (over)
        move(dialogplacement::centredOver(over, size()));
}

// The start name must be stored before setText, which runs textChanged at once. In the other order
// the new text would be compared with the old start name and OK would be enabled before any
// typing.
void EditFavoriteGroupDlg::setName(const QString& name) {
    m_startName = name;
    nameEdit->setText(name);
}

QString EditFavoriteGroupDlg::name() const {
    return nameEdit->text();
}

// With the start name "Work", typing "Works" enables OK and deleting the "s" disables it again.
void EditFavoriteGroupDlg::textChanged(const QString& text) {
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(text != m_startName);
}
