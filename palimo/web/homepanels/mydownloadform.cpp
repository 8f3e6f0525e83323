/*
 * Passes the parent to QWidget and creates no child widgets.
 */
#include "web/homepanels/mydownloadform.h"

MyDownloadForm::MyDownloadForm(QWidget* parent) : QWidget(parent) {}
