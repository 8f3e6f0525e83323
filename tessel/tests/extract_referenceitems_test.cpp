// Reference items: the bibliographic fields of single entries, and the pairing of citation marks
// with the entries they cite.
#include "extract/referenceitems.h"
#include "model/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace EXTRACT_NS;

namespace {

std::string utf8(std::u16string_view text) {
    return Utf16ToUtf8(std::u16string(text));
}

// The eight fields as one line: type|authors|title|name|place|date|number|pages.
std::string fields(const ReferenceDetail& d) {
    std::string out;
    for (const Text128* field :
         {&d.type, &d.authors, &d.title, &d.name, &d.place, &d.date, &d.number, &d.pages})
        out += (out.empty() ? "" : "|") + utf8(field->view());
    return out;
}

std::string parsed(std::u16string_view text) {
    ReferenceItem item;
    item.text.assign(text);
    parseReferenceDetail(item);
    EXPECT_EQ(item.text.view(), text); // the text itself is left alone
    return fields(item.detail);
}

TextItem textItem(std::u16string_view text, double x = 0, int32_t id = 0) {
    TextItem item;
    item.text.assign(text);
    item.rects.push_back(ExtractRect{x, x + 10, 100, 110, 1, id});
    return item;
}

std::vector<std::string> upons(const std::vector<ReferenceItem>& items) {
    std::vector<std::string> out;
    for (const ReferenceItem& item : items)
        out.push_back(utf8(item.uponText.view()) + " -> " + utf8(item.text.view().substr(0, 3)));
    return out;
}

} // namespace

