// Text tests of formula recognition. All are pure functions of their argument; none throws
// except std::bad_alloc. The "stripped" text is the text without U+0020 and U+3000.
#pragma once

#include <string>

// A character in U+4E00..U+9FA5.
bool IsCjkChar(char16_t c);
bool HasCjkChar(const std::u16string& text);
// The stripped text holds more than n CJK ideographs.
bool HasMoreCjkThan(const std::u16string& text, int n);
// Every character of the stripped text is a CJK ideograph (true when it is empty).
bool IsAllCjk(const std::u16string& text);
// The stripped text is not empty and ends with c.
bool EndsWithChar(const std::u16string& text, char16_t c);
// part occurs in text, case-sensitive; false for an empty part.
bool ContainsText(const std::u16string& text, const std::u16string& part);
// 12 for an equation or integral sign, 10 for another relation or operator sign, else -1.
int GetRelationScore(const std::u16string& text);
// The stripped text ends with a bracketed equation number: (12), (１), (1a).
bool EndsWithEquationNumber(const std::u16string& text);
// 图 or 表 followed by a digit: the start of a figure or table caption.
bool IsCaptionStart(const std::u16string& text);
// A short heading holding 参 考 文 献 in order.
bool IsReferencesHeading(const std::u16string& text);
// A heading of two or three characters with 附 before 录.
bool IsAppendixHeading(const std::u16string& text);
// A citation mark such as [12] or ［３］ anywhere in the text (the text itself, not stripped).
bool HasCitationMark(const std::u16string& text);
