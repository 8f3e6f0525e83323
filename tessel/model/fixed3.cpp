#include "model/fixed3.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// thousandths / 1000 with three decimals (after a '-' when negative).
char* WriteThousandths(char* out, bool negative, uint64_t thousandths) {
    if (negative)
        *out++ = '-'; // "-0.000" too, as to_chars writes it
    // Two digits at a time; a longer whole part from its back (its digits counted first).
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930"
                                     "31323334353637383940414243444546474849505152535455565758596061"
                                     "62636465666768697071727374757677787980818283848586878889909192"
                                     "93949596979899";
    uint64_t whole = thousandths / 1000;
    const unsigned frac = unsigned(thousandths - whole * 1000);
    int digits;
    if (whole < 10) { // page coordinates mostly: up to three digits without a loop
        digits = 1;
        out[0] = char('0' + whole);
    } else if (whole < 100) {
        digits = 2;
        std::memcpy(out, kPairs + 2 * whole, 2);
    } else if (whole < 1000) {
        digits = 3;
        out[0] = char('0' + whole / 100);
        std::memcpy(out + 1, kPairs + 2 * (whole % 100), 2);
    } else {
        digits = 4; // whole is below 4e12
        for (uint64_t limit = 10000; whole >= limit; limit *= 10)
            ++digits;
        char* at = out + digits;
        while (whole >= 100) {
            const unsigned pair = unsigned(whole % 100);
            whole /= 100;
            at -= 2;
            std::memcpy(at, kPairs + 2 * pair, 2);
        }
        if (whole >= 10)
            std::memcpy(at - 2, kPairs + 2 * whole, 2);
        else
            at[-1] = char('0' + whole);
    }
    out += digits;
    out[0] = '.';
    out[1] = char('0' + frac / 100);
    std::memcpy(out + 2, kPairs + 2 * (frac % 100), 2);
    return out + 4;
}

} // namespace

char* FormatFixed3(char* out, double value) {
    // The page XML sets several numbers for every glyph and to_chars' general algorithm is slow:
    // below 2^42 the thousandths are rounded here in integers, exactly as to_chars rounds the
    // binary value (half to even on a tie).
    const double mag = std::fabs(value);
    // Most of the page's numbers are hundredths (engine units over 100): when mag * 100 comes
    // out whole, mag lies within a few units in the last place of that many hundredths, far
    // closer than the half-thousandth that would round it elsewhere.
    const double hundredths = mag * 100.0;
    if (hundredths < 2147483648.0 && hundredths == double(uint32_t(hundredths)))
        return WriteThousandths(out, std::signbit(value), uint64_t(uint32_t(hundredths)) * 10);
    if (!(mag < 4e12)) // also NaN
        return std::to_chars(out, out + kFixed3Size, value, std::chars_format::fixed, 3).ptr;
    uint64_t bits = 0;
    std::memcpy(&bits, &mag, sizeof bits);
    const unsigned biased = unsigned(bits >> 52);
    const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
    // mag == mantissa / 2^shift, shift >= 11 below 2^42.
    const uint64_t mantissa = biased == 0 ? fraction : fraction | (uint64_t(1) << 52);
    const unsigned shift = biased == 0 ? 1074 : 1075 - biased;
    const uint64_t scaled = mantissa * 1000; // below 2^63
    uint64_t thousandths = 0;
    if (shift < 64) { // from 64 on, scaled is below half a unit: 0
        thousandths = scaled >> shift;
        const uint64_t rest = scaled & ((uint64_t(1) << shift) - 1);
        const uint64_t half = uint64_t(1) << (shift - 1);
        if (rest > half || (rest == half && (thousandths & 1) != 0))
            ++thousandths;
    }
    return WriteThousandths(out, std::signbit(value), thousandths);
}
