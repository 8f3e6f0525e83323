#pragma once
// IntValidatorEx: an integer validator that also refuses a lone "0", "-" or "+", which a plain
// QIntValidator would let stand as an intermediate text (a copies count of 0, say).
#include <QIntValidator>

class IntValidatorEx : public QIntValidator {
public:
    IntValidatorEx(int bottom, int top, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
};
