#include "layout/textlines.h"

#include "layout/boundedsort.h"
#include "layout/geometry.h"
#include "model/pdfblock.h"
#include "model/pdfimage.h"
#include "model/pdfpage.h"
#include "model/pdftable.h"
#include "model/pdftext.h"
#include "model/pdfword.h"
#include "model/textutil.h"

#include <algorithm>
#include <memory>

namespace {

bool ImageTakesWord(const CPDFImage& m, const CPDFWord& w) {
    const CPDFRect& mr = m.rect;
    const CPDFRect& wr = w.rect;
    if (mr.GetWidth() > 600.0 && mr.GetHeight() > 900.0)
        return false; // a page-sized picture behind the text
    if (!(wr.x1 > mr.x1))
        return false;
    const bool inside = wr.y1 > mr.y1 && mr.x2 > wr.x2 && mr.y2 > wr.y2;
    // A label that sticks out a little past the picture's right edge still belongs to it.
    const bool atRightEdge = mr.x2 > wr.x1 && wr.y1 > mr.y1 &&
                             Mirelo_DoubleCompare(mr.x2, wr.x2, 1.0) && mr.y2 > wr.y2;
    return inside || atRightEdge;
}

// Moves the words of lineWords that lie in region into regionWords (replacing its contents).
void TakeRegionWords(const CPDFRect& region, std::vector<CPDFWord*>& lineWords,
                     std::vector<CPDFWord*>& regionWords) {
    std::vector<CPDFWord*> rest;
    regionWords.clear();
    for (CPDFWord* word : lineWords) {
        if (JudgeRect2InRect1(region, word->rect))
            regionWords.push_back(word);
        else
            rest.push_back(word);
    }
    lineWords.swap(rest);
}

CPDFRect WordsRect(const std::vector<CPDFWord*>& words) {
    CPDFRect r = words.empty() ? CPDFRect() : words[0]->rect;
    for (const CPDFWord* word : words)
        r.Union(word->rect);
    return r;
}

// A mark beside word: one character, or smaller than word.
bool IsMarkBeside(const CPDFWord* mark, const CPDFWord* word) {
    return mark->m_text.size() == 1 || mark->font.size < 0.9 * word->font.size;
}

// word continues the row, whose last word is row.back(): on one line with it and, when that is
// a mark, with the row's last word before it that is none. A raised mark drawn between two
// stacked lines (a footnote star ending the lower line of a title drawn before the upper one)
// is near both; it must not carry one row into the other. Only the last few words are looked
// at: a letter-spaced row is all marks, and stays one row as before.
bool ContinuesRow(const std::vector<CPDFWord*>& row, const CPDFWord* word) {
    if (!IsSameLineWord(row.back(), word))
        return false;
    constexpr size_t kLookBack = 4;
    for (size_t k = 1; k <= std::min(kLookBack, row.size()); ++k) {
        const CPDFWord* before = row[row.size() - k];
        if (!IsMarkBeside(before, word))
            return k == 1 || IsSameLineWord(before, word);
    }
    return true;
}

// Pass 1: rows of words on one baseline, each sorted left to right and cut into lines.
void BuildLines(const std::vector<CPDFWord*>& lineWords, std::vector<CPDFText*>& textLines) {
    int32_t nextId = 0;
    size_t i = 0;
    std::vector<CPDFWord*> row; // reused from row to row
    while (i < lineWords.size()) {
        row.assign(1, lineWords[i]);
        size_t j = i + 1;
        for (; j < lineWords.size() && ContinuesRow(row, lineWords[j]); ++j)
            row.push_back(lineWords[j]);
        i = j;
        BoundedSort(row, CompareLeftRight);
        size_t k = 0;
        while (k < row.size()) {
            auto line = std::make_unique<CPDFText>(nextId++);
            const size_t first = k;
            for (++k; k < row.size() && CanAppendWord(row[k - 1], row[k]);)
                ++k;
            line->m_words.assign(row.begin() + static_cast<std::ptrdiff_t>(first),
                                 row.begin() + static_cast<std::ptrdiff_t>(k));
            line->GetText();
            textLines.push_back(line.release());
        }
    }
}

bool IsSmallLine(const CPDFText& line) {
    return line.rect.GetHeight() < 15.0 && line.rect.GetWidth() < 80.0;
}

bool HoldsSmallLine(const CPDFText& m, const CPDFText& l) {
    return l.rect.x1 >= m.rect.x1 && l.rect.y1 + 2.0 >= m.rect.y1 && m.rect.x2 >= l.rect.x2 &&
           m.rect.y2 >= l.rect.y2 - 2.0;
}

// Pass 3: a small line (a superscript on a row of its own, say) inside another line joins it.
// absorbedInto[i] is the line that took line i's words, or -1.
std::vector<int> AbsorbSmallLines(std::vector<CPDFText*>& lines) {
    std::vector<int> absorbedInto(lines.size(), -1);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!IsSmallLine(*lines[i]))
            continue;
        size_t found = lines.size();
        for (size_t j = 0; j < lines.size() && found == lines.size(); ++j)
            if (j != i && HoldsSmallLine(*lines[j], *lines[i]))
                found = j;
        if (found == lines.size())
            continue;
        // The line found may itself have been absorbed already; its words live on in the line
        // that took them, so ours go there too instead of into a line about to be destroyed.
        int target = static_cast<int>(found);
        while (absorbedInto[static_cast<size_t>(target)] != -1)
            target = absorbedInto[static_cast<size_t>(target)];
        if (target == static_cast<int>(i))
            continue; // it already holds the words of the line found
        lines[static_cast<size_t>(target)]->AppendWords(lines[i]->m_words);
        absorbedInto[i] = target;
    }
    return absorbedInto;
}

} // namespace

