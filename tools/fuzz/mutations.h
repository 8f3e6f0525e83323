// Ways to damage a PDF: byte flips, truncation, a damaged cross-reference table, huge or
// negative numbers in the fields that size things (/Count, /Length, /W, image sizes ...),
// deep nesting and broken page trees, name trees that loop or are left open, one picture drawn
// thousands of times, and spliced copies of the file's own bytes.
#pragma once

#include "random.h"

#include <string>

namespace fuzz {

// Applies one to three mutations chosen by random to pdf; returns their names, e.g.
// "number /Count=2147483647 + flip 3".
std::string mutate(std::string& pdf, Random& random);

} // namespace fuzz
