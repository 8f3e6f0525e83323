// Value forms of the note XML's attributes. Never throw.
#pragma once

#include <cstdint>
#include <string>

namespace notexml {

// Leading blanks, an optional sign and the leading decimal digits; 0 when there are none.
// Values beyond the int range are clamped.
int toInt(const std::string& text);
// The whole text as a decimal int; false when it is not one or is out of range.
bool toIntStrict(const std::string& text, int& value);
// The leading hexadecimal digits; 0 when there are none, 0xFFFFFFFF beyond 32 bits.
uint32_t toHex(const std::string& text);
// "%.8x".
std::string hex8(uint32_t value);

} // namespace notexml
