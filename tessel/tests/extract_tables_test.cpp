// Cue-word tables, text operations and number forms of the bibliographic extractor.
#include "extract/classify.h"
#include "extract/cuewords.h"
#include "extract/layoutaccess.h"
#include "extract/records.h"
#include "extract/textops.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

using namespace EXTRACT_NS;

namespace {

// Makes a text printable for failure messages. Each UTF-16 unit from 0x80 up becomes one question
// mark, so a Chinese case shows only its length and its ASCII characters: 第12卷 prints as ?12?.
std::string narrow(std::u16string_view text) {
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

// Gives the line one rectangle, so that the author tests can tell whether it was copied to an
// author or cleared from the line. Its coordinates are not compared anywhere here.
TextItem lineOf(std::u16string_view text) {
    TextItem line;
    line.text.assign(text);
    line.rects.push_back(ExtractRect{10, 200, 50, 62, 1, 7});
    return line;
}

// Takes the texts alone, so that one comparison checks the number of items, their order and their
// wording.
std::vector<std::u16string> textsOf(const std::vector<TextItem>& items) {
    std::vector<std::u16string> out;
    for (const TextItem& item : items)
        out.push_back(item.text.str());
    return out;
}

} // namespace

TEST(ExtractCueWords, HeadMatchersFindTheFirstEntryAtIndexZeroOrOne) {
    struct Case {
        int32_t (*match)(std::u16string_view);
        std::u16string text;
        // The length of the matched entry in UTF-16 units, not the offset where it ends; 0 means
        // no head was found. In " [摘要]本文研究了" the four units of [摘要] start at index 1 and the
        // result is 4, although the head ends at offset 5.
        int32_t expected;
    };
    const Case cases[] = {
        {matchAbstractHeadCh, u"摘要：本文研究了", 2},
        {matchAbstractHeadCh, u" [摘要]本文研究了", 4},    // entry 3, found at index 1
        {matchAbstractHeadCh, u"论文摘要：本文", 0},       // 摘要 first at index 2
        {matchAbstractHeadCh, u"\u3010摘要\u3011本文", 4}, // black lenticular brackets
        {matchAbstractHeadCh, u"摘\u3000要：", 3},         // ideographic space
        {matchAbstractHeadCh, u"中 文 摘 要", 7},
        {matchAbstractHeadCh, u"", 0},
        {matchAbstractHeadEn, u"Abstract: This paper", 8},
        {matchAbstractHeadEn, u"\uFF21\uFF42\uFF53\uFF54\uFF52\uFF41\uFF43\uFF54", 8},
        {matchAbstractHeadEn, u"\uFF21\uFF22\uFF33\uFF34\uFF32\uFF21\uFF23\uFF34", 0}, // capitals
        {matchKeyWordHeadEn, u"Keywords: data", 8}, // entry 9 before entry 19
        {matchKeyWordHeadEn, u"Key words: data", 9},
        {matchKeyWordHeadEn, u"Keyword: data", 7},
        {matchKeyWordHeadEn, u"\uFF2B\uFF45\uFF59\u3000\uFF57\uFF4F\uFF52\uFF44\uFF53 x", 9},
        {matchKeyWordHeadCh, u"关键词：数据挖掘", 3},
        {matchKeyWordHeadCh, u"关键词:数据挖掘", 4},
        {matchKeyWordHeadCh, u"［关键词］数据", 5},
        {matchKeyWordHeadCh, u"关 键 词 数据", 5},
        {matchKeyWordHeadCh, u"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.match(c.text), c.expected) << narrow(c.text);
}

// The position of an entry matters because the first one that matches decides the length returned:
// "Keywords: data" has to meet the 8-unit entry before the 7-unit one that "Keyword: data" falls
// back to. Moving entries can therefore change results without changing the set of words.
TEST(ExtractCueWords, TablesHoldTheirEntriesInSearchOrder) {
    // The character between the two ideographs is U+200A, which looks like an ordinary blank in an
    // editor but is a different entry.
    EXPECT_EQ(abstractHeadsCh[15], u"摘\u200A要");
    // The fifth letter is an ASCII o among full-width letters, and the comparison holds the entry
    // to exactly that mix.
    EXPECT_EQ(keyWordHeadsEn[15], u"\uFF2B\uFF45\uFF59\uFF57o\uFF52\uFF44\uFF53");
    EXPECT_EQ(authorLabels.front(), u"学生姓名");
    EXPECT_EQ(authorLabels.back(), u"申请人");
    EXPECT_EQ(blankChars.size(), 7u);
    // Every full-width Latin letter of the English tables lies in U+FF21..U+FF5A.
    for (const auto& table :
         {std::vector<std::u16string_view>(abstractHeadsEn.begin(), abstractHeadsEn.end()),
          std::vector<std::u16string_view>(keyWordHeadsEn.begin(), keyWordHeadsEn.end())})
        for (std::u16string_view entry : table)
            for (char16_t c : entry)
                EXPECT_TRUE(c < 0x80 || c == 0x3000 || (c >= 0xFF21 && c <= 0xFF5A)) << int(c);
}

TEST(ExtractText, SplitAuthorLineCutsAtSeparatorsOrBlanks) {
    struct Case {
        std::u16string line;
        std::vector<std::u16string> authors;
        std::u16string rest;
        // 1 when the line was cut or still holds text to be looked at, 2 when the whole line was
        // taken as one name. An empty rest alone does not mean 2: "张三," leaves nothing behind but
        // ends in 1, because a separator was met.
        int32_t state;
    };
    // A single character before a blank is joined to what follows, so 王 小明 gives 王小明. The piece
    // after the last cut stays in the line instead of becoming an author. A lone Latin word such
    // as Zhang yields no author and gets a blank appended, since a second part of the name may
    // still follow.
    const Case cases[] = {
        {u"张三，李四，王五", {u"张三", u"李四"}, u"王五", 1},
        {u"张三 李四 王五", {u"张三", u"李四"}, u"王五", 1},
        {u"王 小明 李四", {u"王小明"}, u"李四", 1},
        {u"John Smith, Mary Jones", {u"John Smith"}, u" Mary Jones", 1},
        {u"Zhang", {}, u"Zhang ", 1},
        {u"Zhang san, Li si", {u"Zhangsan"}, u" Li si", 1},
        {u"张三", {u"张三"}, u"", 2},
        {u"John Smith", {u"John Smith"}, u"", 2},
        {u"张三;李四", {u"张三"}, u"李四", 1},
        {u"张三,", {u"张三"}, u"", 1},
    };
    for (const Case& c : cases) {
        std::vector<TextItem> authors;
        TextItem line = lineOf(c.line);
        int32_t state = 0;
        // All three arguments are changed by the call: names are appended to the list, the line is
        // shortened to its rest and the state is set. Each case therefore starts from fresh ones.
        splitAuthorLine(authors, line, state);
        EXPECT_EQ(textsOf(authors), c.authors) << narrow(c.line);
        EXPECT_EQ(line.text.str(), c.rest) << narrow(c.line);
        EXPECT_EQ(state, c.state) << narrow(c.line);
        for (const TextItem& author : authors)
            ASSERT_EQ(author.rects.size(), 1u); // every author keeps the line's rectangles
        // The rectangles leave the line only when it was used up as one name. For "张三," the text
        // is empty and the rectangles are still there.
        EXPECT_EQ(line.rects.empty(), c.state == 2);
    }
}

TEST(ExtractText, ALatinNameThatFillsTheTextIsNotCutByItsBlank) {
    std::vector<TextItem> authors;
    // 1023 letters are as many as the text of a line holds, so the blank that a lone Latin word
    // otherwise receives has no room.
    TextItem line = lineOf(std::u16string(1023, u'a'));
    int32_t state = 0;
    splitAuthorLine(authors, line, state);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(line.text.size(), 1023u); // the blank does not fit; nothing ran past the text
    EXPECT_TRUE(authors.empty());
}

TEST(ExtractText, ChapterNumberHeads) {
    for (std::u16string head :
         {u"1 引言", u"12、结论", u"一、绪论", u"三 方法", u"2引言", u"\uFF13 结果"})
        EXPECT_TRUE(isChapterNumberHead(head)) << narrow(head);
    // These mark the limits of the rule: a number needs a title after it, so "1 " and "12" fail,
    // and a second level such as 1.1, a year, or a Latin letter directly after the digit does not
    // count.
    for (std::u16string other :
         {u"1.1 背景", u"2019年", u"123", u"1", u"12", u"引言", u"", u"1 ", u"1a 方法"})
        EXPECT_FALSE(isChapterNumberHead(other)) << narrow(other);
}

TEST(ExtractText, NextHeadingNumbers) {
    struct Case {
        std::u16string next, previous;
        // Changes how strict the comparison is. With 5 the number has to follow on directly, so 三
        // after 一 fails, while with 2 even 9 after 1 is accepted.
        int32_t count;
        bool expected;
    };
    const Case cases[] = {
        {u"二、方法", u"一、绪论", 5, true}, {u"三、结果", u"一、绪论", 5, false},
        {u"3 结果", u"2 方法", 5, true},     {u"12 讨论", u"11 结果", 5, true},
        {u"10 讨论", u"9 结果", 5, false},   {u"1.2 方法", u"1.1 背景", 5, false},
        {u"9 结果", u"1 引言", 2, true},     {u"", u"1 引言", 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isNextHeadingNumber(c.next, c.previous, c.count), c.expected)
            << narrow(c.next) << " after " << narrow(c.previous);
}

TEST(ExtractText, CharacterClasses) {
    EXPECT_EQ(chineseNumeralValue(u'一'), 1);
    EXPECT_EQ(chineseNumeralValue(u'十'), 10);
    // 0 stands for a character that is not read as a numeral, so callers cannot tell 百 from
    // ordinary text.
    EXPECT_EQ(chineseNumeralValue(u'百'), 0);
    EXPECT_TRUE(isDigitChar(0xFF10));
    EXPECT_FALSE(isDigitChar(u'a'));
    // U+FF5A is the full-width z, the last letter of its block; the next code, U+FF5B, is a brace.
    EXPECT_TRUE(isLatinLetter(0xFF5A));
    EXPECT_FALSE(isLatinLetter(0xFF5B));
    for (char16_t c : std::u16string(u"aZ9:./-\uFF1A\uFF0D\uFF0E\uFF0F\uFF19"))
        EXPECT_TRUE(isCodeChar(c)) << int(c);
    for (char16_t c : std::u16string(u" ,_?中"))
        EXPECT_FALSE(isCodeChar(c)) << int(c);
}

TEST(ExtractText, LineJoinsAndLetterSpacing) {
    // The blank column tells whether a blank has to be put between two lines when they are joined.
    // An ideograph or full-width mark on one side of the break is enough to leave it out, as are a
    // hyphen, a slash or a blank at the end, a dash at the start, or an empty side.
    const struct {
        std::u16string before;
        std::u16string after;
        bool blank;
    } joins[] = {
        {u"Sparse Retrieval:", u"with Codes", true},
        {u"A Software Package", u"for Things", true},
        {u"copy and sell,", u"or give away.", true},
        {u"in Proc. Conf. (2019).", u"[Online]", true},
        {u"Self-", u"Supervised", false},
        {u"https://example.org/", u"path/to", false},
        {u"Data Mining", u"—a View", false},
        {u"数据挖掘：", u"方法与应用", false},
        {u"学报，2019(5)：12-18．", u"补充", false},
        {u"基于", u"Transformer的方法", false},
        {u"Transformer", u"模型", false},
        {u"ends in a blank ", u"word", false},
        {u"", u"word", false},
        {u"word", u"", false},
    };
    for (const auto& c : joins)
        EXPECT_EQ(blankAtLineJoin(c.before, c.after), c.blank)
            << narrow(c.before) << "|" << narrow(c.after);

    // One character gives no evidence of spacing, so "A" is not spaced, while two ideographs with
    // a blank between them are enough. The single-letter word in "Retrieval: A Study" must not tip
    // the result.
    const struct {
        std::u16string text;
        bool spaced;
    } spacing[] = {
        {u"T H E", true},
        {u"T H E  E N D", true},
        {u"摘 要", true},
        {u"This is a specimen", false},
        {u"Retrieval: A Study", false},
        {u"A", false},
        {u"", false},
    };
    for (const auto& c : spacing)
        EXPECT_EQ(isLetterSpaced(c.text), c.spaced) << narrow(c.text);
}

TEST(ExtractText, MultiByteToWideReadsUtf8WhateverTheLocale) {
    const char* before = std::setlocale(LC_ALL, nullptr);
    // The name is copied because a later setlocale call may overwrite the string that the pointer
    // refers to.
    const std::string saved = before ? before : "C";
    EXPECT_EQ(multiByteToWide("/tmp/论文 资料/a.xml"), u"/tmp/论文 资料/a.xml");
    EXPECT_EQ(multiByteToWide(""), u"");
    EXPECT_EQ(saved, std::setlocale(LC_ALL, nullptr)); // the process locale is left alone
}

TEST(ExtractClassify, VolumeIssueTexts) {
    for (std::u16string yes : {u"第12卷", u"2019年第3期", u"Journal of Data Vol. 5", u"2019, 40(3)",
                               u"40\uFF08 3 \uFF09", u"计算机学报 No. 4", u"第\uFF11\uFF12卷"})
        EXPECT_TRUE(isVolumeIssueText(yes)) << narrow(yes);
    // A cue word alone is not enough. "Vol. 5" and 3期 fail although they hold a number, while the
    // same cues pass with a journal name or a year before them, and a bracketed number needs
    // digits ahead of it.
    for (std::u16string no :
         {u"3期", u"本期", u"Vol. 5", u"第12卷 本期", u"(3)", u"", u"4(", u"卷首语", u"期刊"})
        EXPECT_FALSE(isVolumeIssueText(no)) << narrow(no);
}

TEST(ExtractNumbers, FloatToTextUsesSixSignificantDigits) {
    // Trailing zeros are dropped, and the exponent form starts below 0.0001 and where the whole
    // part needs more than six digits: 1234567 becomes 1.23457e+06.
    const std::pair<float, std::u16string> cases[] = {
        {595.2756f, u"595.276"}, {841.8898f, u"841.89"}, {1234567.0f, u"1.23457e+06"},
        {56.69999f, u"56.7"},    {0.0f, u"0"},           {612.0f, u"612"},
        {0.0001f, u"0.0001"},    {0.00001f, u"1e-05"},   {-3.5f, u"-3.5"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(floatToText(value), text) << value;
}

TEST(ExtractNumbers, MalformedNumbersReadAsZero) {
    // Reading stops at the first character that does not fit, so "12px" gives 12. A value beyond
    // 32 bits gives 0 and is not clamped to the largest integer.
    const std::pair<std::string, int32_t> ints[] = {
        {"12", 12}, {" 7", 7}, {"+3", 3},  {"-4", -4},         {"12px", 12},
        {"", 0},    {"x1", 0}, {"+-1", 0}, {"99999999999", 0}, {"3.9", 3},
    };
    for (const auto& [text, value] : ints)
        EXPECT_EQ(intFromText(text), value) << text;
    // Values that are not finite, or too large for a float such as 1e99, come back as 0, so they
    // cannot spread into later arithmetic. The comma is no decimal sign: "3,5" stops at 3.
    const std::pair<std::string, float> floats[] = {
        {"12.500", 12.5f}, {"-0.25", -0.25f}, {"1e3", 1000.0f}, {"abc", 0.0f}, {"", 0.0f},
        {"nan", 0.0f},     {"inf", 0.0f},     {"1e99", 0.0f},   {"3,5", 3.0f},
    };
    for (const auto& [text, value] : floats)
        EXPECT_EQ(floatFromText(text), value) << text;
}

TEST(ExtractRecords, TextsAreCopiedOnlyWhenTheyFit) {
    // Holds 127 units, one fewer than its name says. A text that does not fit is refused whole,
    // not shortened, and the old content stays, which is why the x's are still there after the
    // failed assign and append.
    Text128 t;
    EXPECT_TRUE(t.assign(std::u16string(127, u'x')));
    EXPECT_FALSE(t.assign(std::u16string(128, u'y')));
    EXPECT_EQ(t.str(), std::u16string(127, u'x'));
    EXPECT_FALSE(t.append(u"z"));
    EXPECT_EQ(t.size(), 127u);
    Text10240 abstract;
    EXPECT_TRUE(abstract.assign(std::u16string(10239, u'a')));
    EXPECT_FALSE(abstract.append(u"b"));
}
