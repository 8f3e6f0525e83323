/*
 * Reads a file whole and checks it in two passes, returning the first problem found. The scan
 * decodes one UTF-8 sequence at a time and tests the character and a numeric reference starting
 * there; only text that passes reaches the CMarkup parser. A decoded length of 0 means bad bytes
 * and ends the scan, so each step advances.
 */
#include "xmlcheck.h"

#include "markup.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fuzz {
namespace {

bool allowed(unsigned long c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The code point of the UTF-8 sequence at text[i] and its length, or length 0.
std::pair<unsigned long, size_t> decode(const std::string& text, size_t i)
{
    // Reads past the end give 0, which is no continuation byte, so a sequence cut short is
    // rejected.
    const auto byte = [&](size_t k) { return k < text.size() ? (unsigned char)text[k] : 0u; };
    const unsigned b = byte(i);
    size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0)
        return {0, 0};
    // Keeps the lead byte's payload: for E2 82 AC, n is 3, the mask 0x0F leaves 2, and the loop
    // builds 0x20AC.
    unsigned long c = n == 1 ? b : b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return {0, 0};
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // Indexed by length: C0 80 decodes to 0, below 0x80, and is refused.
    const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[n] || (c >= 0xD800 && c <= 0xDFFF))
        return {0, 0}; // overlong or a surrogate
    return {c, n};
}

std::string at(size_t offset) { return " at byte " + std::to_string(offset); }

} // namespace

std::string xmlProblem(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return "";
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t i = 0; i < text.size();) {
        const auto [c, n] = decode(text, i);
        if (n == 0)
            return "not UTF-8" + at(i);
        if (!allowed(c))
            return "character U+" + std::to_string(c) + at(i);
        if (c == '&' && i + 2 < text.size() && text[i + 1] == '#') {
            const bool hex = text[i + 2] == 'x';
            // Without digits strtoul gives 0, on overflow ULONG_MAX; allowed() refuses both.
            const unsigned long ref = std::strtoul(text.c_str() + i + (hex ? 3 : 2), nullptr, hex ? 16 : 10);
            if (!allowed(ref))
                return "reference to character " + std::to_string(ref) + at(i);
        }
        i += n;
    }
    CMarkup doc;
    if (!doc.SetDoc(text) || !doc.IsWellFormed())
        return "does not parse: " + (doc.GetError().empty() ? "no element" : doc.GetError());
    return "";
}

} // namespace fuzz
