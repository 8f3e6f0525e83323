// Text forms of the note XML: the protected form of "Author", "DescText" and "Title" (through
// engine entries 96, 97 and 100) and the UTF-8/UTF-16 conversions shared with other subsystems.
// Malformed input never throws or ends the program: bad sequences become U+FFFD.
#pragma once

#include <QString>

#include <string>

std::string encodeNoteText(const std::u16string& text);
std::u16string decodeNoteText(const std::string& text);
// As decodeNoteText, deciphered with the note file's password (UTF-8) on the way.
std::u16string decipherNoteText(const std::string& text, const std::string& password);

std::string wideToUtf8(const std::u16string& text);
std::u16string utf8ToWide(const std::string& text);
// Up to the first NUL unit.
std::string wstringToUtf8(const std::u16string& text);
std::u16string utf8ToWstring(const std::string& text);

// Qt text and 16-bit strings, unit for unit.
QString qStringFromWide(const std::u16string& text);
std::u16string wideFromQString(const QString& text);
