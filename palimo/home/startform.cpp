#include "home/startform.h"

StartForm::StartForm(QWidget* parent) : QWidget(parent) {}
