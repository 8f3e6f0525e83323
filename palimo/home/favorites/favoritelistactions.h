#pragma once
// FavoriteListActions: the action bar under the favourites list, "移动到" and "移除", shown
// while documents are checked; its buttons call the favourites page. GUI thread only.
#include "foundation/widgets/frame/stylewidget.h"

class FavoriteForm;
class QPushButton;

class FavoriteListActions : public StyleWidget {
    Q_OBJECT
public:
    explicit FavoriteListActions(FavoriteForm* parent);

    QPushButton* moveto = nullptr;
    QPushButton* remove = nullptr;
};
