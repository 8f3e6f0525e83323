// Text helpers of the front-matter workers. This file also runs against harrow's build of the
// extractor, where the family-name table and the keyword tests differ.
#include "extract/frontwords.h"
#include "model/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace EXTRACT_NS;

namespace {

std::string u8(std::u16string_view text) {
    return Utf16ToUtf8(std::u16string(text));
}

std::vector<std::string> split(const std::string& text, int language = 1) {
    TextItem block;
    block.rects.push_back(ExtractRect{72, 520, 100, 112, 1, 4});
    std::vector<TextItem> keywords;
#if EXTRACT_FOR_HARROW
    (void)language;
    splitKeywords(keywords, Utf8ToUtf16(text), block);
#else
    splitKeywords(keywords, Utf8ToUtf16(text), block, language);
#endif
    std::vector<std::string> out;
    for (const TextItem& k : keywords) {
        EXPECT_EQ(k.rects.size(), 1u); // every entry carries the block's rectangles
        out.push_back(u8(k.text.view()));
    }
    return out;
}

bool keywordsEnd(const std::string& line, int language) {
#if EXTRACT_FOR_HARROW
    (void)language;
    return isKeywordsEnd(Utf8ToUtf16(line));
#else
    return isKeywordsEnd(Utf8ToUtf16(line), language);
#endif
}

} // namespace

TEST(ExtractFrontWords, StripCueHead) {
    struct Case {
        const char* text;
        int n;
        const char* expected;
    } cases[] = {
        {"摘要：本文研究", 2, "本文研究"},
        {"  关键词: 数据", 3, "数据"},
        {"[摘要]本文", 4, "本文"},
        {"【关键词】数据挖掘", 5, "数据挖掘"},
        {"摘要", 5, ""},                      // shorter than the head
        {"摘要 1】本文", 2, "本文"},          // a closing bracket within five characters
        {"摘要 【注】本文", 2, "【注】本文"}, // an opening bracket first changes nothing
        {"摘要：】本文", 2, "】本文"},        // a closing bracket at index 0 stays
    };
    for (const Case& c : cases) {
        std::u16string text = Utf8ToUtf16(c.text);
        stripCueHead(text, c.n);
        EXPECT_EQ(u8(text), c.expected) << c.text;
    }
}

TEST(ExtractFrontWords, RemoveSpacesBetweenIdeographs) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"数 据 挖 掘  ", "数据挖掘"},
        {"机器 learning 学习", "机器 learning 学习"},
        {" ", " "}, // one character stays
        {"a b", "a b"},
    };
    for (const Case& c : cases) {
        std::u16string text = Utf8ToUtf16(c.text);
        removeSpacesBetweenIdeographs(text);
        EXPECT_EQ(u8(text), c.expected) << c.text;
    }
}

TEST(ExtractFrontWords, SplitKeywords) {
    using V = std::vector<std::string>;
    EXPECT_EQ(split("数据挖掘；机器学习；推荐系统；"), (V{"数据挖掘", "机器学习", "推荐系统"}));
    EXPECT_EQ(split("数据挖掘; 机 器学习;推荐系统 ;  "), (V{"数据挖掘", "机器学习", "推荐系统"}));
    EXPECT_EQ(split("数据挖掘，机器学习，"), (V{"数据挖掘", "机器学习", ""}));
    EXPECT_EQ(split("数据、挖掘"), (V{"数据", "挖掘"}));
    EXPECT_EQ(split("数据挖掘；机器学习中图分类号：TP391"), (V{"数据挖掘", "机器学习"}));
    EXPECT_EQ(split("数据挖掘  机器学习 推荐系统 "), (V{"数据挖掘", "机器学习", "推荐系统"}));
    EXPECT_EQ(split("数据挖掘"), (V{"数据挖掘"}));
    // A comma at the start prevents the blank split.
    EXPECT_EQ(split("，数据 挖掘"), (V{"，数据挖掘"}));
    // An overlong keyword is kept as an empty entry.
    EXPECT_EQ(split(std::string(1024, 'a') + ";b"), (V{"", "b"}));
#if !EXTRACT_FOR_HARROW
    // English keywords are not split at blanks.
    EXPECT_EQ(split("data mining", 2), (V{"data mining"}));
#endif
}

TEST(ExtractFrontWords, KeywordsEnd) {
    struct Case {
        const char* line;
        int language;
        bool expected;
    } cases[] = {
        {"[中图分类号]TP391", 1, true},
        {"■基金项目", 1, true},
        {"作者简介：张三", 1, true},
        {"DOI:10.1000/1", 1, true},
        {"　收稿日期", 1, true}, // U+3000 first
        {"Abstract: we study", 1, true},
        {"TP391 文献标识码", 1, false},
        {"TP391", 1, true},
        {"数据挖掘；机器学习", 1, false},
        {"mining; learning", 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keywordsEnd(c.line, c.language), c.expected) << c.line;
    // Only the tessel build asks for a language: English keywords end at an ideograph and go on
    // over capitals.
    EXPECT_EQ(keywordsEnd("数据挖掘", 2), !kForHarrow);
    EXPECT_EQ(keywordsEnd("Data Mining", 2), kForHarrow);
}

TEST(ExtractFrontWords, FamilyNames) {
    EXPECT_EQ(familyNames.size(), kForHarrow ? 447u : 446u);
    EXPECT_TRUE(isFamilyName(u"张三"));
    EXPECT_TRUE(isFamilyName(u"亚"));
    EXPECT_FALSE(isFamilyName(u"的"));
    EXPECT_FALSE(isFamilyName(u""));
    EXPECT_EQ(isFamilyName(u"期刊"), kForHarrow);
}

TEST(ExtractFrontWords, NameAfterCue) {
    struct Case {
        const char* line;
        int cueLength;
        const char* expected;
    } cases[] = {
        {"作者姓名 王 小 明 年", 4, "王 小"},
        {"作者姓名：王小明 指导教师", 4, "王小明"},
        {"作者姓名：Wang 王小明 ", 4, "王小明"},
        {"作者姓名：王小明", 4, ""}, // a word still open at the end is not taken
        {"作者", 4, ""},
    };
    for (const Case& c : cases) {
        Text1024 name;
        name.assign(u"old");
        EXPECT_EQ(nameAfterCue(Utf8ToUtf16(c.line), name, c.cueLength), 0);
        EXPECT_EQ(u8(name.view()), c.expected) << c.line;
    }
}

TEST(ExtractFrontWords, RepairLatinWordSpaces) {
    std::vector<LayoutWord> words(3);
    words[0].text = u"Deep";
    words[1].text = u"Learning";
    words[2].text = u"a";
    std::u16string text = u"DeepLearning a";
    repairLatinWordSpaces(words, text);
    EXPECT_EQ(text, u"Deep Learning a");
    std::u16string early = u"abLearning";
    repairLatinWordSpaces(words, early); // found before index 3
    EXPECT_EQ(early, u"abLearning");

    // Each word is looked for after the one before: "in" is not the end of "Learning".
    std::vector<LayoutWord> line(4);
    line[0].text = u"Deep";
    line[1].text = u"Learning";
    line[2].text = u"in";
    line[3].text = u"Medicine";
    std::u16string spaced = u"Deep Learning in Medicine";
    repairLatinWordSpaces(line, spaced);
    EXPECT_EQ(spaced, u"Deep Learning in Medicine");
    std::u16string glued = u"DeepLearning inMedicine";
    repairLatinWordSpaces(line, glued);
    EXPECT_EQ(glued, u"Deep Learning in Medicine");
}
