#include "api/selectparagraph.h"
#include "debuglog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace selectparagraph;

extern "C" char16_t* makeSelectParagrah(const char16_t* text, const int* lineRects, int lineCount);
extern "C" void makeSelectParagrahRelease(char16_t* text);

namespace {

// Two full-width body lines one line apart (units: 1000 = normal font height).
const int kBody[] = {1000, 10000, 60000, 11000, 1000, 11500, 60000, 12500};

std::u16string join(const std::u16string& text, const std::vector<int>& rects, Build build) {
    return makeParagraphs(text.c_str(), rects.data(), int(rects.size() / 4), build);
}

} // namespace

TEST(SelectParagraph, SplitTextKeepsInnerEmptyPieces) {
    const struct {
        std::u16string text;
        std::vector<std::u16string> pieces;
    } cases[] = {{u"a\r\nb\r\n", {u"a", u"b"}},
                 {u"a\r\n\r\nb", {u"a", u"", u"b"}},
                 {u"", {}},
                 {u"single", {u"single"}}};
    for (const auto& c : cases)
        EXPECT_EQ(SplitText(c.text, u"\r\n"), c.pieces);
}

TEST(SelectParagraph, JoinsAndBreaksByTheRules) {
    const std::vector<int> body(std::begin(kBody), std::end(kBody));
    for (Build b : {Build::Library, Build::PageView}) {
        // Continuing body lines join with one blank; a hyphen at the end is dropped.
        EXPECT_EQ(join(u"first line\r\nsecond line", body, b), u"first line second line");
        EXPECT_EQ(join(u"hyphen-\r\nated", body, b), u"hyphen ated");
        // On one visual line: joined whatever the text.
        EXPECT_EQ(join(u"left\r\nright", {1000, 10000, 20000, 11000, 20500, 10000, 40000, 11000}, b),
                  u"left right");
        // An indent of more than 1800 starts a paragraph.
        EXPECT_EQ(join(u"end of one\r\nNew one", {1000, 10000, 60000, 11000, 3000, 11500, 60000,
                                                  12500}, b),
                  u"end of one\r\nNew one");
        // A full stop and a much shorter line: the paragraph ends.
        EXPECT_EQ(join(u"\u53E5\u3002\r\nnext", {1000, 10000, 60000, 11000, 1000, 11500, 20000,
                                                 12500}, b),
                  u"\u53E5\u3002\r\nnext");
        // Extra pieces beyond the rectangles are appended unjoined.
        EXPECT_EQ(join(u"a\r\nb\r\nc", body, b).substr(join(u"a\r\nb", body, b).size()), u"c");
    }
}

TEST(SelectParagraph, PageViewBuildDifferences) {
    const std::vector<int> body(std::begin(kBody), std::end(kBody));
    // No blank between two Chinese characters in the page view's build only.
    EXPECT_EQ(join(u"\u4E2D\u6587\r\n\u6587\u5B57", body, Build::PageView),
              u"\u4E2D\u6587\u6587\u5B57");
    EXPECT_EQ(join(u"\u4E2D\u6587\r\n\u6587\u5B57", body, Build::Library),
              u"\u4E2D\u6587 \u6587\u5B57");
}

TEST(SelectParagraph, ExportsHandleEdgeInput) {
    const int rects[] = {0, 0, 10, 10};
    char16_t* none = makeSelectParagrah(nullptr, rects, 1);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(std::u16string(none), u"");
    makeSelectParagrahRelease(none);
    char16_t* empty = makeSelectParagrah(u"", kBody, 2); // nothing to join
    EXPECT_EQ(std::u16string(empty), u"");
    makeSelectParagrahRelease(empty);
    char16_t* one = makeSelectParagrah(u"one\r\nline", rects, 1);
    EXPECT_EQ(std::u16string(one), u"one\r\nline");
    makeSelectParagrahRelease(one);
    makeSelectParagrahRelease(nullptr);
}

// The exported joiner's reasoning goes to tessel's log at debug level, never to standard output.
TEST(SelectParagraph, ExportTracesItsReasoningInTheLogOnly) {
    testlog::DebugLog log;
    testing::internal::CaptureStdout();
    char16_t* joined = makeSelectParagrah(u"first line\r\nsecond line", kBody, 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(std::u16string(joined), u"first line second line");
    makeSelectParagrahRelease(joined);
    const std::string text = log.text();
    EXPECT_NE(text.find("[makeSelectParagrah]"), std::string::npos) << text;
    EXPECT_NE(text.find(" - first line\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" - ret:1\r\n"), std::string::npos) << text;
}
