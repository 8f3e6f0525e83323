#include "home/recentform.h"

RecentForm::RecentForm(QWidget* parent) : QWidget(parent) {}
