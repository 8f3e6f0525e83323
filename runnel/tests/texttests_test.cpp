// The Chinese test and the online-first test on crafted text-line XML. Through the program they
// are reached only by documents of over 2000 pages (Chinese test) or with pictures (stamp test).
#include "texttests.h"

#include "markup.h"
#include "textlinexml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::TextLineXml;

namespace {

// One page per entry, each holding one line of the given text.
CMarkup pages(const std::vector<std::string>& texts, int firstPage = 1) {
    TextLineXml x;
    for (size_t i = 0; i < texts.size(); ++i)
        x.page(firstPage + int(i)).text(texts[i], {72, 100, 400, 112});
    return x.document();
}

TEST(RunnelTextTests, ChineseTestCountsTheFirstPagesButNotTheLast) {
    struct Case {
        const char* what;
        std::vector<std::string> texts;
        int pageCount;
        int want;
    };
    const std::string chinese = "中文文本的研究";
    const Case cases[] = {
        {"one Chinese page is counted", {chinese}, 1, 1},
        {"the last page of two is not", {"abc", chinese}, 2, 0},
        {"ideographs against twice as many letters", {"中文ab"}, 1, 1},
        {"2 x CJK equal to Latin is not Chinese", {"中文abcd"}, 1, 0},
        {"digits and punctuation do not count", {"12345，。"}, 1, 0},
        {"pages above 10 are not read",
         {"a", "a", "a", "a", "a", "a", "a", "a", "a", "a", chinese + chinese},
         30,
         0},
    };
    for (const Case& c : cases) {
        CMarkup doc = pages(c.texts);
        EXPECT_EQ(runnel::isChineseText(doc, c.pageCount), c.want) << c.what;
    }
    CMarkup empty;
    EXPECT_EQ(runnel::isChineseText(empty, 1), -1);
}

TEST(RunnelTextTests, OnlineFirstStampOnPageOneOnly) {
    CMarkup stamped = pages({"本文网络首发于2020年", "正文"});
    CMarkup later = pages({"正文", "网络首发"});
    CMarkup partial = pages({"网络首 发"});
    CMarkup empty;
    EXPECT_EQ(runnel::hasOnlineFirstMark(stamped), 1);
    EXPECT_EQ(runnel::hasOnlineFirstMark(later), 0);
    EXPECT_EQ(runnel::hasOnlineFirstMark(partial), 0);
    EXPECT_EQ(runnel::hasOnlineFirstMark(empty), -1);
    // pageNum is read with its fraction and truncated.
    CMarkup fraction("<Pages><Page pageNum=\"1.7\"><text text=\"网络首发\"/></Page></Pages>");
    EXPECT_EQ(runnel::hasOnlineFirstMark(fraction), 1);
}

} // namespace
