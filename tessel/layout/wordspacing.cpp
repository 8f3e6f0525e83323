#include "layout/wordspacing.h"

#include "api/logger.h"
#include "model/codepage.h"
#include "model/pdfword.h"
#include "model/textutil.h"

#include <algorithm>

namespace {

// A word narrower than 3.0 that still holds several characters is squeezed (a rotated or
// broken glyph run); a gap smaller than the font size next to it is no word break.
bool IsSqueezedWord(const CPDFWord& w) {
    return w.m_text.size() > 1 && w.rect.GetWidth() < 3.0;
}

// Small gaps (0 < gap <= 8.0): the decision depends on the scripts of the two words, since
// Chinese runs carry no blanks between their pieces.
std::u16string SmallGapSpace(const CPDFWord& w1, const CPDFWord& w2, double gap, double spacing) {
    const double size1 = w1.font.size;
    const bool chinese1 = ContainsChinese(w1.m_text);
    const bool chinese2 = ContainsChinese(w2.m_text);
    const bool blank = [&] {
        if (spacing == 0.0) {
            if (gap >= std::min(w1.rect.GetHeight(), w1.rect.GetWidth()))
                return true;
            return !chinese1 && !chinese2 && gap > 2.0;
        }
        if (chinese1 && chinese2)
            return !Mirelo_DoubleCompare(gap, spacing, 2.0);
        if (chinese1 != chinese2)
            return gap > 0.4 * size1;
        return gap >= 1.5 || gap <= -1.5;
    }();
    return blank ? u" " : u"";
}

// The document itself writes blanks between w1 and w2: the engine parted w2 from a word before
// it with blanks that begin at or after w1's right edge. Such a blank survives the gap rules
// below even where the font's space is narrower than they ask for (many CJK fonts' spaces are
// under 0.4 em, which lost every blank between Chinese and Latin words). Between two Chinese
// characters the gap rules still decide: engines report the wide gaps of letter-spaced Chinese
// lines as blanks too. Squeezed (rotated) runs keep their own rule.
bool DocumentBlankBetween(const CPDFWord& w1, const CPDFWord& w2) {
    constexpr double kEdgeSlack = 0.5; // the engine rounds both edges to hundredths
    if (!w2.blankBefore || w1.rect.x2 > w2.blankLeft + kEdgeSlack || w2.rect.x1 <= w1.rect.x2)
        return false;
    if (IsSqueezedWord(w1) || IsSqueezedWord(w2) || IsBlankText(w1.m_text) ||
        IsBlankText(w2.m_text))
        return false;
    // The characters on either side of the blanks: a word may mix scripts ("2，共").
    return !IsChineseChar(w1.m_text.back()) || !IsChineseChar(w2.m_text.front());
}

// w2 opens the row below w1's: a line that holds two stacked rows reads the upper first, and
// the break between them is a blank however the rows overlap.
bool OpensRowBelow(const CPDFWord& w1, const CPDFWord& w2) {
    const double size = std::max(w1.font.size, w2.font.size);
    return w2.baseline - w1.baseline > 0.5 * size && w2.rect.x1 < w1.rect.x1 - 0.5 * size;
}

std::u16string GapSpace(const CPDFWord& w1, const CPDFWord& w2, double spacing) {
    const double gap = w2.rect.x1 - w1.rect.x2;
    const double size1 = w1.font.size;
    const double size2 = w2.font.size;
    if (LogDebugOn()) // the texts are converted only for the log
        LogDebug("[D] [%s]#%d - text1:[%s], text2:[%s]", "GetSpace", 80,
                 Utf16ToUtf8(w1.m_text).c_str(), Utf16ToUtf8(w2.m_text).c_str());
    LogDebug("[D] [%s]#%d - width:%lf, fontsize1:%lf, fontsize2:%lf", "GetSpace", 83, gap, size1,
             size2);
    if (IsBlankText(w1.m_text) || IsBlankText(w2.m_text))
        return u"";
    if (gap <= 0)
        return gap >= 0.34 * size1 || OpensRowBelow(w1, w2) ? u" " : u"";
    LogDebug("[D] [%s]#%d - rect1->GetWidth():%lf, rect2->GetWidth():%lf", "GetSpace", 99,
             w1.rect.GetWidth(), w2.rect.GetWidth());
    if ((IsSqueezedWord(w1) || IsSqueezedWord(w2)) && (size1 > gap || size2 > gap))
        return u"";
    if (Mirelo_DoubleCompare(size1, size2, 1.0) && size1 < 13.0 && gap > 0.4 * size1)
        return u" ";
    if (gap > 8.0) {
        // A wide gap stands for as many blanks as the left word's font size fits into it. No
        // real line needs more than kMaxGapBlanks; the cap keeps a hostile file (a huge gap over
        // a tiny font) from asking for millions of them.
        constexpr double kMaxGapBlanks = 1000;
        long n = 1;
        if (!Mirelo_DoubleCompare(size1, 0.0, 0.1))
            n = std::max(1L, static_cast<long>(std::min(gap / size1, kMaxGapBlanks)));
        return std::u16string(static_cast<size_t>(n), u' ');
    }
    return SmallGapSpace(w1, w2, gap, spacing);
}

} // namespace

std::u16string GetSpace(const CPDFWord& w1, const CPDFWord& w2, double spacing) {
    if (&w1 == &w2)
        return u"";
    std::u16string blanks = GapSpace(w1, w2, spacing);
    if (blanks.empty() && DocumentBlankBetween(w1, w2))
        blanks = u" ";
    return blanks;
}
