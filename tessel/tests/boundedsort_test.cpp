// The bounded merge sort against the tolerance orderings (run under AddressSanitizer too).
#include "layout/boundedsort.h"
#include "layout/geometry.h"
#include "layout/imagemerge.h"
#include "model/pdfimage.h"
#include "model/pdfword.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace {

// Rectangles crowded into a small area, so that most pairs fall within the 2.0 tolerances and
// the orderings are far from transitive.
std::vector<std::unique_ptr<CPDFWord>> RandomWords(std::mt19937& rng, size_t n) {
    std::uniform_real_distribution<double> coord(0.0, 12.0);
    std::vector<std::unique_ptr<CPDFWord>> words;
    for (size_t i = 0; i < n; ++i) {
        const double x1 = coord(rng), y1 = coord(rng);
        // The second corner is the first plus a draw that is not negative, so no rectangle is
        // inverted.
        words.push_back(std::make_unique<CPDFWord>(static_cast<int32_t>(i), x1, y1,
                                                   x1 + coord(rng), y1 + coord(rng), u"F", 10,
                                                   y1, u"w"));
    }
    return words;
}

// Checks only that no element is lost, doubled or invented. The order reached is not checked,
// because a tolerance ordering need not have one right result.
template <typename T, typename Less> void ExpectPermutationAfterSort(std::vector<T*> list, Less less) {
    std::vector<T*> sorted = list;
    BoundedSort(sorted, less);
    // Sorting by address is a proper order, so std::sort is allowed here; with less it would be
    // undefined behaviour whenever less is not a strict weak order.
    std::sort(list.begin(), list.end());
    std::vector<T*> check = sorted;
    std::sort(check.begin(), check.end());
    EXPECT_EQ(check, list); // every element once, nothing read from outside the range
}

TEST(BoundedSort, EveryToleranceOrderingOnRandomRectangles) {
    // The fixed seed lets a failing round come back on the next run.
    std::mt19937 rng(20261212);
    for (int round = 0; round < 300; ++round) {
        // The size runs from 0 to 119, so empty and very short lists can occur too.
        const auto words = RandomWords(rng, rng() % 120);
        std::vector<CPDFWord*> list;
        for (const auto& w : words)
            list.push_back(w.get());
        ExpectPermutationAfterSort(list, CompareLeftRight);
        // A vector of word pointers does not convert to one of base pointers, so a new list is
        // built for this ordering.
        ExpectPermutationAfterSort(
            std::vector<CPDFBase*>(list.begin(), list.end()), CompareTopLeft);
        std::vector<std::unique_ptr<CPDFImage>> images;
        std::vector<CPDFImage*> imageList;
        for (const CPDFWord* w : list) {
            // The images take over the words' rectangles, so their orderings meet the same
            // crowding.
            images.push_back(std::make_unique<CPDFImage>(w->id, w->rect.x1, w->rect.y1,
                                                         w->rect.x2, w->rect.y2, 1, 1, 0));
            imageList.push_back(images.back().get());
        }
        ExpectPermutationAfterSort(imageList, CompareImageLeftTop);
        ExpectPermutationAfterSort(imageList, CompareImageTopLeft);
    }
}

TEST(BoundedSort, SurvivesAPredicateThatAnswersAtRandom) {
    std::mt19937 rng(7);
    // 257 is one more than a power of two, so repeated halving cannot come out even.
    std::vector<int> values(257);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int>(i);
    std::vector<int*> list;
    for (int& v : values)
        list.push_back(&v);
    // The answer can differ even for the same pair asked twice, so a sort that counts on a
    // consistent answer to end a scan could leave the range.
    ExpectPermutationAfterSort(list, [&rng](const int*, const int*) { return rng() % 2 == 0; });
}

TEST(BoundedSort, MatchesStableSortOnAStrictWeakOrder) {
    std::mt19937 rng(3);
    for (int round = 0; round < 50; ++round) {
        std::vector<std::pair<int, int>> items;
        const size_t n = rng() % 100;
        // Only ten keys make ties frequent, and the second member records the starting place. As
        // it takes no part in byKey, a swapped tie shows up as a difference from stable_sort.
        for (size_t i = 0; i < n; ++i)
            items.emplace_back(static_cast<int>(rng() % 10), static_cast<int>(i));
        auto byKey = [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
            return a.first < b.first;
        };
        auto expected = items;
        std::stable_sort(expected.begin(), expected.end(), byKey);
        BoundedSort(items, byKey);
        EXPECT_EQ(items, expected);
    }
}

TEST(BoundedSort, SortsFarApartKeysCompletely) {
    // Tops 5 apart: CompareTopLeft is a plain order by top here.
    std::vector<std::unique_ptr<CPDFBase>> owned;
    std::vector<CPDFBase*> list;
    for (int top : {40, 5, 25, 0, 35, 10}) {
        // The id repeats the top, so the ids read back at the end show the order of the tops
        // directly.
        owned.push_back(std::make_unique<CPDFBase>(top, 0, 0.0, top, 10.0, top + 3.0));
        list.push_back(owned.back().get());
    }
    BoundedSort(list, CompareTopLeft);
    std::vector<int> ids;
    for (const CPDFBase* e : list)
        ids.push_back(e->id);
    EXPECT_EQ(ids, (std::vector<int>{0, 5, 10, 25, 35, 40}));
}

} // namespace
