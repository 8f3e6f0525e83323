#include "layout/textlines.h"

#include "layout/boundedsort.h"
#include "layout/geometry.h"
#include "layout/rectgrid.h"
#include "model/pdfblock.h"
#include "model/pdfimage.h"
#include "model/pdfpage.h"
#include "model/pdftable.h"
#include "model/pdftext.h"
#include "model/pdfword.h"
#include "model/textutil.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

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

bool IsLeaderChar(char16_t c) {
    return c == u'.' || c == u'\u2026' || c == u'\u00B7' || c == u'\uFF0E' || c == u'\u22EF' ||
           c == u'\u30FB';
}

// Where the run of dot leaders that ends text starts (three dots or more, or an ellipsis), or
// npos when it ends in none.
size_t LeadersStart(std::u16string_view text) {
    size_t start = text.size();
    bool ellipsis = false;
    while (start > 0 && IsLeaderChar(text[start - 1])) {
        --start;
        ellipsis = ellipsis || text[start] == u'\u2026' || text[start] == u'\u22EF';
    }
    const size_t n = text.size() - start;
    return n >= 3 || (n > 0 && ellipsis) ? start : std::u16string_view::npos;
}

bool EndsInLeaders(const CPDFWord* word) {
    return LeadersStart(word->m_text) != std::u16string_view::npos;
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool IsRomanLetter(char16_t c) {
    // Setting bit 5 lower-cases an ASCII capital and maps nothing else onto these letters: c, d,
    // i, l, m, v and x, by their distance from c, in one mask.
    const unsigned fromC = unsigned(c | u'\x20') - unsigned(u'c');
    return fromC < 22 && ((0x280643u >> fromC) & 1u) != 0;
}

// A contents row's page number: a few Arabic digits or Roman letters. Asked of nearly every
// word (inline), so the first letter decides which of the two the rest must be.
inline __attribute__((always_inline)) bool IsPageNumber(std::u16string_view text) {
    if (text.empty() || text.size() > 5)
        return false;
    const auto rest = text.substr(1);
    if (IsDigit(text[0]))
        return std::all_of(rest.begin(), rest.end(), IsDigit);
    return IsRomanLetter(text[0]) && std::all_of(rest.begin(), rest.end(), IsRomanLetter);
}

// row[k] is a contents row's page number: after the row's leaders, in a word of its own or
// joined to them.
bool EndsContentsRow(const std::vector<CPDFWord*>& row, size_t k, size_t first) {
    const std::u16string& text = row[k]->m_text;
    if (IsPageNumber(text))
        return k > first && EndsInLeaders(row[k - 1]);
    size_t digits = text.size();
    while (digits > 0 && IsDigit(text[digits - 1]))
        --digits;
    return digits < text.size() && text.size() - digits <= 5 &&
           LeadersStart(std::u16string_view(text).substr(0, digits)) != std::u16string_view::npos;
}

// A title's first letter: Latin or an ideograph, never a digit, a sign or punctuation.
bool StartsWithLetter(const std::u16string& text) {
    if (text.empty())
        return false;
    const char16_t c = text[0];
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= 0x4E00 && c <= 0x9FFF);
}

// row[k] is a page number set apart from the words before it by more than an em, as a
// contents row without leaders sets its number at the column's edge, and followed by a word
// that opens a title (not a figure's label, a table's next cell or a listing's punctuation).
bool IsBarePageNumber(const std::vector<CPDFWord*>& row, size_t k) {
    if (k == 0 || k + 1 >= row.size() || !IsPageNumber(row[k]->m_text) ||
        !StartsWithLetter(row[k + 1]->m_text))
        return false;
    const CPDFWord* before = row[k - 1];
    return row[k]->rect.x1 - before->rect.x2 > before->font.size;
}

// row[k] goes on the line whose words so far are row[first, k). A contents row's page number
// stays after its leaders though set a little below the title's baseline, and ends the row: in
// contents set in two columns and drawn across the page, the next column's row starts past a
// gutter that may be narrower than an em and than the widest gap inside a line, but is wider
// than the blank on either side of a chapter's number in its label.
bool JoinsLine(const std::vector<CPDFWord*>& row, size_t k, size_t first) {
    const CPDFWord* a = row[k - 1];
    const CPDFWord* b = row[k];
    if (IsPageNumber(b->m_text) && EndsInLeaders(a))
        return true;
    // The gap first: most words stand closer than half an em to the one before.
    if (b->rect.x1 - a->rect.x2 > 0.5 * a->font.size &&
        (EndsContentsRow(row, k - 1, first) || IsBarePageNumber(row, k - 1)))
        return false;
    return CanAppendWord(a, b);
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
            for (++k; k < row.size() && JoinsLine(row, k, first);)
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
    // A line holding another spans it, but for 2.0 at the top and bottom: only lines that meet
    // the small line grown by that much are asked, first to last.
    std::vector<CPDFRect> rects;
    rects.reserve(lines.size());
    for (const CPDFText* line : lines)
        rects.push_back(line->rect);
    const RectGrid grid(rects);
    std::vector<uint32_t> near;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!IsSmallLine(*lines[i]))
            continue;
        const CPDFRect& r = lines[i]->rect;
        size_t found = lines.size();
        grid.ForEachCandidate(
            CPDFRect(r.x1, std::min(r.y1, r.y2) - 2.0, r.x2, std::max(r.y1, r.y2) + 2.0), near,
            [&](uint32_t j) {
                if (j != i && HoldsSmallLine(*lines[j], *lines[i]))
                    found = j;
                return found == lines.size();
            });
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
