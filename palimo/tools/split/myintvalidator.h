#pragma once
// MyIntValidator: an int validator that refuses a value out of range outright (QIntValidator
// calls it intermediate), so a keystroke that would pass the top is not taken. Empty input is
// intermediate.
#include <QIntValidator>

class MyIntValidator : public QIntValidator {
    Q_OBJECT
public:
    using QIntValidator::QIntValidator;
    State validate(QString& input, int& position) const override;
};
