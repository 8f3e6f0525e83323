#pragma once
// EditFavoriteGroupDlg: "编辑分组", asks for a new group's name or a group's new name. OK is
// enabled exactly while the text differs from the starting name. Run through the dialog seam.
// GUI thread only.
#include <QDialog>

class QDialogButtonBox;
class QLineEdit;

class EditFavoriteGroupDlg : public QDialog {
    Q_OBJECT
public:
    // Without a parent, as the page opens it; centred over the window over belongs to (the
    // window manager's own place otherwise), when over is given.
    explicit EditFavoriteGroupDlg(QWidget* parent = nullptr, QWidget* over = nullptr);

    void setName(const QString& name);
    // The field's text as typed (not trimmed).
    QString name() const;

    QDialogButtonBox* buttonBox = nullptr;
    QLineEdit* nameEdit = nullptr; // object name "name"

public slots:
    void textChanged(const QString& text);

private:
    QString m_startName;
};
