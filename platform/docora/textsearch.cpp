/*
 * Searches a page for a keyword by comparing folded code points along one flat sequence of
 * character indexes. findText folds the keyword and the page with the same foldChar, so both sides
 * agree, then tries matchAt at the positions no earlier hit has taken. A hit is a range of
 * sequence positions, not of model.chars; sequenceText and lineRects turn it back into the page's
 * unfolded characters and their boxes.
 */
#include "textsearch.h"

#include "utf.h"

#include <cmath>

namespace docora {
namespace {

constexpr int kLineBreak = -1; // a position between two lines, not a character of the page

// The page as one sequence: each character's index into model.chars, with a line break
// between lines (none after a line that already ends in white space).
std::vector<int> pageSequence(const TextModel& model)
{
    std::vector<int> seq;
    seq.reserve(model.chars.size() + model.lines.size());
    for (size_t k = 0; k < model.lines.size(); ++k) {
        const TextLine& line = model.lines[k];
        // Looking at the last entry, not the last line, keeps empty lines from adding a second
        // break in a row, and a break's -1 from being used as an index below.
        if (k > 0 && !seq.empty() && seq.back() != kLineBreak) {
            char32_t last = model.chars[size_t(seq.back())].c;
            if (last != U' ' && last != U'\t')
                seq.push_back(kLineBreak);
        }
        for (int i = line.first; i < line.end; ++i)
            seq.push_back(i);
    }
    return seq;
}

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0xA0 || c == 0x3000; }

// Length in the sequence of a match of key starting at start, or 0.
size_t matchAt(const std::vector<char32_t>& folded, const std::vector<int>& seq, size_t start,
               const std::u32string& key)
{
    if (seq[start] == kLineBreak)
        return 0;
    size_t i = start;
    // j moves only when a keyword character is used up, so a break can be passed without spending
    // one. With the lines "foo" and "bar" the sequence is f o o break b a r, and both "foo bar"
    // and "foobar" match with length 7.
    for (size_t j = 0; j < key.size();) {
        if (i == seq.size())
            return 0;
        if (seq[i] == kLineBreak) {
            // A space of the keyword stands for the line end; otherwise the word runs on.
            if (key[j] == U' ')
                ++j;
            ++i;
            continue;
        }
        if (folded[i] != key[j])
            return 0;
        ++i;
        ++j;
    }
    return i - start;
}

std::u16string sequenceText(const TextModel& model, const std::vector<int>& seq, size_t from,
                            size_t to)
{
    std::u16string out;
    for (size_t i = from; i < to; ++i)
        appendUtf16(out, seq[i] == kLineBreak ? U' ' : model.chars[size_t(seq[i])].c);
    return out;
}

std::vector<std::array<int32_t, 4>> lineRects(const TextModel& model, const std::vector<int>& seq,
                                              size_t from, size_t to)
{
    std::vector<std::array<int32_t, 4>> rects;
    int line = -1;
    fz_rect box = fz_empty_rect;
    auto flush = [&] {
        // line is still -1 at the first call, so nothing is pushed before a character was seen.
        // Rounding outwards keeps the whole box inside the integer rectangle.
        if (line >= 0)
            rects.push_back({int32_t(std::floor(box.x0)), int32_t(std::floor(box.y0)),
                             int32_t(std::ceil(box.x1)), int32_t(std::ceil(box.y1))});
    };
    for (size_t i = from; i < to; ++i) {
        if (seq[i] == kLineBreak)
            continue;
        const TextChar& c = model.chars[size_t(seq[i])];
        if (c.line != line) {
            flush();
            line = c.line;
            box = fz_empty_rect;
        }
        box = fz_union_rect(box, c.box);
    }
    flush();
    return rects;
}

} // namespace

char32_t foldChar(char32_t c, const SearchOptions& options)
{
    // Width goes first so that the case step sees the half-width letter: U+FF21 less 0xFEE0 is
    // 0x41, 'A', which then becomes 'a'.
    if (options.foldWidth) {
        if (c >= 0xFF01 && c <= 0xFF5E)
            c -= 0xFEE0;
        else if (c == 0x3000)
            c = U' ';
    }
    // U+3000 stays distinct from a plain space unless foldWidth has already replaced it.
    if (isSpace(c) && c != 0x3000)
        c = U' ';
    if (!options.matchCase && c < 0x110000)
        c = char32_t(fz_tolower(int(c)));
    return c;
}

std::vector<TextHit> findText(const TextModel& model, const std::u32string& keyword,
                              const SearchOptions& options)
{
    std::vector<TextHit> hits;
    std::u32string key;
    for (char32_t c : keyword)
        key += foldChar(c, options);
    if (key.empty())
        return hits;
    const std::vector<int> seq = pageSequence(model);
    std::vector<char32_t> folded(seq.size(), 0);
    for (size_t i = 0; i < seq.size(); ++i)
        if (seq[i] != kLineBreak)
            folded[i] = foldChar(model.chars[size_t(seq[i])].c, options);
    // Context is counted in sequence positions, so a line break uses up one; zero or a negative
    // count means 10.
    const size_t around = size_t(options.contextChars > 0 ? options.contextChars : 10);
    for (size_t start = 0; start < seq.size();) {
        size_t length = folded[start] == key[0] ? matchAt(folded, seq, start, key) : 0;
        if (length == 0) {
            ++start;
            continue;
        }
        const size_t end = start + length;
        // Compared before subtracting because size_t would wrap: a hit at 3 with 10 around starts
        // its context at 0.
        const size_t before = start > around ? start - around : 0;
        const size_t after = std::min(seq.size(), end + around);
        TextHit hit;
        hit.context = sequenceText(model, seq, before, start) + u"<H>" +
                      sequenceText(model, seq, start, end) + u"</H>" +
                      sequenceText(model, seq, end, after);
        hit.rects = lineRects(model, seq, start, end);
        hits.push_back(std::move(hit));
        // Going on from the end keeps hits apart: "aa" in "aaaa" is found at 0 and 2, not at 1.
        start = end;
    }
    return hits;
}

} // namespace docora
