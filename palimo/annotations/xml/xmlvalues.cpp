/*
 * Converts attribute text to numbers and back. toInt and toHex accept anything and limit the
 * result to the range, while toIntStrict reports bad text to the caller.
 */
#include "annotations/xml/xmlvalues.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace notexml {

int toInt(const std::string& text)
{
    errno = 0;
    // Parsing stops at the first character that does not fit: "12px" gives 12, empty text 0, and
    // "3000000000" ends as INT_MAX.
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return int(v);
}

bool toIntStrict(const std::string& text, int& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // Trailing characters or a value outside int fail, and value is left unchanged.
    if (errno != 0 || !end || *end != '\0' || v > INT_MAX || v < INT_MIN)
        return false;
    value = int(v);
    return true;
}

uint32_t toHex(const std::string& text)
{
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), nullptr, 16);
    return v > 0xFFFFFFFFull || errno == ERANGE ? 0xFFFFFFFFu : uint32_t(v);
}

std::string hex8(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.8x", value);
    return text;
}

} // namespace notexml
