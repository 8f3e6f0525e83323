// Numbers as the page XML writes every one: three decimals. Apart from the element writers, so
// that a reader built without them reads back a number as the file holds it.
#pragma once

#include <cstddef>

// The size FormatFixed3 needs at most.
constexpr size_t kFixed3Size = 400;
// value as "%.3f" (std::to_chars fixed, precision 3) writes it, into out; the end of the text.
char* FormatFixed3(char* out, double value);
