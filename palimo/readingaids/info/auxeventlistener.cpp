/*
 * Turns Enter and Leave of the watched area into the look of its author rows: fields are restyled
 * first, then row buttons are shown or hidden. Other events pass through untouched.
 */
#include "readingaids/info/auxeventlistener.h"

#include "readingaids/info/auxchildwidget.h"
#include "readingaids/info/auxlineedit.h"

#include <QEvent>
#include <QPushButton>

namespace {
bool g_authorsHovered = false;

QPushButton* rowButton(QWidget* area, const QString& kind, const QString& row) {
    return area->findChild<QPushButton*>(kind + row);
}
} // namespace

AuxEventListener::AuxEventListener(QObject* parent) : QObject(parent) {}

bool AuxEventListener::authorsHovered() {
    return g_authorsHovered;
}

bool AuxEventListener::eventFilter(QObject* watched, QEvent* event) {
    auto* area = qobject_cast<QWidget*>(watched);
    const bool enter = event->type() == QEvent::Enter;
    if (!area || (!enter && event->type() != QEvent::Leave))
        return QObject::eventFilter(watched, event);
    g_authorsHovered = enter;
    for (AuxLineEdit* edit : area->findChildren<AuxLineEdit*>()) {
        edit->setProperty("focusIn", enter ? QVariant(QStringLiteral("1")) : QVariant());
        restyle(edit);
    }
    if (enter) {
        for (AuxLineEdit* edit : area->findChildren<AuxLineEdit*>()) {
            // The row number is the tail of the object name: "author_3" gives "3", which finds
            // "pbt_delete_3" and "pbt_confirm_3".
            const QString row = edit->objectName().mid(int(qstrlen("author_")));
            QPushButton* remove = rowButton(area, QStringLiteral("pbt_delete_"), row);
            QPushButton* confirm = rowButton(area, QStringLiteral("pbt_confirm_"), row);
            // isHidden() reads the button's own hidden state, so the test does not depend on
            // whether its parents are on screen.
            if (remove && confirm && confirm->isHidden())
                remove->show();
        }
    } else {
        // Confirm buttons stay, so a row being edited can still be confirmed after the mouse has
        // left.
        for (QPushButton* button : area->findChildren<QPushButton*>())
            if (button->isVisible() && !button->objectName().contains(QLatin1String("pbt_confirm_")))
                button->hide();
    }
    return QObject::eventFilter(watched, event);
}
