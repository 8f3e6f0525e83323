/*
 * Lets Qt's integer check judge the text first, then turns three one-character texts it would
 * tolerate into Invalid, so that keystroke is refused.
 */
#include "print/dialog/intvalidatorex.h"

IntValidatorEx::IntValidatorEx(int bottom, int top, QObject* parent)
    : QIntValidator(bottom, top, parent)
{
}

QValidator::State IntValidatorEx::validate(QString& input, int& pos) const
{
    const State base = QIntValidator::validate(input, pos);
    if (base != Invalid && input.size() == 1 &&
        (input == QLatin1String("0") || input == QLatin1String("-") ||
         input == QLatin1String("+")))
        return Invalid;
    return base;
}
