/*
 * Lays out two buttons in one row and wires their clicks straight to slots of the page passed as
 * parent, so the bar keeps no state of its own.
 */
#include "home/favorites/favoritelistactions.h"

#include "home/favorites/favoriteform.h"

#include <QGridLayout>
#include <QPushButton>

FavoriteListActions::FavoriteListActions(FavoriteForm* parent) : StyleWidget(parent) {
    resize(677, 64);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setWindowTitle(QStringLiteral("Form"));
    auto* grid = new QGridLayout(this);
    moveto = new QPushButton(QStringLiteral("移动到"), this);
    moveto->setObjectName(QStringLiteral("moveto"));
    moveto->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    moveto->setMinimumSize(100, 40);
    remove = new QPushButton(QStringLiteral("移除"), this);
    remove->setObjectName(QStringLiteral("remove"));
    remove->setMinimumSize(100, 40);
    grid->addWidget(moveto, 0, 0);
    grid->addWidget(remove, 0, 1);
    // The expanding spacer takes the spare width, so the buttons stay together at the left.
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    // The page is parent and receiver at once, so it must not be null.
    connect(moveto, &QPushButton::clicked, parent, &FavoriteForm::addtoFavorite);
    connect(remove, &QPushButton::clicked, parent, &FavoriteForm::remove);
}
