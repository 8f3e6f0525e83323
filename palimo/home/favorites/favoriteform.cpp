/*
 * Lays out the favourites page and joins its parts. A click on a group row reaches itemClicked,
 * which moves the selection in group_list and loads that group's documents into favorite_list. A
 * tick on a document comes back through itemChecked, which keeps the header's box and the action
 * bar in step with the rows; a tick in the header goes the other way through selectAll. The checks
 * live in the rows, so code that uses them must read them before clearing them.
 */
#include "home/favorites/favoriteform.h"

#include "foundation/dialogs/dialogseam.h"
#include "home/favorites/editfavoritegroupdlg.h"
#include "home/favorites/favoritegroupitem.h"
#include "home/favorites/favoritegrouplist.h"
#include "home/favorites/favoriteitem.h"
#include "home/favorites/favoritelist.h"
#include "home/favorites/favoritelistactions.h"
#include "home/favorites/favoritelistheader.h"
#include "shell/window/mainwindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

FavoriteForm::FavoriteForm(QWidget* parent) : StyleWidget(parent) {
    setObjectName(QStringLiteral("FavoriteForm"));
    resize(785, 555);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setWindowTitle(QStringLiteral("Form"));
    auto* grid = new QGridLayout(this);
    // Only the left and top margins are fixed; right and bottom keep the style's values.
    const QMargins styled = grid->contentsMargins();
    grid->setContentsMargins(2, 6, styled.right(), styled.bottom());

    recent_label = new QLabel(QStringLiteral("收藏"), this);
    recent_label->setObjectName(QStringLiteral("recent_label"));
    QFont font = recent_label->font();
    font.setPointSize(18);
    recent_label->setFont(font);
    grid->addWidget(recent_label, 0, 0);

    auto* body = new QHBoxLayout();
    body->setSpacing(0);
    auto* widget_2 = new QWidget(this);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    widget_2->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    widget_2->setMinimumWidth(140);
    widget_2->setMaximumWidth(200);
    auto* left = new QVBoxLayout(widget_2);
    left->setContentsMargins(0, 0, 0, 0);
    auto* titleRow = new QHBoxLayout();
    titleRow->setContentsMargins(0, 5, 0, 5);
    auto* label = new QLabel(QStringLiteral("分组"), widget_2);
    label->setObjectName(QStringLiteral("label"));
    add_group = new QPushButton(QStringLiteral("+"), widget_2);
    add_group->setObjectName(QStringLiteral("add_group"));
    add_group->setFixedWidth(30);
    titleRow->addWidget(label);
    titleRow->addWidget(add_group);
    titleRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    left->addLayout(titleRow);
    scrollArea = new QScrollArea(widget_2);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    group_list = new FavoriteGroupList();
    group_list->setObjectName(QStringLiteral("group_list"));
    group_list->setGeometry(0, 0, 136, 457);
    group_list->setAutoFillBackground(true);
    // The scroll area takes ownership of the list, which was created without a parent.
    scrollArea->setWidget(group_list);
    left->addWidget(scrollArea);
    body->addWidget(widget_2);

    line = new QWidget(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFixedWidth(1);
    body->addWidget(line);

    auto* right = new QVBoxLayout();
    right->setSpacing(0);
    right->setContentsMargins(15, 0, 0, 0);
    header = new FavoriteListHeader(this);
    header->setObjectName(QStringLiteral("header"));
    header->setFixedHeight(38);
    right->addWidget(header);
    scrollArea_2 = new QScrollArea(this);
    scrollArea_2->setObjectName(QStringLiteral("scrollArea_2"));
    scrollArea_2->setWidgetResizable(true);
    favorite_list = new FavoriteList();
    favorite_list->setObjectName(QStringLiteral("favorite_list"));
    favorite_list->setGeometry(0, 0, 613, 395);
    scrollArea_2->setWidget(favorite_list);
    right->addWidget(scrollArea_2);
    actions = new FavoriteListActions(this);
    actions->setObjectName(QStringLiteral("actions"));
    actions->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    actions->setFixedHeight(64);
    right->addWidget(actions);
    body->addLayout(right);
    grid->addLayout(body, 1, 0);

    // The form must be set before reload, which connects the rows' clicks to it only when it is
    // there. The favourites come last, as they need the group list's current code.
    group_list->setForm(this);
    group_list->reload();
    favorite_list->load(group_list->currentCode());
    connect(add_group, &QPushButton::clicked, this, &FavoriteForm::addGroup);
    connect(header, &FavoriteListHeader::toggled, this, &FavoriteForm::selectAll);
    connect(favorite_list, &FavoriteList::itemChecked, this, &FavoriteForm::itemChecked);
    // New rows start unchecked, so there is nothing for the bar to act on yet.
    actions->hide();
}

void FavoriteForm::refresh() {
    group_list->reload();
    favorite_list->load(group_list->currentCode());
}

// Needs a row as sender(), so it does nothing when called directly. A click on the group already
// selected returns early and keeps the document rows with their checks.
void FavoriteForm::itemClicked() {
    auto* row = qobject_cast<FavoriteGroupItem*>(sender());
    if (!row || row->isChecked())
        return;
    group_list->setCurrentCode(row->code());
    favorite_list->load(row->code());
}

// Only the group column is rebuilt, so the documents on show and their checks stay. The dialog
// starts with an empty name, which keeps OK disabled until something is typed.
void FavoriteForm::addGroup() {
    EditFavoriteGroupDlg dialog(nullptr, this);
    if (DialogSeam::exec(&dialog) != QDialog::Accepted)
        return;
    if (auto* window = qobject_cast<MainWindow*>(MainWindow::instance()))
        window->addFavoriteFolder(dialog.name());
    group_list->reload();
}

// The checks are cleared after removeChecked because that call collects its documents from them.
void FavoriteForm::remove() {
    favorite_list->removeChecked();
    favorite_list->setAllChecked(false);
    actions->hide();
    header->setChecked(false);
}

// The paths are copied out first, since the next step clears the checks they are found by. The
// page is back in its unchecked state before the main window is called.
void FavoriteForm::addtoFavorite() {
    QStringList paths;
    for (FavoriteItem* row : favorite_list->checkedItems())
        paths << row->path();
    favorite_list->setAllChecked(false);
    actions->hide();
    header->setChecked(false);
    if (auto* window = qobject_cast<MainWindow*>(MainWindow::instance()))
        window->addFavoriteFiles(paths);
}

// Setting the rows from code emits no toggled(), so itemChecked does not run and the bar has to be
// switched here.
void FavoriteForm::selectAll(bool select) {
    favorite_list->setAllChecked(select);
    actions->setVisible(select);
}

// With three documents, ticking the first shows the bar and ticking the third also ticks the
// header. Unticking one then clears the header, but the bar stays because two are still checked.
void FavoriteForm::itemChecked(FavoriteItem*, bool checked) {
    if (checked) {
        if (favorite_list->allChecked())
            header->setChecked(true);
        actions->show();
        return;
    }
    header->setChecked(false);
    actions->setVisible(!favorite_list->checkedItems().isEmpty());
}

// The list follows the scroll area's width and keeps the height that load gave it. The resize in
// the constructor delivers no event until the page is shown, so both pointers are set by the time
// this runs.
void FavoriteForm::resizeEvent(QResizeEvent* event) {
    StyleWidget::resizeEvent(event);
    favorite_list->resize(scrollArea_2->width(), favorite_list->height());
}
