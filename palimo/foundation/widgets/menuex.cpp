/*
 * Hands both mouse events straight to QMenu, so the overrides change nothing.
 */
#include "foundation/widgets/menuex.h"

MenuEx::MenuEx(QWidget* parent) : QMenu(parent) {}

void MenuEx::mousePressEvent(QMouseEvent* event) { QMenu::mousePressEvent(event); }

void MenuEx::mouseReleaseEvent(QMouseEvent* event) { QMenu::mouseReleaseEvent(event); }
