// Small builders for the table-recognition tests: a TablePage whose words the builder owns, and
// phrase lists made from texts and sizes.
#pragma once

#include "model/pdfword.h"
#include "tables/tabledetector.h"

#include <memory>
#include <string>
#include <vector>

namespace tabletest {

struct WordPage {
    std::vector<std::shared_ptr<CPDFWord>> owned; // shared: copies of the page keep the words
    TablePage page;

    explicit WordPage(double width = 600, double height = 800, int32_t number = 1) {
        page.pageNumber = number;
        page.width = width;
        page.height = height;
        page.wordLists.emplace_back();
    }
    // A word in the page's first word list.
    CPDFWord* Add(double x1, double y1, double x2, double y2, const std::u16string& text,
                  double size = 9) {
        owned.push_back(std::make_shared<CPDFWord>(0, x1, y1, x2, y2, u"F", size, y2, text));
        page.wordLists[0].push_back(owned.back().get());
        return owned.back().get();
    }
    // A line of text whose characters are 5 units wide, at top y and 9 high.
    CPDFWord* Text(double x, double y, const std::u16string& text, double size = 9) {
        return Add(x, y, x + 5.0 * static_cast<double>(text.size()), y + 9, text, size);
    }
};

inline std::unique_ptr<CPDFWord> Phrase(const std::u16string& text, double size = 9,
                                        const CPDFRect& r = CPDFRect(0, 0, 10, 10)) {
    return std::make_unique<CPDFWord>(0, r.x1, r.y1, r.x2, r.y2, u"", size, 0.0, text);
}

inline PhraseList Phrases(const std::vector<std::u16string>& texts, double size = 9) {
    PhraseList list;
    for (const auto& text : texts)
        list.push_back(Phrase(text, size));
    return list;
}

} // namespace tabletest
