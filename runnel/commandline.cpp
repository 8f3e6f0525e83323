#include "commandline.h"

#include "model/codepage.h"

#include <QByteArray>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace runnel {

bool checkArgumentCount(int argc, std::FILE* err) {
    const int given = argc - 1;
    if (given >= kArgumentCount)
        return true;
    std::fputs("Error: Missing parameters. Expected 4 parameters.\n", err);
    std::fflush(err);
    for (int n = given + 1; n <= kArgumentCount; ++n) {
        std::fprintf(err, "Missing parameter %d\n", n);
        std::fflush(err);
    }
    return false;
}

// The paths stay UTF-8 bytes, as the engine, tessel and the file calls take them: Qt's text
// conversions, which a run would otherwise call for nothing else, keep some 200 KB of its code
// resident.
std::string decodePathArgument(const char* base64) {
    return QByteArray::fromBase64(QByteArray(base64)).toStdString();
}

std::optional<int> parseMode(const char* text) {
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
    if (!std::isdigit(static_cast<unsigned char>(*digits)))
        return std::nullopt;
    errno = 0;
    const long value = std::strtol(p, nullptr, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return int(value);
}

std::u16string toUnicodeArgument(const char* text) {
    return Utf8ToUtf16(text);
}

} // namespace runnel
