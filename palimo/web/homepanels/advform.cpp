#include "web/homepanels/advform.h"

ADVForm::ADVForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ADVForm"));
}