void SplitImageWords(const std::vector<CPDFWord*>& words, std::vector<CPDFImage*>& images,
                     std::vector<CPDFWord*>& lineWords) {
    for (CPDFWord* word : words) {
        bool taken = false;
        for (CPDFImage* image : images) {
            if (ImageTakesWord(*image, *word)) {
                image->rect.x2 = std::max(image->rect.x2, word->rect.x2);
                taken = true;
                break;
            }
        }
        if (!taken)
            lineWords.push_back(word);
    }
}

void AssignRegionWords(CPDFPage& page) {
    for (CPDFTable* table : page.m_tables)
        TakeRegionWords(table->rect, page.m_lineWords, table->words);
    for (CPDFBlock* formula : page.m_formulas)
        TakeRegionWords(formula->rect, page.m_lineWords, formula->innerWords);
}

void MakeTextLines(const std::vector<CPDFWord*>& lineWords, std::vector<CPDFText*>& textLines) {
    std::vector<CPDFText*> lines;
    BuildLines(lineWords, lines);
    for (CPDFText* line : lines)
        line->rect = WordsRect(line->m_words);
    const std::vector<int> absorbedInto = AbsorbSmallLines(lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        CPDFText* line = lines[i];
        if (absorbedInto[i] != -1) {
            delete line; // its words stay in the word list
            continue;
        }
        BoundedSort(line->m_words, CompareLeftRight);
        line->rect = WordsRect(line->m_words);
        line->ComputeMainFont();
        textLines.push_back(line);
    }
}

bool CanAppendWord(const CPDFWord* a, const CPDFWord* b) {
    const double sa = a->font.size;
    const double sb = b->font.size;
    const double ba = a->baseline;
    const double bb = b->baseline;
    if (b->rect.x1 - a->rect.x2 > std::max(18.0, std::min(sa, sb)) && b->rect.x1 > 150.0)
        return false;
    if (Mirelo_DoubleCompare(ba, bb, 0.1) && b->rect.GetWidth() < 150.0)
        return true;
    if (sa < 6.0 && sb < 6.0 && bb - ba < 8.0)
        return true;
    if (a->rect.x1 > b->rect.x1)
        return false;
    double t = sa;
    if (sb > sa && sa > sb - 6.0)
        t = sb;
    const bool baInB = b->rect.y1 < ba && ba < b->rect.y2;
    const bool bbInA = a->rect.y1 < bb && bb < a->rect.y2;
    if (baInB && bbInA)
        return true;
    if (!baInB && !bbInA)
        return false;
    if (Mirelo_DoubleCompare(a->rect.x2, b->rect.x1, t) ||
        Mirelo_DoubleCompare(a->rect.x1, b->rect.x2, t))
        return true;
    return sa > 15.0 && sb > 15.0 &&
           Mirelo_DoubleCompare(a->rect.x2, b->rect.x1, 3.0 * a->rect.GetHeight());
}
