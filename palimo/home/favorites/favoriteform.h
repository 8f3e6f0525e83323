#pragma once
// FavoriteForm: the favourites page ("收藏"), which the home tab builds and keeps hidden. Groups
// on the left (FavoriteGroupList, "全部" first), the favourites of the selected group on the
// right (FavoriteList, newest first) under a header with a select-all box, and an action bar
// with "移动到" and "移除" while documents are checked. A click on a favourite opens it in the
// main window. Everything comes fresh from the main window's favourites store.
//
// Ownership: the home tab owns it; its lists, rows and bars are its children. GUI thread only.
#include "foundation/widgets/frame/stylewidget.h"

class FavoriteGroupList;
class FavoriteItem;
class FavoriteList;
class FavoriteListActions;
class FavoriteListHeader;
class QLabel;
class QPushButton;
class QScrollArea;

class FavoriteForm : public StyleWidget {
    Q_OBJECT
public:
    explicit FavoriteForm(QWidget* parent = nullptr);

    // Designer names of the page's parts.
    QLabel* recent_label = nullptr;
    QPushButton* add_group = nullptr;
    QScrollArea* scrollArea = nullptr;
    FavoriteGroupList* group_list = nullptr;
    QWidget* line = nullptr;
    FavoriteListHeader* header = nullptr;
    QScrollArea* scrollArea_2 = nullptr;
    FavoriteList* favorite_list = nullptr;
    FavoriteListActions* actions = nullptr;

public slots:
    // Reloads the groups, then the favourites of the current group.
    void refresh();
    void itemClicked();
    void addGroup();
    void remove();
    void addtoFavorite();

protected slots:
    void selectAll(bool select);
    void itemChecked(FavoriteItem* item, bool checked);

protected:
    void resizeEvent(QResizeEvent* event) override;
};
