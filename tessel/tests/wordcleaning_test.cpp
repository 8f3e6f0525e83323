// Repeated words on a page: the copy a fake-bold font draws is dropped, the first stays.
#include "layout/wordcleaning.h"
#include "model/pdfword.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

struct W {
    double x1, y1, x2, y2;
    std::u16string text;
};

// The texts and left edges of the words RemoveDupWords keeps, in order.
std::vector<std::pair<std::u16string, double>> kept(const std::vector<W>& input) {
    std::vector<CPDFWord*> words;
    int id = 0;
    for (const W& w : input)
        words.push_back(new CPDFWord(id++, w.x1, w.y1, w.x2, w.y2, u"F", 10, w.y2, w.text));
    RemoveDupWords(words);
    std::vector<std::pair<std::u16string, double>> out;
    for (CPDFWord* w : words) {
        out.emplace_back(w->GetText(), w->rect.x1);
        delete w;
    }
    return out;
}

TEST(WordCleaning, RepeatsWithinToleranceGoTheFirstStays) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        std::vector<W> words;
        std::vector<std::pair<std::u16string, double>> want;
    } cases[] = {
        {"offset copy", {{10, 10, 40, 20, u"bold"}, {10.4, 10.3, 40.4, 20.3, u"bold"}},
         {{u"bold", 10}}},
        {"copy listed first keeps its place",
         {{50, 10, 80, 20, u"b"}, {10, 10, 40, 20, u"a"}, {50.5, 10, 80.5, 20, u"b"}},
         {{u"b", 50}, {u"a", 10}}},
        {"one unit apart is no repeat", {{10, 10, 40, 20, u"w"}, {11, 10, 41, 20, u"w"}},
         {{u"w", 10}, {u"w", 11}}},
        {"other text", {{10, 10, 40, 20, u"a"}, {10, 10, 40, 20, u"b"}}, {{u"a", 10}, {u"b", 10}}},
        // A removed copy removes nothing: the third repeats the second, not the first.
        {"chain", {{10, 10, 40, 20, u"c"}, {10.6, 10, 40.6, 20, u"c"}, {11.2, 10, 41.2, 20, u"c"}},
         {{u"c", 10}, {u"c", 11.2}}},
        {"no number", {{nan, 10, 40, 20, u"n"}, {nan, 10, 40, 20, u"n"}}, {{u"n", nan}, {u"n", nan}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = kept(c.words);
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, c.want[i].first);
            if (std::isnan(c.want[i].second))
                EXPECT_TRUE(std::isnan(got[i].second));
            else
                EXPECT_EQ(got[i].second, c.want[i].second);
        }
    }
}

// Many words in a few columns, each repeated once far down the list, as a page of fake-bold
// text gives them.
TEST(WordCleaning, EveryRepeatOfALongPageGoes) {
    std::vector<W> words;
    for (int copy = 0; copy < 2; ++copy)
        for (int line = 0; line < 200; ++line)
            for (int column = 0; column < 3; ++column)
                words.push_back({50.0 + 200 * column + 0.3 * copy, 10.0 + 12 * line,
                                 150.0 + 200 * column + 0.3 * copy, 20.0 + 12 * line,
                                 u"w" + std::u16string(1, char16_t(u'a' + line % 26))});
    const auto got = kept(words);
    ASSERT_EQ(got.size(), 600u);
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].second, 50.0 + 200 * double(i % 3));
}

} // namespace
