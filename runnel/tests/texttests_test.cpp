// The Chinese test and the online-first test on crafted text-line XML. Through the program they
// are reached only by documents of over 2000 pages (Chinese test) or with pictures (stamp test).
#include "texttests.h"

#include "markup.h"
#include "runnelrun.h"
#include "textlinexml.h"

#include <gtest/gtest.h>

#include <fstream>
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
    // Each case through the loaded document and through the file read a page at a time.
    struct Case {
        const char* what;
        CMarkup doc;
        int want;
    };
    Case cases[] = {
        {"stamp on page 1", pages({"本文网络首发于2020年", "正文"}), 1},
        {"stamp on page 2 only", pages({"正文", "网络首发"}), 0},
        {"stamp broken by a blank", pages({"网络首 发"}), 0},
        {"no Pages", CMarkup(), -1},
        // pageNum is read with its fraction and truncated.
        {"pageNum 1.7", CMarkup("<Pages><Page pageNum=\"1.7\"><text text=\"网络首发\"/></Page></Pages>"),
         1},
    };
    runneltest::Folder dir;
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(runnel::hasOnlineFirstMark(c.doc), c.want);
        const std::string file = dir.path(c.what).toStdString();
        ASSERT_TRUE(c.doc.Save(file));
        EXPECT_EQ(runnel::hasOnlineFirstMarkFile(file), c.want);
    }
    // A file that is missing, or malformed after a stamped page 1, reads as no file.
    const std::string broken = dir.path("broken").toStdString();
    std::ofstream(broken) << "<Pages>\n<Page pageNum=\"1\"><text text=\"网络首发\"/></Page>\n<Page";
    EXPECT_EQ(runnel::hasOnlineFirstMarkFile(broken), -1);
    EXPECT_EQ(runnel::hasOnlineFirstMarkFile(dir.path("missing").toStdString()), -1);
}

} // namespace
