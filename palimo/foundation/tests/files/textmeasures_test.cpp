/*
 * Checks text helpers that count, fold, shorten and estimate, with inputs chosen at the edges of
 * their character ranges and byte limits. Expected numbers follow from the UTF-8 length or the
 * weight of the characters.
 */
#include "foundation/files/textmeasures.h"

#include <gtest/gtest.h>

TEST(TextMeasures, CountsChineseAndAsciiLetters) {
    EXPECT_EQ(countChineseChars(QString("中文abc")), 2);
    // 0x9FA5 is the last code counted and 0x9FA6 lies just past it, so two of the three count.
    EXPECT_EQ(countChineseChars(QString(QChar(0x9FA6)) + QChar(0x9FA5) + QChar(0x4E00)), 2);
    // Accented letters don't count: 3 in "Café", 4 in "naïve" and 1 for "Z" make 8.
    EXPECT_EQ(countEnglishLetters(QString("Café naïve Z")), 8);
    EXPECT_EQ(countEnglishLetters(QString()), 0);
}

TEST(TextMeasures, HalfWidthFolding) {
    struct Case {
        char16_t in;
        char16_t out;
    };
    const Case cases[] = {{0xFF10, u'0'}, {0xFF01, u'!'}, {0xFF21, u'A'}, {0xFF5E, u'~'},
                          {0xFFE5, 0x0105}, {0x3000, 0x3000}, {u'a', u'a'}, {0xFF00, 0xFF00}};
    for (const Case& c : cases) {
        char16_t unit = c.in;
        toHalfWidthChars(&unit, 1);
        EXPECT_EQ(unit, c.out) << std::hex << unsigned(c.in);
    }
    toHalfWidthChars(nullptr, 3); // no buffer, nothing done
}

TEST(TextMeasures, TruncatesUtf8AtCharacterBoundaries) {
    const QString tenIdeographs = QString("一二三四五六七八九十");
    struct Case {
        QString text;
        int maxBytes;
        bool reserve;
        QString expected;
    };
    // An ideograph takes 3 bytes. With a limit of 10, three fit (9 bytes); reserving 3 for the
    // dots leaves 7, so two fit. In the emoji case 1 + 4 bytes exceed 4, so the cut falls after
    // "a".
    const Case cases[] = {
        {tenIdeographs, 10, false, "一二三..."},
        {tenIdeographs, 10, true, "一二..."},
        {tenIdeographs, 30, true, tenIdeographs},
        {tenIdeographs, 2, true, "..."},
        {"abcdef", 4, false, "abcd..."},
        {QString("a") + QString::fromUtf8("\xF0\x9F\x98\x80") + "b", 4, false, "a..."},
        {"abc", -5, true, "..."},
    };
    for (const Case& c : cases) {
        const QString result = truncateUtf8Text(c.text, c.maxBytes, c.reserve);
        EXPECT_EQ(result, c.expected) << c.text.toStdString() << " " << c.maxBytes;
        // Below 3 bytes the dots alone exceed the limit, and without the reserve they come on top
        // of it.
        if (c.reserve && c.maxBytes >= 3)
            EXPECT_LE(result.toUtf8().size(), c.maxBytes);
    }
}

TEST(TextMeasures, EstimatesTokens) {
    EXPECT_EQ(estimateTokenCount(QString()), 0);
    EXPECT_EQ(estimateTokenCount("abcd"), 1);
    // Ten ideographs weigh 1.0 each, and the factor 1.1 turns 10 into 11.
    EXPECT_EQ(estimateTokenCount(QString("一二三四五六七八九十")), 11);
    // 4 letters (1.0) + 2 blanks (0.4) + 1 comma (0.3) + 1 kana (1.0) = 2.7 -> 3 -> 3.3 -> 3
    EXPECT_EQ(estimateTokenCount(QString("ab, cdあ")), 3);
}
