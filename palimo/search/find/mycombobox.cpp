/*
 * Moves the popup after QComboBox has shown and placed it itself.
 */
#include "search/find/mycombobox.h"

#include <QAbstractItemView>

void MyComboBox::showPopup()
{
    QComboBox::showPopup();
    if (QWidget* popup = view() ? view()->window() : nullptr)
        popup->move(mapToGlobal(QPoint(0, height())));
}
