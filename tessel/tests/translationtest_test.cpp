// The translation test's checks on pages built in code: their order, the Chinese share with its
// single-precision rounding, the Chinese range and the scanned rule.
#include "api/pagelayout.h"
#include "api/translationtest.h"
#include "model/pdfimage.h"
#include "model/pdfpage.h"
#include "model/pdfword.h"

#include <gtest/gtest.h>

namespace {

// One page of 100 x 100 with the given words and, when cover is above 0, one image whose area
// is that share of the page.
CPDFPage* MakePage(const std::vector<std::u16string>& words, double cover = 0.0) {
    auto* page = new CPDFPage(1, 100, 100);
    // Each id is the list's size before the push, so ids run from 0. All words share one 10 x 10
    // box, so a case turns on their text and not on their place.
    for (const std::u16string& text : words)
        page->m_words.push_back(new CPDFWord(static_cast<int32_t>(page->m_words.size()), 0, 0, 10,
                                             10, u"F", 10, 9, text));
    // The image spans the full width and 100 * cover of the height: 0.81 gives 100 x 81, or 8100
    // of the page's 10000.
    if (cover > 0.0)
        page->m_rawImages.push_back(new CPDFImage(0, 0, 0, 100, 100 * cover, 64, 48, 0));
    return page;
}

// Owns the raw pages and hands them to DestroyPages at scope end; a copy would hand over the same
// pointers twice.
struct Pages {
    std::vector<CPDFPage*> list;
    ~Pages() { DestroyPages(list); }
};

TEST(TranslationTest, CodesInTheirOrder) {
    const std::u16string latin5 = u"words";
    // The shares add 2 to the character count, however many words there are. One tenth is 1 / (8 +
    // 2): 0.1 rounded to a float lies slightly above the double 0.1, so that case expects Chinese.
    const struct {
        const char* what;
        std::vector<std::vector<std::u16string>> pages;
        double cover;
        // pageCount is passed apart from the built pages, so a single page can stand for a
        // document of 2500.
        int pageCount, maxPages, code;
    } cases[] = {
        {"no page at all", {}, 0, 0, 10, kTranslationNoText},
        {"pages without words", {{}, {}}, 0, 2, 10, kTranslationNoText},
        {"a word on a later page", {{}, {}, {u"late"}}, 0, 3, 10, kTranslationAllowed},
        {"images over 0.8 of every page", {{u"a"}, {u"b"}}, 0.81, 2, 10, kTranslationScanned},
        {"images of exactly 0.8", {{u"a"}, {u"b"}}, 0.8, 2, 10, kTranslationAllowed},
        {"2 / (4 + 2) Chinese", {{u"中文", u"ab"}}, 0, 1, 10, kTranslationChinese},
        {"one tenth counts as above", {{u"中", u"abcdefg"}}, 0, 1, 10, kTranslationChinese},
        {"U+9521.. is not Chinese", {{u"\u9521\u9FA5", u"ab"}}, 0, 1, 10, kTranslationAllowed},
        {"U+9520 is", {{u"\u9520", u"a"}}, 0, 1, 10, kTranslationChinese},
        {"too long after the other checks", {{u"text"}}, 0, 2500, 2000, kTranslationTooLong},
        {"Chinese wins over too long", {{u"中文"}}, 0, 2500, 2000, kTranslationChinese},
        {"at the limit", {{u"text"}}, 0, 2000, 2000, kTranslationAllowed},
    };
    for (const auto& c : cases) {
        Pages pages;
        for (const auto& words : c.pages)
            pages.list.push_back(MakePage(words, c.cover));
        EXPECT_EQ(TestTranslation(pages.list, c.pageCount, c.maxPages), c.code) << c.what;
    }
}

// The 500 Latin letters bring the share to about 0.002, far below one tenth.
TEST(TranslationTest, OneChineseCharacterAmongManyLatinWords) {
    std::vector<std::u16string> words(100, u"latin");
    words.push_back(u"中"); // 1 / (501 + 2)
    Pages pages;
    pages.list.push_back(MakePage(words));
    EXPECT_EQ(TestTranslation(pages.list, 1, 2000), kTranslationAllowed);
}

// One page of two is exactly half and still allowed; the third page makes it two of three, which
// tips the result to scanned.
TEST(TranslationTest, HalfThePagesScannedIsNotScanned) {
    Pages pages;
    pages.list.push_back(MakePage({u"a"}, 0.9));
    pages.list.push_back(MakePage({u"b"}));
    EXPECT_EQ(TestTranslation(pages.list, 2, 10), kTranslationAllowed);
    pages.list.push_back(MakePage({u"c"}, 0.9));
    EXPECT_EQ(TestTranslation(pages.list, 3, 10), kTranslationScanned);
}

} // namespace
