// Whether an XML file the programs wrote is well-formed XML 1.0: it parses, and it carries no
// character XML 1.0 forbids, neither as such nor as a numeric reference (a parser that accepts
// "&#24;" still hands the next reader a file it may refuse), nor bytes that are no UTF-8.
#pragma once

#include <string>

namespace fuzz {

// Empty when the file is well-formed or does not exist; else what is wrong with it.
std::string xmlProblem(const std::string& path);

} // namespace fuzz
