// Text conversions at the engine boundary. Invalid input never throws: bad UTF-16 surrogates
// and bad UTF-8 bytes become U+FFFD.
#pragma once

#include <string>

namespace docora {

std::string utf16ToUtf8(const char16_t* text); // NULL gives ""
std::string utf16ToUtf8(const std::u16string& text);
std::u16string utf8ToUtf16(const std::string& text);
// The UTF-16 units of c into out: a surrogate pair above U+FFFF, else one unit; their number.
int toUtf16(char32_t c, char16_t out[2]);
inline int utf16Units(char32_t c) { return c >= 0x10000 ? 2 : 1; }
// Appends one code point to out, as toUtf16 gives it.
void appendUtf16(std::u16string& out, char32_t c);
bool isValidUtf8(const std::string& text);
// A narrow path as the callers pass it: UTF-8 when valid, else GBK converted to UTF-8.
std::string narrowPathToUtf8(const char* path);
// Copies text into a fixed UTF-16 field of capacity units, cut to fit, always terminated.
void copyToField(char16_t* field, size_t capacity, const std::u16string& text);

} // namespace docora
