/*
 * Accepts base-10 integers between bottom and top; with 1 to 20, both 0 and 21 are invalid.
 */
#include "tools/split/myintvalidator.h"

QValidator::State MyIntValidator::validate(QString& input, int&) const {
    if (input.isEmpty())
        return Intermediate;
    bool ok = false;
    const int value = input.toInt(&ok, 10);
    if (!ok || value < bottom() || value > top())
        return Invalid;
    return Acceptable;
}
