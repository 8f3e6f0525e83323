#include "home/favorites/favoriteform.h"

FavoriteForm::FavoriteForm(QWidget* parent) : QWidget(parent) {}

void FavoriteForm::refresh() {}
