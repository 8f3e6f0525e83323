#include "accentmarks.h"

#include <hb.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace docora {
namespace {

// How far from its letter a mark may stand, in the letter's sizes: TeX raises an accent over a
// capital by about a quarter of the size; a mark much higher (or lower) belongs to no letter of
// this line.
constexpr float kMostRise = 0.75f;
constexpr float kMostDrop = 0.3f;
// The characters either side of a mark, in its line, where its letter may stand: the engine
// reads the mark just before or after its letter, or one further where two marks (or a letter
// and its bold copy) stand together.
constexpr int kReach = 2;
// A gap narrower than this part of the size parts no words: the engine writes a space only for
// wider ones, so a space next to a mark that leaves such a gap behind was the mark's own.
constexpr float kTightGap = 0.1f;

constexpr char32_t kCedilla = 0x0327;
constexpr char32_t kOgonek = 0x0328;

// The spacing accents and the combining marks they stand for.
constexpr std::pair<char32_t, char32_t> kMarks[] = {
    {0x60, 0x300},    {0xB4, 0x301},  // grave, acute
    {0x5E, 0x302},    {0x2C6, 0x302}, // circumflex
    {0x7E, 0x303},    {0x2DC, 0x303}, // tilde
    {0xAF, 0x304},    {0x2D8, 0x306}, // macron, breve
    {0x2D9, 0x307},   {0xA8, 0x308},  // dot above, diaeresis
    {0x2DA, 0x30A},   {0x2DD, 0x30B}, // ring, double acute
    {0x2C7, 0x30C},                   // caron
    {0xB8, kCedilla}, {0x2DB, kOgonek},
};

bool isLetter(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || // Latin-1 and Latin Extended
           (c >= 0x370 && c <= 0x4FF) ||                          // Greek, Cyrillic
           (c >= 0x1E00 && c <= 0x1EFF);                          // Latin Extended Additional
}

bool isBelow(char32_t mark)
{
    return mark == kCedilla || mark == kOgonek;
}

// A mark above an i or j stands in for its dot: TeX's \'{\i} is "í".
char32_t withDot(char32_t c)
{
    return c == 0x131 ? U'i' : c == 0x237 ? U'j' : c;
}

float horizontalOverlap(const fz_rect& a, const fz_rect& b)
{
    return std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
}

// How much of the letter mark covers, or -1 when it does not sit on it: near its baseline, of
// a like size, over at least half of the narrower of the two.
float coverage(const TextChar& mark, const TextChar& letter)
{
    const float letterWidth = letter.box.x1 - letter.box.x0;
    if (!isLetter(letter.c) || letter.size <= 0 || letterWidth <= 0)
        return -1;
    if (mark.size < 0.5f * letter.size || mark.size > 2 * letter.size)
        return -1;
    const float rise = letter.baseline - mark.baseline; // page units grow downwards
    if (rise > kMostRise * letter.size || rise < -kMostDrop * letter.size)
        return -1;
    const float overlap = horizontalOverlap(mark.box, letter.box);
    const float narrower = std::min(mark.box.x1 - mark.box.x0, letterWidth);
    return overlap >= 0.5f * std::max(narrower, 0.0f) ? overlap : -1;
}

using MarksByLetter = std::unordered_map<int, std::vector<int>>; // mark indexes by letter index

// Whether the letter at j already took a mark of that kind.
bool carries(const TextModel& model, const MarksByLetter& found, int j, char32_t mark)
{
    const auto marks = found.find(j);
    return marks != found.end() &&
           std::any_of(marks->second.begin(), marks->second.end(),
                       [&](int k) { return combiningMarkOf(model.chars[size_t(k)].c) == mark; });
}

// The index of the letter the mark at i sits on, the one it covers most, or -1. A letter takes
// a kind of mark once: a page drawn twice over itself (bold made by a second, shifted copy)
// gives each copy of the letter one copy of the mark.
int letterUnder(const TextModel& model, const MarksByLetter& found, const TextLine& line, int i)
{
    const char32_t mark = combiningMarkOf(model.chars[size_t(i)].c);
    int best = -1;
    float most = -1;
    for (int j = std::max(line.first, i - kReach); j < std::min(line.end, i + kReach + 1); ++j) {
        const float covered =
            j == i ? -1 : coverage(model.chars[size_t(i)], model.chars[size_t(j)]);
        if (covered > most && !carries(model, found, j, mark)) {
            best = j;
            most = covered;
        }
    }
    return best;
}

unsigned combiningClass(char32_t mark)
{
    return hb_unicode_combining_class(hb_unicode_funcs_get_default(), mark);
}

// The letter with its marks (in the order they were drawn) as Unicode composes them: the marks
// in their canonical order, each composed with the letter unless a mark left standing before it
// blocks it; those that compose with nothing follow the letter.
std::u32string composed(char32_t letter, std::vector<char32_t> marks)
{
    std::stable_sort(marks.begin(), marks.end(),
                     [](char32_t a, char32_t b) { return combiningClass(a) < combiningClass(b); });
    hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
    std::u32string rest;
    for (const char32_t mark : marks) {
        if (!isBelow(mark))
            letter = withDot(letter);
        hb_codepoint_t both = 0;
        const bool blocked = !rest.empty() && combiningClass(rest.back()) >= combiningClass(mark);
        if (!blocked && hb_unicode_compose(funcs, letter, mark, &both))
            letter = char32_t(both);
        else
            rest += mark;
    }
    return letter + rest;
}

// The marks of the page's horizontal lines that sit on a letter, by the letter's index (in the
// order they were drawn).
MarksByLetter marksByLetter(const TextModel& model)
{
    MarksByLetter found;
    for (const TextLine& line : model.lines) {
        if (!line.horizontal)
            continue;
        for (int i = line.first; i < line.end; ++i) {
            if (combiningMarkOf(model.chars[size_t(i)].c) == 0)
                continue;
            const int letter = letterUnder(model, found, line, i);
            if (letter >= 0)
                found[letter].push_back(i);
        }
    }
    return found;
}

// Drops from chars[from, end) the spaces flagged in `beside` (those next to a joined mark)
// whose neighbours now touch.
void dropMarkSpaces(std::vector<TextChar>& chars, size_t from, const std::vector<bool>& beside)
{
    size_t to = from;
    for (size_t k = from; k < chars.size(); ++k) {
        const bool space = chars[k].c == U' ' && beside[k - from];
        if (space && to > from && k + 1 < chars.size()) {
            const TextChar& before = chars[to - 1];
            const TextChar& after = chars[k + 1];
            if (after.box.x0 - before.box.x1 < kTightGap * std::max(before.size, after.size))
                continue;
        }
        chars[to++] = chars[k];
    }
    chars.resize(to);
}

// Appends the characters of line to chars as line number `number`, without the joined marks,
// each letter composed with its marks, and without the spaces the marks brought.
void writeLine(const TextModel& model, const TextLine& line, const MarksByLetter& byLetter,
               const std::vector<bool>& joined, int number, std::vector<TextChar>& chars)
{
    const size_t from = chars.size();
    std::vector<bool> beside; // of each character written: a space next to a joined mark
    for (int i = line.first; i < line.end; ++i) {
        if (joined[size_t(i)])
            continue;
        TextChar c = model.chars[size_t(i)];
        c.line = number;
        const auto marks = byLetter.find(i);
        if (marks == byLetter.end()) {
            const bool markBefore = i > line.first && joined[size_t(i - 1)];
            const bool markAfter = i + 1 < line.end && joined[size_t(i + 1)];
            beside.push_back(c.c == U' ' && (markBefore || markAfter));
            chars.push_back(c);
            continue;
        }
        std::vector<char32_t> combining;
        for (const int mark : marks->second)
            combining.push_back(combiningMarkOf(model.chars[size_t(mark)].c));
        for (const char32_t k : composed(c.c, std::move(combining))) {
            c.c = k; // a combining mark left over shares the letter's box
            beside.push_back(false);
            chars.push_back(c);
        }
    }
    dropMarkSpaces(chars, from, beside);
}

} // namespace

char32_t combiningMarkOf(char32_t c)
{
    if (c < 0x5E || c > 0x2DD)
        return 0; // outside the table: most characters, told at once
    for (const auto& mark : kMarks)
        if (mark.first == c)
            return mark.second;
    return 0;
}

void composeAccentMarks(TextModel& model)
{
    const auto isMark = [](const TextChar& c) { return combiningMarkOf(c.c) != 0; };
    if (std::none_of(model.chars.begin(), model.chars.end(), isMark))
        return;
    const MarksByLetter byLetter = marksByLetter(model);
    if (byLetter.empty())
        return;
    std::vector<bool> joined(model.chars.size(), false);
    for (const auto& letter : byLetter)
        for (const int mark : letter.second)
            joined[size_t(mark)] = true;
    std::vector<TextChar> chars;
    chars.reserve(model.chars.size());
    std::vector<TextLine> lines;
    for (const TextLine& line : model.lines) {
        TextLine out = line;
        out.first = int(chars.size());
        writeLine(model, line, byLetter, joined, int(lines.size()), chars);
        out.end = int(chars.size());
        if (out.end > out.first)
            lines.push_back(out);
    }
    model.chars.swap(chars);
    model.lines.swap(lines);
}

} // namespace docora
