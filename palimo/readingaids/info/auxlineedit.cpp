/*
 * Wraps QLineEdit's focus handling in two signals; the delayed one is dropped if the field is
 * destroyed before it fires.
 */
#include "readingaids/info/auxlineedit.h"

#include <QTimer>

AuxLineEdit::AuxLineEdit(QWidget* parent) : QLineEdit(parent) {}

void AuxLineEdit::focusInEvent(QFocusEvent* event) {
    emit focusInLineEdit();
    QLineEdit::focusInEvent(event);
}

void AuxLineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    QTimer::singleShot(100, this, [this] { emit focusOutLineEdit(); });
}
