// runnel's command line: Base64 of the UTF-8 document path, Base64 of the UTF-8 result path, the
// mode as a decimal number, and the toUnicode folder as plain text (possibly empty).
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace runnel {

constexpr int kArgumentCount = 4;

// False when fewer than four arguments follow the program name; the error line and one line for
// each missing argument are then written to err, each flushed.
bool checkArgumentCount(int argc, std::FILE* err);

// A path argument: Base64 decoded, the UTF-8 bytes as they are.
std::string decodePathArgument(const char* base64);

// The mode: leading blanks and a sign allowed, text after the digits ignored. Nothing when there
// are no digits or the value lies outside the int range.
std::optional<int> parseMode(const char* text);

// The toUnicode folder as UTF-16.
std::u16string toUnicodeArgument(const char* text);

} // namespace runnel
