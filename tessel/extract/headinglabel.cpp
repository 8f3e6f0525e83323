#include "extract/headinglabel.h"

#include "extract/textops.h"

namespace EXTRACT_NS {

namespace {

bool isGap(char16_t c) {
    return isBlankUnit(c) || c == u'\t' || c == 0x00A0;
}

size_t skipGaps(std::u16string_view text, size_t i) {
    while (i < text.size() && isGap(text[i]))
        ++i;
    return i;
}

// Blanks and the punctuation that parts a label from its title: 1. 引言, 一、绪论, 附录A：数据.
size_t skipSeparators(std::u16string_view text, size_t i) {
    static constexpr std::u16string_view kMarks = u".．、:：-—";
    while (i < text.size() && (isGap(text[i]) || kMarks.find(text[i]) != std::u16string_view::npos))
        ++i;
    return i;
}

// ASCII or full-width digits from i (at most `most`) appended to number without leading zeros;
// the end of the run, or i when there is none or it is too long.
size_t readDigits(std::u16string_view text, size_t i, size_t most, std::u16string& number) {
    size_t end = i;
    while (end < text.size() && isDigitChar(text[end]))
        ++end;
    if (end == i || end - i > most)
        return i;
    size_t first = i;
    while (first + 1 < end && (text[first] == u'0' || text[first] == 0xFF10))
        ++first;
    for (size_t k = first; k < end; ++k)
        number += static_cast<char16_t>(isAsciiDigit(text[k]) ? text[k] : text[k] - 0xFF10 + u'0');
    return end;
}

void appendValue(std::u16string& number, int value) {
    for (char c : std::to_string(value))
        number += static_cast<char16_t>(c);
}

// A Chinese numeral up to 99 from i; the end of its run, or i when there is none.
size_t readChineseNumber(std::u16string_view text, size_t i, std::u16string& number) {
    size_t end = i;
    while (end < text.size() && end - i < 3 && chineseNumeralValue(text[end]) != 0)
        ++end;
    const int value = chineseNumber(text.substr(i, end - i));
    if (value == 0)
        return i;
    appendValue(number, value);
    return end;
}

int romanDigit(char16_t c) {
    switch (c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c) {
    case u'I':
        return 1;
    case u'V':
        return 5;
    case u'X':
        return 10;
    case u'L':
        return 50;
    case u'C':
        return 100;
    default:
        return 0;
    }
}

// A Roman number from i (I V X L C, up to eight letters); the end of its run, or i.
size_t readRoman(std::u16string_view text, size_t i, std::u16string& number) {
    size_t end = i;
    while (end < text.size() && end - i < 8 && romanDigit(text[end]) != 0)
        ++end;
    if (end == i)
        return i;
    int value = 0;
    for (size_t k = i; k < end; ++k) {
        const int digit = romanDigit(text[k]);
        value += k + 1 < end && digit < romanDigit(text[k + 1]) ? -digit : digit;
    }
    if (value <= 0)
        return i;
    appendValue(number, value);
    return end;
}

// The Latin word opens the text at i in any case and a blank follows it.
size_t afterWord(std::u16string_view text, size_t i, std::u16string_view word) {
    if (text.size() - i <= word.size())
        return i;
    for (size_t k = 0; k < word.size(); ++k) {
        const char16_t c = text[i + k];
        const char16_t lower = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
        if (lower != word[k])
            return i;
    }
    return isGap(text[i + word.size()]) ? skipGaps(text, i + word.size()) : i;
}

// A Latin letter (ASCII or full-width) as an ASCII lower-case letter.
char16_t lowerLatin(char16_t c) {
    if (c >= 0xFF41)
        return static_cast<char16_t>(c - 0xFF41 + u'a');
    if (c >= 0xFF21)
        return static_cast<char16_t>(c - 0xFF21 + u'a');
    return static_cast<char16_t>(c | 0x20);
}

bool isLatinOrDigit(char16_t c) {
    return isLatinLetter(c) || isDigitChar(c);
}

HeadingLabel labelled(HeadingLabel::Kind kind, std::u16string number, std::u16string_view text,
                      size_t end) {
    HeadingLabel label;
    label.kind = kind;
    label.number = std::move(number);
    label.titleStart = skipSeparators(text, end);
    return label;
}

// 第一章, 第 1 章, 第十二章, 第二部分, 第三篇.
HeadingLabel ordinalLabel(std::u16string_view text, size_t i) {
    std::u16string number;
    size_t j = skipGaps(text, i + 1);
    size_t end = readDigits(text, j, 3, number);
    if (end == j)
        end = readChineseNumber(text, j, number);
    if (end == j)
        return {};
    end = skipGaps(text, end);
    if (end == text.size() ||
        std::u16string_view(u"章部篇编卷节").find(text[end]) == std::u16string_view::npos)
        return {};
    ++end;
    if (text[end - 1] == u'部' && end < text.size() && text[end] == u'分')
        ++end;
    return labelled(HeadingLabel::Kind::Number, std::move(number), text, end);
}

// Chapter 3, CHAPTER III, Part II, Section 2, Appendix B.
HeadingLabel wordLabel(std::u16string_view text, size_t i) {
    for (std::u16string_view word : {u"chapter", u"part", u"section", u"appendix"}) {
        const size_t j = afterWord(text, i, word);
        if (j == i)
            continue;
        const bool appendix = word == u"appendix";
        std::u16string number;
        size_t end = readDigits(text, j, 3, number);
        if (end == j)
            end = readRoman(text, j, number);
        if (end == j && appendix && isLatinLetter(text[j])) {
            number = std::u16string(1, lowerLatin(text[j]));
            end = j + 1;
        }
        if (end == j || (end < text.size() && isLatinOrDigit(text[end])))
            return {};
        return labelled(appendix ? HeadingLabel::Kind::Appendix : HeadingLabel::Kind::Number,
                        std::move(number), text, end);
    }
    return {};
}

// 附录 A, 附录A, 附录1, 附录一.
HeadingLabel appendixLabel(std::u16string_view text, size_t i) {
    const size_t j = skipGaps(text, i + 2);
    if (j == text.size())
        return {};
    std::u16string number;
    size_t end = readDigits(text, j, 2, number);
    if (end == j && isLatinLetter(text[j]) &&
        (j + 1 == text.size() || !isLatinLetter(text[j + 1]))) {
        number = std::u16string(1, lowerLatin(text[j]));
        end = j + 1;
    }
    if (end == j) {
        end = readChineseNumber(text, j, number);
        if (end != j && end < text.size() && !isGap(text[end]) && text[end] != u'、')
            return {};
    }
    if (end == j || (end < text.size() && isDigitChar(text[end])))
        return {};
    return labelled(HeadingLabel::Kind::Appendix, std::move(number), text, end);
}

// 1 引言, 2引言, 3. 方法, 4、结论, 1.2 背景; not 2019年, 3D, nor a bare number.
HeadingLabel numberLabel(std::u16string_view text, size_t i) {
    std::u16string number;
    size_t end = readDigits(text, i, 3, number);
    while (end + 1 < text.size() && (text[end] == u'.' || text[end] == 0xFF0E) &&
           isDigitChar(text[end + 1])) {
        number += u'.';
        const size_t next = readDigits(text, end + 1, 3, number);
        if (next == end + 1)
            return {};
        end = next;
    }
    if (end == text.size())
        return {};
    const char16_t c = text[end];
    if (!(isGap(c) || isIdeograph(c) ||
          std::u16string_view(u".．、)）:：").find(c) != std::u16string_view::npos))
        return {};
    if (skipSeparators(text, end) == text.size())
        return {};
    return labelled(HeadingLabel::Kind::Number, std::move(number), text, end);
}

// 一、绪论, 二 方法, 十二. 结论; not 一种方法.
HeadingLabel numeralLabel(std::u16string_view text, size_t i) {
    std::u16string number;
    const size_t end = readChineseNumber(text, i, number);
    if (end == i || end == text.size())
        return {};
    const char16_t c = text[end];
    if (!(isGap(c) || c == u'、' || c == u'.' || c == 0xFF0E))
        return {};
    return labelled(HeadingLabel::Kind::Number, std::move(number), text, end);
}

// IV. 结论, II、方法.
HeadingLabel romanLabel(std::u16string_view text, size_t i) {
    size_t end = i;
    while (end < text.size() && (text[end] == u'I' || text[end] == u'V' || text[end] == u'X'))
        ++end;
    if (end == i || end == text.size() ||
        std::u16string_view(u".．、").find(text[end]) == std::u16string_view::npos)
        return {};
    std::u16string number;
    if (readRoman(text, i, number) != end)
        return {};
    return labelled(HeadingLabel::Kind::Number, std::move(number), text, end);
}

} // namespace

HeadingLabel readHeadingLabel(std::u16string_view text) {
    const size_t i = skipGaps(text, 0);
    if (i == text.size())
        return {};
    const char16_t c = text[i];
    if (c == u'第')
        return ordinalLabel(text, i);
    if (text.substr(i, 2) == u"附录")
        return appendixLabel(text, i);
    if (isDigitChar(c))
        return numberLabel(text, i);
    if (chineseNumeralValue(c) != 0)
        return numeralLabel(text, i);
    if (isLatinLetter(c)) {
        const HeadingLabel label = wordLabel(text, i);
        return label.kind != HeadingLabel::Kind::None ? label : romanLabel(text, i);
    }
    return {};
}

bool labelStartsAt(std::u16string_view text, size_t i) {
    const char16_t c = text[i];
    const char16_t before = i > 0 ? text[i - 1] : u' ';
    if (isDigitChar(c) && (isDigitChar(before) || before == u'.' || before == 0xFF0E))
        return false;
    if (isLatinLetter(c) && isLatinLetter(before))
        return false;
    if (!(c == u'第' || c == u'附' || isDigitChar(c) || isLatinLetter(c) ||
          chineseNumeralValue(c) != 0))
        return false;
    return readHeadingLabel(text.substr(i)).kind != HeadingLabel::Kind::None;
}

} // namespace EXTRACT_NS
