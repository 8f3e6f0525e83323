// Text encodings at tessel's boundaries.
//
// tessel keeps text as UTF-16 (std::u16string). The engine hands over narrow text in code page
// 936 (GBK) and the XML document class takes UTF-8, so these conversions sit at those two edges.
// None of them touches the process locale: GBK goes through iconv descriptors of our own, one set
// per thread, so the conversions are safe to call from any thread.
//
// Every function returns a new string the caller owns and never throws except std::bad_alloc.
#pragma once

#include <string>
#include <string_view>

// GBK (code page 936) to UTF-16. Stops at the first NUL byte. A byte sequence that is not GBK
// becomes U+FFFD and the conversion goes on with the next byte.
std::u16string GbkToUtf16(const std::string& gbk);

// UTF-16 to GBK. Stops at the first NUL unit. A character GBK cannot hold (and a lone surrogate)
// becomes '?'.
std::string Utf16ToGbk(const std::u16string& text);

// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD, so the result is always valid UTF-8.
std::string Utf16ToUtf8(const std::u16string& text);
// The same, appended to out (for writers that reuse one buffer).
void AppendUtf16AsUtf8(std::string& out, std::u16string_view text);
// The same into out, which has room for 3 bytes per unit of text; the end of what was written.
char* EncodeUtf8(char* out, std::u16string_view text);

// UTF-8 to UTF-16. A malformed sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);

inline bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
