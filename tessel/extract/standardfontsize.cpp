/*
 * Tallies text length per font size in an ordered map, then takes both results from it: the last
 * key and the key with the highest count. The layout overload only reads the pages and passes them
 * on.
 */
#include "extract/standardfontsize.h"

#include "extract/extractlog.h"
#include "extract/layoutpages.h"
#include "markup.h"

#include <cstdint>
#include <map>

namespace EXTRACT_NS {

namespace {

constexpr int64_t kEnoughText = 5000;

} // namespace

void findStandardFontSize(const std::vector<LayoutPage>& pages, float& maxSize, float& bodySize) {
    std::map<float, int64_t> counts;
    int64_t largest = 0;
    for (const LayoutPage& page : pages) {
        for (const LayoutItem& item : page.items) {
            // Tested between items, so the item that crosses the limit is still counted whole:
            // 4990 plus 40 ends at 5030.
            if (largest > kEnoughText)
                break;
            if (!item.isText())
                continue;
            for (const LayoutWord& word : item.words) {
                if (!word.hasFontInfo)
                    continue; // a word without a size cannot be counted
                int64_t& count = counts[word.size];
                count += static_cast<int64_t>(word.text.size());
                if (count > largest)
                    largest = count;
            }
        }
        // The break above leaves only this page's items; this one ends the page loop.
        if (largest > kEnoughText)
            break;
    }
    if (counts.empty())
        return;
    // Sizes that first appear after the early stop are not considered.
    if (counts.rbegin()->first > maxSize)
        maxSize = counts.rbegin()->first;
    // Starts below zero so that a size with only empty words, count 0, can still set bodySize.
    int64_t most = -1;
    for (const auto& [size, count] : counts) { // ascending: the smaller size wins a tie
        if (count > most) {
            most = count;
            bodySize = size;
        }
    }
}

void findStandardFontSize(CMarkup& layout, float& maxSize, float& bodySize) {
    std::vector<LayoutPage> pages;
    if (!readLayoutPages(layout, pages)) {
        EXTRACT_INFO("findStandardFontSize", "not find Pages node");
        return;
    }
    findStandardFontSize(pages, maxSize, bodySize);
}

} // namespace EXTRACT_NS
