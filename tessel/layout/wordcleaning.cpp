#include "layout/wordcleaning.h"

#include "model/pdfword.h"
#include "model/textutil.h"

#include <algorithm>
#include <cmath>

namespace {

// Destroys the words marked for removal and closes the gaps, keeping the order.
void EraseMarked(std::vector<CPDFWord*>& words, const std::vector<bool>& removed) {
    size_t kept = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        if (removed[i])
            delete words[i];
        else
            words[kept++] = words[i];
    }
    words.resize(kept);
}

} // namespace

void RemoveEmptyWords(std::vector<CPDFWord*>& words) {
    std::vector<bool> removed(words.size(), false);
    for (size_t i = 0; i < words.size(); ++i) {
        const CPDFWord* w = words[i];
        removed[i] = w == nullptr || w->rect.GetWidth() <= 0 || w->rect.GetHeight() <= 0 ||
                     w->m_text.empty();
    }
    EraseMarked(words, removed);
}

bool IsDupWord(const CPDFWord* a, const CPDFWord* b) {
    const double tol = 1.0;
    return Mirelo_DoubleCompare(a->rect.x1, b->rect.x1, tol) &&
           Mirelo_DoubleCompare(a->rect.x2, b->rect.x2, tol) &&
           Mirelo_DoubleCompare(a->rect.y1, b->rect.y1, tol) &&
           Mirelo_DoubleCompare(a->rect.y2, b->rect.y2, tol) && a->m_text == b->m_text;
}

void RemoveDupWords(std::vector<CPDFWord*>& words) {
    std::vector<bool> removed(words.size(), false);
    // A repeat's left edge lies within 1.0 of the word's: with the words ordered by left edge
    // each is compared with its neighbours there alone, not with every later word of the page.
    // A word whose edge is no finite number repeats none and is repeated by none.
    std::vector<size_t> byLeft;
    for (size_t i = 0; i < words.size(); ++i)
        if (words[i] != nullptr && std::isfinite(words[i]->rect.x1))
            byLeft.push_back(i);
    const auto left = [&](size_t i) { return words[i]->rect.x1; };
    std::sort(byLeft.begin(), byLeft.end(),
              [&](size_t a, size_t b) { return left(a) < left(b) || (left(a) == left(b) && a < b); });
    for (size_t i = 0; i < words.size(); ++i) {
        if (removed[i] || words[i] == nullptr || !std::isfinite(words[i]->rect.x1))
            continue;
        // A wider window than the tolerance: IsDupWord decides, the window only narrows.
        const double x = left(i);
        auto j = std::lower_bound(byLeft.begin(), byLeft.end(), x - 2.0,
                                  [&](size_t k, double edge) { return left(k) < edge; });
        for (; j != byLeft.end() && left(*j) <= x + 2.0; ++j)
            if (*j > i && !removed[*j] && IsDupWord(words[i], words[*j]))
                removed[*j] = true;
    }
    EraseMarked(words, removed);
}
