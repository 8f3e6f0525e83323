// The engine's own log file (entry 344). Lines at or below the configured level are appended
// with a time stamp; without a configured file nothing is written. Never throws.
#pragma once

#include <string>

namespace docora {

void setLogFile(const std::string& path, int level);
void logLine(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace docora
