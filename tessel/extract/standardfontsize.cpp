#include "extract/standardfontsize.h"

#include "extract/extractlog.h"
#include "extract/layoutaccess.h"
#include "markup.h"

#include <cstdint>
#include <map>

namespace EXTRACT_NS {

namespace {

constexpr int64_t kEnoughText = 5000;

// Adds the words of the text item the document is positioned on.
void countWords(CMarkup& layout, std::map<float, int64_t>& counts, int64_t& largest) {
    layout.IntoElem();
    if (layout.FindElem("words")) {
        layout.IntoElem();
        while (layout.FindElem("word")) {
            const int64_t length = static_cast<int64_t>(textAttrib(layout, "text").size());
            layout.ResetChildPos();
            if (!layout.FindChildElem("fontInfo")) {
                // A word without a size cannot be counted.
                EXTRACT_INFO("findStandardFontSize", "not find fontInfo node");
                continue;
            }
            int64_t& count = counts[floatChildAttrib(layout, "size")];
            count += length;
            if (count > largest)
                largest = count;
        }
        layout.OutOfElem();
    }
    layout.OutOfElem();
}

} // namespace

void findStandardFontSize(CMarkup& layout, float& maxSize, float& bodySize) {
    TopLevelScope top(layout);
    if (!layout.FindElem("Pages")) {
        EXTRACT_INFO("findStandardFontSize", "not find Pages node");
        return;
    }
    layout.IntoElem();
    std::map<float, int64_t> counts;
    int64_t largest = 0;
    while (largest <= kEnoughText && layout.FindElem("Page")) {
        layout.IntoElem();
        while (largest <= kEnoughText && layout.FindElem("text"))
            countWords(layout, counts, largest);
        layout.OutOfElem();
    }
    if (counts.empty())
        return;
    if (counts.rbegin()->first > maxSize)
        maxSize = counts.rbegin()->first;
    int64_t most = -1;
    for (const auto& [size, count] : counts) { // ascending: the smaller size wins a tie
        if (count > most) {
            most = count;
            bodySize = size;
        }
    }
}

} // namespace EXTRACT_NS
