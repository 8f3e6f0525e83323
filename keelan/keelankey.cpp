/*
 * Takes the key and IV text from a named file or from two environment variables, then turns both
 * into bytes with one hex parser, so either source meets the same length and digit checks.
 */
#include "keelankey.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace {

std::string trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

template <size_t N> bool parseHex(const std::string& text, std::array<uint8_t, N>& out) {
    // Trimming also drops the carriage return that getline leaves on a CRLF line.
    const std::string t = trimmed(text);
    if (t.size() != 2 * N)
        return false;
    for (size_t i = 0; i < N; ++i) {
        const int hi = hexValue(t[2 * i]), lo = hexValue(t[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // For "f0", hi is 15 and lo is 0, giving 240.
        out[i] = uint8_t(hi * 16 + lo);
    }
    return true;
}

// The template body lives in this file, so other files can link only against these two sizes.
template bool parseHex<32>(const std::string&, std::array<uint8_t, 32>&);
template bool parseHex<16>(const std::string&, std::array<uint8_t, 16>&);

bool loadKeelanKey(KeelanKey& out) {
    std::string keyText, ivText;
    // Once a file is named, failing to read it is final; the variables are not tried.
    if (const char* file = std::getenv("KEELAN_KEY_FILE"); file && *file) {
        std::ifstream in(file);
        if (!in || !std::getline(in, keyText) || !std::getline(in, ivText))
            return false;
    } else {
        const char* key = std::getenv("KEELAN_KEY");
        const char* iv = std::getenv("KEELAN_IV");
        if (!key || !iv)
            return false;
        keyText = key;
        ivText = iv;
    }
    // A bad IV is found only after out.key has been filled.
    return parseHex(keyText, out.key) && parseHex(ivText, out.iv);
}
