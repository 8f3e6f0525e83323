// Cue-word tables of the extractor: the heads of abstracts and keyword lists in Chinese and
// English, the labels before an author's name on dissertation covers, and the blanks of the
// selection-to-paragraph joiner. The tables are constant; their order is the order of the
// search, and the first entry that matches wins.
#pragma once

#include "extract/extractbuild.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace EXTRACT_NS {

extern const std::array<std::u16string_view, 19> abstractHeadsCh;
extern const std::array<std::u16string_view, 5> abstractHeadsEn;
extern const std::array<std::u16string_view, 9> keyWordHeadsCh;
extern const std::array<std::u16string_view, 20> keyWordHeadsEn;
extern const std::array<std::u16string_view, 14> authorLabels;
// Space, ideographic space, tab, carriage return, line feed, form feed, vertical tab.
extern const std::u16string_view blankChars;

// The length of the first table entry that occurs in text at index 0 or 1 (one leading blank or
// bullet is tolerated); 0 when none does. Never throws.
int32_t matchAbstractHeadCh(std::u16string_view text);
int32_t matchAbstractHeadEn(std::u16string_view text);
int32_t matchKeyWordHeadCh(std::u16string_view text);
int32_t matchKeyWordHeadEn(std::u16string_view text);

} // namespace EXTRACT_NS
