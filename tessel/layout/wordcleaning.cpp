#include "layout/wordcleaning.h"

#include "model/pdfword.h"
#include "model/textutil.h"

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
    for (size_t i = 0; i < words.size(); ++i) {
        if (removed[i] || words[i] == nullptr)
            continue;
        for (size_t j = i + 1; j < words.size(); ++j)
            if (!removed[j] && words[j] != nullptr && IsDupWord(words[i], words[j]))
                removed[j] = true;
    }
    EraseMarked(words, removed);
}
