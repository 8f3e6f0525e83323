// Text measures and conversions on UTF-16 code units as QString holds them.
//
// Free functions without state; nothing throws.
#pragma once

#include <QString>

// Code units from U+4E00 to U+9FA5.
int countChineseChars(QString text);
// Code units "A"-"Z" and "a"-"z".
int countEnglishLetters(QString text);
// In place: every unit from U+FF01 to U+FFE5 becomes (its low 8 bits) + 0x20, so full-width
// ASCII forms become ASCII. buffer holds count units; a null buffer or count <= 0 does nothing.
void toHalfWidthChars(char16_t* buffer, int count);
// The text unchanged when its UTF-8 form fits in maxBytes; else the longest prefix of whole
// characters within the budget (maxBytes - 3 with reserveEllipsis) followed by "...".
QString truncateUtf8Text(const QString& text, int maxBytes, bool reserveEllipsis);
// Rough token count: 1 per ideograph, kana or hangul syllable, 0.25 per other letter or digit,
// 0.2 per white space, 0.3 for anything else; trunc(ceil(sum) x 1.1).
int estimateTokenCount(const QString& text);
