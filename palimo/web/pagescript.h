// Scripts the program sends to a page. Every value is written by a JSON writer, so quotes, back
// quotes and line breaks in texts (file names, messages) cannot end a string early and run as
// code. Pure functions; nothing fails.
#pragma once

#include <QString>

namespace pagescript {

// The script that calls the page function callbackName with text: text goes in as it is when it
// already is a JSON value (object, array, string, number, true, false, null), as a JSON string
// otherwise, and an empty text gives a call without argument. Empty result (nothing to run) when
// callbackName, without its surrounding blanks, is not a plain or dotted script name.
QString callbackCall(const QString& callbackName, const QString& text);

// text as a JavaScript string literal.
QString stringLiteral(const QString& text);

} // namespace pagescript
