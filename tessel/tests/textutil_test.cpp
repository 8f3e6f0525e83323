// Text and number utilities: formats, conversions and the full-width quirks.
#include "model/codepage.h"
#include "model/textutil.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The third decimal is rounded, not cut, and large values never switch to an exponent. A negative
// value that rounds to zero keeps its sign, so -0.0004 gives "-0.000".
TEST(TextUtil, DoubleToWStringUsesThreeFixedDecimals) {
    const struct {
        double value;
        const char16_t* text;
    } cases[] = {
        {12.5, u"12.500"},         {0.0, u"0.000"},     {-0.25, u"-0.250"},
        {123456.0, u"123456.000"}, {-0.0004, u"-0.000"}, {2.0005, u"2.001"},
        {1e20, u"100000000000000000000.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DoubleToWString(c.value), c.text) << c.value;
}

// Leading blanks are skipped, the ideographic space included, and reading stops at the first
// character that cannot continue the number. Text with no number at its start gives 0, which
// callers cannot tell from a real zero.
TEST(TextUtil, WStringToDoubleReadsTheLongestNumberPrefix) {
    const struct {
        const char16_t* text;
        double value;
    } cases[] = {
        {u"2.500", 2.5}, {u"  -3.25abc", -3.25}, {u"\u3000+7", 7.0}, {u"abc", 0.0},
        {u"", 0.0},      {u"1e3", 1000.0},       {u"--1", 0.0},      {u"1e-999", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(WStringToDouble(c.text), c.value);
    // Overflow gives infinity, whereas the underflowing 1e-999 above gives 0.
    EXPECT_TRUE(std::isinf(WStringToDouble(u"1e999")));
}

// The third argument is an exclusive tolerance on the absolute difference: 1 and 3 differ by
// exactly 2 and fail, 1 and 2.999 differ by 1.999 and pass, in either order. NaN matches nothing,
// however wide the tolerance.
TEST(TextUtil, MireloDoubleCompareIsStrict) {
    EXPECT_FALSE(Mirelo_DoubleCompare(1.0, 3.0, 2.0));
    EXPECT_TRUE(Mirelo_DoubleCompare(1.0, 2.999, 2.0));
    EXPECT_TRUE(Mirelo_DoubleCompare(3.0, 1.001, 2.0));
    EXPECT_FALSE(Mirelo_DoubleCompare(std::nan(""), 1.0, 100.0));
    EXPECT_EQ(BoolToWString(true), u"true");
    EXPECT_EQ(BoolToWString(false), u"false");
    EXPECT_DOUBLE_EQ(ToLayoutUnits(1234), 12.34);
}

// Folding follows the GBK bytes, not the look of the character. In row A3 the second byte less
// 0x80 is the ASCII code, so the full-width yen sign, A3 A4, becomes 0x24, a dollar sign. The
// ideographic space lies outside that row but still becomes a plain space.
TEST(TextUtil, FullWidthFoldsLikeCodePage936Rows) {
    const struct {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"Ａ１\u3000（ｘ）", u"A1 (x)"},
        {u"中文ＡＢＣ", u"中文ABC"},
        {u"＄～", u"＄～"},     // code page 936 keeps these two outside the full-width row
        {u"￥￣", u"$~"},       // ...and puts these two in it
        {u"！ｚ｝", u"!z}"},
        {u"€（", u"€("},
        {u"\U0001F600Ａ", u"\U0001F600A"}, // outside GBK: kept, not lost
    };
    for (const auto& c : cases)
        EXPECT_EQ(FullWidthToHalfWidth(c.in), c.out);
}

TEST(TextUtil, GbkConversionsRoundTripWithoutTouchingTheLocale) {
    const char* before = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string that the pointer
    // refers to.
    const std::string saved = before ? before : "";
    const std::string gbk = "\xd6\xd0\xce\xc4 Times"; // 中文 Times
    EXPECT_EQ(StringToWString(gbk), u"中文 Times");
    EXPECT_EQ(WStringToString(u"中文 Times"), gbk);
    EXPECT_EQ(WStringToString(u"￥"), "\xa3\xa4");
    // The explicit length of 5 puts the NUL and the "cd" after it into the string; built from the
    // bare literal, it would already end at "ab".
    EXPECT_EQ(StringToWString(std::string("ab\0cd", 5)), u"ab"); // up to the first NUL
    // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
    // one.
    EXPECT_EQ(StringToWString("a\xff" "b"), u"a\uFFFDb");       // not GBK
    EXPECT_EQ(StringToWString("a\xd6"), u"a\uFFFD");             // cut lead byte
    // A character outside GBK becomes a single "?", even when it takes two UTF-16 units, while é
    // has a GBK code and survives.
    EXPECT_EQ(WStringToString(u"a\U0001F600b\u00e9"), "a?b\xa8\xa6");
    // Text that is all ASCII, at the edge of ASCII and just past it, converts as GBK has it.
    EXPECT_EQ(StringToWString("/tmp/a b\x7f.pdf"), u"/tmp/a b\x7f.pdf");
    EXPECT_EQ(WStringToString(u"/tmp/a b\x7f.pdf"), "/tmp/a b\x7f.pdf");
    EXPECT_EQ(StringToWString("\x80"), u"\u20ac"); // code page 936's euro sign
    EXPECT_EQ(WStringToString(u"x\u20ac"), "x\x80");
    EXPECT_EQ(WStringToString(std::u16string(u"ab\0\u4e2d", 4)), "ab"); // up to the first NUL
    EXPECT_EQ(StringToWString(""), u"");
    EXPECT_EQ(WStringToString(u""), "");
    EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), saved);
}

// In the UTF-16 input each half of a pair stands alone, so each becomes U+FFFD, EF BF BD in UTF-8,
// and the letters around them stay.
TEST(TextUtil, Utf8BoundaryNeverCarriesLoneSurrogates) {
    EXPECT_EQ(Utf16ToUtf8(u"a中\U0001F600"), "a\xe4\xb8\xad\xf0\x9f\x98\x80");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'x', 0xD83D, u'y', 0xDE00}),
              "x\xef\xbf\xbdy\xef\xbf\xbd");
    EXPECT_EQ(Utf8ToUtf16("a\xe4\xb8\xad\xf0\x9f\x98\x80"), u"a中\U0001F600");
    // Malformed input costs one U+FFFD per byte: two for the overlong form, three for the encoded
    // surrogate and two for the cut sequence. The valid "|" separators show that decoding resumes
    // right after the bad bytes.
    EXPECT_EQ(Utf8ToUtf16("\xc0\xaf|\xed\xa0\x80|\xe4\xb8"), u"\uFFFD\uFFFD|\uFFFD\uFFFD\uFFFD|\uFFFD\uFFFD");
}

