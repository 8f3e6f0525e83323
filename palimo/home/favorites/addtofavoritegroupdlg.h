#pragma once
// AddtoFavoriteGroupDlg: "添加到分组", the frameless dialog in which the user picks the groups
// for documents: one choosing row per stored group. A click on a row checks that group alone
// (or clears every box when it was checked); ticking boxes directly can check several.
// Run through the dialog seam. GUI thread only.
#include <QDialog>

class QDialogButtonBox;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;
class StyleWidget;

class AddtoFavoriteGroupDlg : public QDialog {
    Q_OBJECT
public:
    explicit AddtoFavoriteGroupDlg(QWidget* parent = nullptr);

    // One row per stored group of the main window's favourites, in creation order.
    void loadGroups();
    // Each checked row's code followed by ";", in list order; empty when none.
    QString checkedGroupCodes() const;

    QDialogButtonBox* buttonBox = nullptr;
    QScrollArea* scrollArea = nullptr;
    StyleWidget* list = nullptr;

public slots:
    void itemChecked();

private:
    QVBoxLayout* m_layout = nullptr;
    QSpacerItem* m_spacer = nullptr;
};
