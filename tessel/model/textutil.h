// Text and number utilities of the layout steps.
//
// Wide text is UTF-16 (std::u16string); narrow text from the engine is code page 936 (GBK).
// All functions are pure: they return new values the caller owns, change no global state (the
// process locale included) and never throw except std::bad_alloc.
#pragma once

#include <string>

// --- conversions and formatting ---

// GBK to wide text, up to the first NUL; bytes that are not GBK become U+FFFD.
std::u16string StringToWString(const std::string& text);
// Wide text to GBK, up to the first NUL; characters GBK cannot hold become '?'.
std::string WStringToString(const std::u16string& text);
// Fixed notation, exactly three decimals, rounded to the nearest thousandth, never an exponent,
// independent of the locale: 12.5 -> "12.500", -0.0004 -> "-0.000".
std::u16string DoubleToWString(double value);
std::u16string BoolToWString(bool value); // "true" / "false"
// Skips leading blanks and reads the longest prefix that forms a decimal number; 0.0 when none.
double WStringToDouble(const std::u16string& text);
// The engine gives coordinates and sizes in hundredths of a layout unit.
inline double ToLayoutUnits(double engineValue) { return engineValue / 100.0; }

// --- transformations ---

// Folds full-width forms to ASCII the way code page 936 rows them: U+FF01..U+FF5D become ASCII
// except the full-width dollar U+FF04 (kept); U+FFE5 (yen) becomes '$', U+FFE3 (macron) '~', the
// ideographic space U+3000 a space. Every other character, U+FF5E included, is kept.
std::u16string FullWidthToHalfWidth(const std::u16string& text);
std::u16string RemoveChar(const std::u16string& text, char16_t c);
std::u16string RemoveBlanks(const std::u16string& text);
// The text without its spaces and ideographic spaces (U+3000), at most most characters of it.
std::u16string RemoveSpaces(const std::u16string& text, size_t most = std::u16string::npos);
// From the first non-blank character to the end; trailing blanks stay.
std::u16string TrimLeftBlank(const std::u16string& text);
std::u16string ToUpperAscii(const std::u16string& text); // only a-z change
std::u16string ToLowerAscii(const std::u16string& text); // only A-Z change

// --- tests ---

// True when |a - b| < tol, strictly; false when either value is not a number.
bool Mirelo_DoubleCompare(double a, double b, double tol);
// Same length and equal after ASCII lower-casing; with fold both sides are first passed through
// FullWidthToHalfWidth.
bool WStringEqualNoCase(const std::u16string& a, const std::u16string& b, bool fold);
// White space of Unicode: ASCII tab to carriage return and space, U+0085, U+00A0, U+1680,
// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F and the ideographic space U+3000.
bool IsBlankChar(char16_t c);
bool IsBlankText(const std::u16string& text); // empty or blanks only
// A character in U+4E00..U+9520, and a text with some. FullWidthToHalfWidth never changes the
// answer (it maps only characters outside that range, onto characters outside it), so callers
// test the text as it is.
inline bool IsChineseChar(char16_t c) { return c >= 0x4E00 && c <= 0x9520; }
bool ContainsChinese(const std::u16string& text);
// "bold" in any ASCII case, "黑体", or "HelveticaNeueLTStd-HvCn" exactly.
bool IsBoldFont(const std::u16string& fontName);