TEST(TextUtil, BlankTests) {
    for (char16_t c : {u' ', u'\t', u'\n', u'\r', u'\v', u'\f', u'\u00a0', u'\u3000', u'\u2003'})
        EXPECT_TRUE(IsBlankChar(c)) << int(c);
    // NUL and the zero-width space do not count as blank.
    for (char16_t c : {u'a', u'中', u'\0', u'\u200b', u'_'})
        EXPECT_FALSE(IsBlankChar(c)) << int(c);
    // Empty text counts as blank too.
    EXPECT_TRUE(IsBlankText(u""));
    EXPECT_TRUE(IsBlankText(u"   "));
    EXPECT_TRUE(IsBlankText(u" \u3000\t"));
    EXPECT_FALSE(IsBlankText(u" a "));
    EXPECT_EQ(TrimLeftBlank(u"\u3000 abc "), u"abc ");
    EXPECT_EQ(TrimLeftBlank(u"   "), u"");
    EXPECT_EQ(TrimLeftBlank(u""), u"");
    EXPECT_EQ(RemoveBlanks(u" a\u3000b\tc "), u"abc");
    EXPECT_EQ(RemoveChar(u"a-b-c", u'-'), u"abc");
}

// Only ASCII letters change case; ä and Ä pass through as they are.
TEST(TextUtil, CaseFoldingAndComparisons) {
    EXPECT_EQ(ToUpperAscii(u"Table ä1"), u"TABLE ä1");
    EXPECT_EQ(ToLowerAscii(u"TABLE Ä1"), u"table Ä1");
    EXPECT_TRUE(WStringEqualNoCase(u"", u"", false));
    EXPECT_TRUE(WStringEqualNoCase(u"Table", u"TABLE", false));
    // The last argument folds full-width letters before the comparison, so this pair matches only
    // when it is true.
    EXPECT_TRUE(WStringEqualNoCase(u"ＴＡＢ", u"tab", true));
    EXPECT_FALSE(WStringEqualNoCase(u"ＴＡＢ", u"tab", false));
    EXPECT_FALSE(WStringEqualNoCase(u"Tab", u"Tabs", true));
    EXPECT_FALSE(WStringEqualNoCase(u"Tab", u"Tap", false));
}

// The accepted range starts at U+4E00 and ends with U+9520 included; U+3400 and U+9521 fall
// outside. One character in range is enough.
TEST(TextUtil, ChineseAndBoldTests) {
    EXPECT_TRUE(ContainsChinese(u"ab\u4e00"));
    EXPECT_TRUE(ContainsChinese(u"\u9520"));
    EXPECT_FALSE(ContainsChinese(u"ab\u9521"));
    EXPECT_FALSE(ContainsChinese(u"\u3400 abc"));
    EXPECT_FALSE(ContainsChinese(u""));
    EXPECT_TRUE(IsBoldFont(u"ABCDEF+Times-Bold"));
    EXPECT_TRUE(IsBoldFont(u"ArialBOLD"));
    EXPECT_TRUE(IsBoldFont(u"黑体"));
    // "Bold" is found in any letter case, but this font name matches only as written here.
    EXPECT_TRUE(IsBoldFont(u"HelveticaNeueLTStd-HvCn"));
    EXPECT_FALSE(IsBoldFont(u"helveticaneueltstd-hvcn"));
    EXPECT_FALSE(IsBoldFont(u"Times-Roman"));
}

} // namespace
