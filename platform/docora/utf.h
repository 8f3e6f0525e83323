// Text conversions at the engine boundary. Invalid input never throws: bad UTF-16 surrogates
// and bad UTF-8 bytes become U+FFFD.
#pragma once

#include <string>

namespace docora {

std::string utf16ToUtf8(const char16_t* text); // NULL gives ""
std::string utf16ToUtf8(const std::u16string& text);
std::u16string utf8ToUtf16(const std::string& text);
// Appends one code point to out: a surrogate pair above U+FFFF, else one unit.
void appendUtf16(std::u16string& out, char32_t c);
bool isValidUtf8(const std::string& text);
// A narrow path as the callers pass it: UTF-8 when valid, else GBK converted to UTF-8.
std::string narrowPathToUtf8(const char* path);
// Copies text into a fixed UTF-16 field of capacity units, cut to fit, always terminated.
void copyToField(char16_t* field, size_t capacity, const std::u16string& text);

} // namespace docora