TEST(ReferenceDetail, FieldsByType) {
    const std::u16string longTitle(130, u'题');
    struct Case {
        std::u16string text;
        std::string expected;
    } cases[] = {
        // Journal articles, Chinese and English; the English values keep their blanks.
        {u"[1]张三,李四.阅读辅助研究[J].示例学报,2019(5):12-18.",
         "J|张三,李四|阅读辅助研究|示例学报|null|2019|(5)|12-18"},
        {u"[1]张三，李四．阅读辅助研究[J]．示例学报，2019(5)：12-18．  \u3000",
         "J|张三，李四|阅读辅助研究|示例学报|null|2019|(5)|12-18"},
        {u"[2] Zhang S, Li W. Deep learning[J]. Example Journal, 2020, 12(3): 45-67.",
         "J| Zhang S, Li W| Deep learning| Example Journal|null|2020| 12(3)| 45-67"},
        // A journal article without a colon after the volume: no pages.
        {u"[5] Zhang S. Deep learning[J]. Example Journal, 2020, 12(3).",
         "J| Zhang S| Deep learning| Example Journal|null|2020| 12(3)|null"},
        // Monographs with and without pages.
        {u"[3] Wang L. Reading[M]. Beijing: Example Press, 2010: 1-20.",
         "M| Wang L| Reading|null| Beijing: Example Press| 2010|null| 1-20"},
        {u"[4] Wang L. Reading[M]. Beijing: Example Press, 2010.",
         "M| Wang L| Reading|null| Beijing: Example Press| 2010|null|null"},
        // No separator before the code: no authors.
        {u"[6] Title only[M]. Beijing: Example Press, 2010.",
         "M|null| Title only|null| Beijing: Example Press| 2010|null|null"},
        // The code at the end: nothing after it is read.
        {u"[7] Zhang S. Deep learning[J].", "J| Zhang S| Deep learning|null|null|null|null|null"},
        {u"[7] Zhang S. Deep learning[J]", "J| Zhang S| Deep learning|null|null|null|null|null"},
        // The code right after the number does not count.
        {u"[8][J] Something else.", "null|null|null|null|null|null|null|null"},
        // [J] is tried before [M].
        {u"[9] Zhang S. Book[M] and article[J]. Journal, 2020, 1(2): 3-4.",
         "J| Zhang S| Book[M] and article| Journal|null|2020| 1(2)| 3-4"},
        // The number is cut only when its bracket closes within the first ten characters.
        {u"[Reference] Zhang S. Deep[J]. Journal, 2020, 5: 1-2.",
         "J|[Reference] Zhang S| Deep| Journal|null|2020| 5| 1-2"},
        {u"[12345678] Zhang S. Deep[J]. Journal, 2020, 5: 1-2.",
         "J| Zhang S| Deep| Journal|null|2020| 5| 1-2"},
        // 【】 is looked for only when no ']' or '］' occurs at all.
        {u"【3】王五．导论[M]．北京：示例出版社，2010．",
         "M|【3】王五|导论|null|北京：示例出版社|2010|null|null"},
        // A standard: number and name before the code, the date after it.
        {u"[10] Example Committee. Information and documentation: GB/T 7714-2015[S]. Beijing: "
         u"Example Press, 2015.",
         "S|null|null| Information and documentation: GB/T 7714-2015|null| Beijing: Example "
         "Press| Example Committee|null"},
        // Dissertation, report, conference, newspaper, patent.
        {u"[11] Li M. Thesis title[D]. Beijing: Example University, 2018.",
         "D| Li M| Thesis title|null| Beijing: Example University| 2018|null|null"},
        {u"[12] Li M. Annual report[R]. Geneva: WHO, 2019: 5-9.",
         "R| Li M| Annual report|null| Geneva: WHO| 2019|null| 5-9"},
        {u"[13] Li M. Method[C]//Proceedings of ABC. Beijing: Press, 2018: 10-12.",
         "C| Li M| Method|null| Beijing: Press| 2018|null| 10-12"},
        {u"[14] Li M. Method[C]. Proc. Beijing, Press, 2018: 1-2.",
         "C| Li M| Method|null| Proc. Beijing, Press| 2018|null| 1-2"},
        {u"[15] Li M. News title[N]. Example Daily, 2019-05-01(3).",
         "N| Li M| News title| Example Daily|null| 2019-05-01(3).|null|null"},
        {u"[16] Li M. Device[P]. CN123456, 2019-01-01.",
         "P| Li M| Device|null|null| CN123456|null|null"},
        // An overlong value leaves its field empty, not "null".
        {u"[17] Zhang S." + longTitle + u"[J]. Journal, 2020, 5: 1-2.",
         "J| Zhang S|| Journal|null|2020| 5| 1-2"},
        // Short, odd entries never read past their end.
        {u"[18] A. B[J]. N, 20", "J| A| B| N|null|20|null|null"},
        {u"[19] A. B[J]. N, 2020(", "J| A| B| N|null|2020|(|null"},
        {u"[20] A. B[C]. Place", "C| A| B|null| Place|null|null|null"},
        {u"[21] A. B[P]. 2019", "P| A| B|null|null| 2019|null|null"},
        {u"[22] A. B[S]. x", "S|null|null| B|null| x| A|null"},
        {u"No code at all.", "null|null|null|null|null|null|null|null"},
        {u"", "null|null|null|null|null|null|null|null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsed(c.text), c.expected) << utf8(c.text);
}

TEST(ReferenceDetail, FullWidthCodesAndSeparatorSearch) {
    EXPECT_EQ(parsed(u"［1］张三．题名［Ｊ］．学报，2019，3：1-2．"),
              "J|张三|题名|学报|null|2019|3|1-2");
    EXPECT_EQ(parsed(u"[1]张三．题名［M］．北京：出版社，2010．"),
              "M|张三|题名|null|北京：出版社|2010|null|null");
    EXPECT_EQ(findSeparatorFrom(u"ab.cd", 0), 2u);
    EXPECT_EQ(findSeparatorFrom(u"ab.cd", 3), 5u);
    EXPECT_EQ(findSeparatorFrom(u"ab\uFF0Ccd", 1), 2u);
    EXPECT_EQ(findSeparatorFrom(u"ab.cd", 40), 5u); // started beyond the end
}

// The list is whole whatever the marks cite: one item per entry, in list order, with the first
// mark in body order that cites it.
TEST(ReferenceAssembly, EveryEntryIsAnItemWithTheFirstMarkThatCitesIt) {
    std::vector<TextItem> entries = {textItem(u"[1]张三．题名一[J]．学报，2019，3：1-2．", 72, 10),
                                     textItem(u"[2]李四．题名二[M]．北京：出版社，2010．", 72, 11),
                                     textItem(u"[3]王五．题名三[J]．学报，2020，4：5-6．", 72, 12)};
    std::vector<TextItem> marks = {textItem(u"[3,5]", 300, 1), textItem(u"[1]", 310, 2),
                                   textItem(u"[3]", 320, 3)};
    std::vector<ReferenceItem> references;
    assembleReferences(references, marks, entries);
    EXPECT_EQ(upons(references),
              (std::vector<std::string>{"[1] -> [1]", "null -> [2]", "[3,5] -> [3]"}));
    ASSERT_EQ(references.size(), 3u);
    EXPECT_EQ(references[2].uponRect.xMin, 300);
    EXPECT_EQ(references[2].uponRect.id, 1);
    EXPECT_EQ(references[1].uponRect.xMin + references[1].uponRect.xMax, 0);
    ASSERT_EQ(references[2].rects.size(), 1u);
    EXPECT_EQ(references[2].rects[0].id, 12);
    EXPECT_EQ(utf8(references[2].detail.title.view()), "题名三");

    // Marks that cite nothing, that name several numbers (a range, a list, a range backwards),
    // and few marks for many entries: every entry still gives its item.
    const struct {
        std::vector<std::u16string> marks;
        std::vector<std::string> items;
    } cases[] = {
        {{u"[1]", u"[9]", u"[2]"}, {"[1] -> [1]", "[2] -> [2]", "null -> [3]"}},
        {{u"[0]", u"[3]", u"[2]", u"[1]"}, {"[1] -> [1]", "[2] -> [2]", "[3] -> [3]"}},
        {{u"[7]", u"[8]"}, {"null -> [1]", "null -> [2]", "null -> [3]"}},
        {{u"[2-3]"}, {"null -> [1]", "[2-3] -> [2]", "[2-3] -> [3]"}},
        {{u"[3],[1]"}, {"[3],[1] -> [1]", "null -> [2]", "[3],[1] -> [3]"}},
        {{u"[1~2]"}, {"[1~2] -> [1]", "[1~2] -> [2]", "null -> [3]"}},
        {{u"[1, 3]"}, {"[1, 3] -> [1]", "null -> [2]", "[1, 3] -> [3]"}},
        {{u"[1\u20133]"}, {"[1\u20133] -> [1]", "[1\u20133] -> [2]", "[1\u20133] -> [3]"}},
        {{u"[1,9,2]"}, {"[1,9,2] -> [1]", "[1,9,2] -> [2]", "null -> [3]"}},
        {{u"[3-1]"}, {"[3-1] -> [1]", "null -> [2]", "[3-1] -> [3]"}},
    };
    for (const auto& c : cases) {
        marks.clear();
        for (const std::u16string& mark : c.marks)
            marks.push_back(textItem(mark));
        references.clear();
        assembleReferences(references, marks, entries);
        EXPECT_EQ(upons(references), c.items) << utf8(c.marks.front());
    }
}

TEST(ReferenceAssembly, WithoutMarksEveryEntryIsAnItem) {
    std::vector<TextItem> entries = {textItem(u"［１］张三．题名一［J］．学报，2019，3：1-2．"),
                                     textItem(u"[2]李四．题名二[M]．北京：出版社，2010．")};
    std::vector<TextItem> marks;
    std::vector<ReferenceItem> references;
    assembleReferences(references, marks, entries);
    ASSERT_EQ(references.size(), 2u);
    // The full-width number stays in the text, and the detail parse still cuts it.
    EXPECT_EQ(utf8(references[0].text.view().substr(0, 3)), "［１］");
    EXPECT_EQ(fields(references[0].detail), "J|张三|题名一|学报|null|2019|3|1-2");
    for (const ReferenceItem& item : references) {
        EXPECT_EQ(utf8(item.uponText.view()), "null");
        EXPECT_EQ(item.uponRect.xMin + item.uponRect.xMax + item.uponRect.yMin + item.uponRect.yMax,
                  0);
        EXPECT_EQ(item.uponRect.pageNum + item.uponRect.id, 0);
        EXPECT_EQ(item.rects.size(), 1u);
    }
}

TEST(ReferenceAssembly, FullWidthNumbersAreNormalisedWhenMarksExist) {
    std::vector<TextItem> entries = {textItem(u"［１２］张三．题名［Ｊ］．学报，２０１９．")};
    std::vector<TextItem> marks = {textItem(u"［１２］")};
    std::vector<ReferenceItem> references;
    assembleReferences(references, marks, entries);
    ASSERT_EQ(references.size(), 1u);
    EXPECT_EQ(utf8(references[0].uponText.view()), "[12]");
    // Only the number up to its closing bracket is rewritten.
    EXPECT_EQ(utf8(references[0].text.view()), "[12]张三．题名［Ｊ］．学报，２０１９．");
    EXPECT_EQ(utf8(references[0].detail.type.view()), "J");
}
