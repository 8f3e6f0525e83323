// The label a contents row or a body heading prints before its title: a chapter number in any
// of the usual forms (1, 1.2, 2引言, 一、, 第一章, 第1章, 第二部分, Chapter 3, Part II, IV.) or
// an appendix's (附录 A, 附录1, Appendix B). A contents may number its rows one way and the body
// its headings another (a row 1 简介 for the heading 第一章 简介), so both are read into one
// form: the number in Arabic figures and where the title starts.
//
// Works on UTF-16 text, keeps no state and never throws except std::bad_alloc.
#pragma once

#include "extract/extractbuild.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace EXTRACT_NS {

struct HeadingLabel {
    enum class Kind { None, Number, Appendix };
    Kind kind = Kind::None;
    // "1", "1.2", "12" for a chapter (Chinese and Roman numerals in Arabic figures, no leading
    // zeros); an appendix's letter in lower case or its number.
    std::u16string number;
    // Where the title starts: past the label and the blanks or punctuation after it; 0 when
    // the text has no label.
    size_t titleStart = 0;
};

// The label the text opens with (after blanks). A bare number, a year (2019年), a word that
// only starts with a numeral (一种) and 附录 without a letter or number are no labels.
HeadingLabel readHeadingLabel(std::u16string_view text);

// A label starts at index i (< the text's size), not inside a number or a Latin word: where a
// heading may begin after other words on its line (某某大学硕士学位论文第一章简介).
bool labelStartsAt(std::u16string_view text, size_t i);

} // namespace EXTRACT_NS
