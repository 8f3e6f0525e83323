#include "accounts/cloudform.h"

CloudForm::CloudForm(QWidget* parent) : QWidget(parent) {}
