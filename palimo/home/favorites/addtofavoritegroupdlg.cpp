/*
 * Builds the group-choosing dialog in code, fills it with one row per group and reads the choice
 * back as a string of codes. Create it, call loadGroups once, run it, then read checkedGroupCodes.
 * The check boxes in the rows are the only record of the choice, so both itemChecked and
 * checkedGroupCodes walk the direct children of list.
 */
#include "home/favorites/addtofavoritegroupdlg.h"

#include "foundation/widgets/frame/stylewidget.h"
#include "home/favorites/favoritegroupitem.h"
#include "shell/window/mainwindow.h"

#include <QDialogButtonBox>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

AddtoFavoriteGroupDlg::AddtoFavoriteGroupDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AddtoFavoriteGroupDlg"));
    resize(405, 299);
    setWindowTitle(QStringLiteral("添加到分组"));
    buttonBox = new QDialogButtonBox(this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setGeometry(50, 239, 341, 50);
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttonBox->setCenterButtons(false);
    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setGeometry(10, 10, 381, 211);
    scrollArea->setWidgetResizable(true);
    list = new StyleWidget();
    list->setObjectName(QStringLiteral("list"));
    list->setGeometry(0, 0, 379, 209);
    scrollArea->setWidget(list);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    setWindowFlags(Qt::FramelessWindowHint);
    m_layout = new QVBoxLayout(list);
    m_spacer = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

// Rows are only added here, none cleared. Without a main window the vector is empty and no row
// appears.
void AddtoFavoriteGroupDlg::loadGroups() {
    auto* window = qobject_cast<MainWindow*>(MainWindow::instance());
    const QVector<FavoriteFolderInfo> groups =
        window ? window->getFavoriteFolderCounts() : QVector<FavoriteFolderInfo>();
    m_layout->removeItem(m_spacer);
    // Index 0 is skipped, so five entries give four rows, and none or one gives no rows.
    for (int i = 1; i < groups.size(); ++i) {
        auto* row = new FavoriteGroupItem(list);
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->setData(groups[i].name, groups[i].code, -1, false);
        connect(row, &FavoriteGroupItem::clicked, this, &AddtoFavoriteGroupDlg::itemChecked);
        m_layout->addWidget(row);
    }
    // Back in last place, the expanding spacer takes the spare height and keeps the rows at the
    // top.
    m_layout->addItem(m_spacer);
    update();
}

// Reads the clicked row from sender(), so it works only as a slot. A click on a box itself is
// taken by the box and does not come here, which is why several boxes can be ticked.
void AddtoFavoriteGroupDlg::itemChecked() {
    auto* clicked = qobject_cast<FavoriteGroupItem*>(sender());
    if (clicked)
        clicked->setChecked(!clicked->isChecked());
    for (FavoriteGroupItem* row : list->findChildren<FavoriteGroupItem*>(QString(), Qt::FindDirectChildrenOnly))
        if (row != clicked)
            row->setChecked(false);
}

QString AddtoFavoriteGroupDlg::checkedGroupCodes() const {
    QString codes;
    for (FavoriteGroupItem* row : list->findChildren<FavoriteGroupItem*>(QString(), Qt::FindDirectChildrenOnly))
        if (row->isChecked())
            codes += row->code() + QLatin1Char(';');
    return codes;
}
