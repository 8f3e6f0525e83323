#include "textselection.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace docora {
namespace {

bool isBlank(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0;
}

double distance(const fz_rect& r, fz_point p) {
    double dx = p.x < r.x0 ? r.x0 - p.x : p.x > r.x1 ? p.x - r.x1 : 0;
    double dy = p.y < r.y0 ? r.y0 - p.y : p.y > r.y1 ? p.y - r.y1 : 0;
    return std::hypot(dx, dy);
}

// The character under p, else the nearest one; -1 on a page without text.
int nearestChar(const TextModel& model, fz_point p) {
    int best = -1;
    double bestDistance = DBL_MAX;
    for (size_t i = 0; i < model.chars.size(); ++i) {
        double d = distance(model.chars[i].box, p);
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

fz_point centre(const fz_rect& r) { return fz_make_point((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2); }

// Whether line a should take a point that both lines' heights hold before line b. Lines stacked
// in one column overlap in height (ascent and descent reach past the leading): the nearer
// middle wins, or a point just below a line's end would fall into the line under it. Lines side
// by side (columns) win by being nearer across.
bool betterLine(const TextLine& a, const TextLine& b, fz_point p) {
    const auto across = [p](const TextLine& l) {
        return p.x < l.box.x0 ? l.box.x0 - p.x : p.x > l.box.x1 ? p.x - l.box.x1 : 0.0f;
    };
    const auto down = [p](const TextLine& l) { return std::fabs(p.y - (l.box.y0 + l.box.y1) / 2); };
    const bool stacked = a.box.x0 < b.box.x1 && b.box.x0 < a.box.x1;
    if (stacked && down(a) != down(b))
        return down(a) < down(b);
    return across(a) < across(b) || (across(a) == across(b) && down(a) < down(b));
}

// The line a stream selection's end point p belongs to: among the lines whose height holds p the
// one betterLine prefers; the line of the nearest character of the page only when no line holds
// p (a point beside a large title line would otherwise reach a longer, smaller line just below
// it). -1 on a page without text.
int streamLine(const TextModel& model, fz_point p) {
    int best = -1;
    for (size_t k = 0; k < model.lines.size(); ++k) {
        const TextLine& line = model.lines[k];
        if (line.first >= line.end || p.y < line.box.y0 || p.y > line.box.y1)
            continue;
        if (best < 0 || betterLine(line, model.lines[best], p))
            best = int(k);
    }
    if (best >= 0)
        return best;
    const int i = nearestChar(model, p);
    return i < 0 ? -1 : model.chars[i].line;
}

// Where a stream selection starts or ends: the character boundary of p's line nearest p, as the
// index of the first character after it (the line's end when p lies past its last character's
// middle). A character counts only once p passes its middle, along the line's writing
// direction: a drag that stops on the first stroke of the next word takes none of it.
int streamCaret(const TextModel& model, fz_point p) {
    const int k = streamLine(model, p);
    if (k < 0)
        return -1;
    const TextLine& line = model.lines[k];
    const fz_point first = centre(model.chars[line.first].box);
    const fz_point last = centre(model.chars[line.end - 1].box);
    fz_point dir = fz_make_point(last.x - first.x, last.y - first.y);
    if (dir.x == 0 && dir.y == 0)
        dir = fz_make_point(1, 0); // one character, or all in one place: left to right
    for (int i = line.first; i < line.end; ++i) {
        const fz_point c = centre(model.chars[i].box);
        if ((p.x - c.x) * dir.x + (p.y - c.y) * dir.y < 0)
            return i;
    }
    return line.end;
}

// The character whose box holds p, else -1 (line and word picks need a hit).
int charAt(const TextModel& model, fz_point p) {
    int i = nearestChar(model, p);
    return i >= 0 && fz_is_point_inside_rect(p, model.chars[i].box) ? i : -1;
}

// Splits the character range [a, b] into one run per line.
std::vector<SelectedRun> runsBetween(const TextModel& model, int a, int b) {
    std::vector<SelectedRun> runs;
    for (int k = model.chars[a].line; k <= model.chars[b].line; ++k) {
        const TextLine& line = model.lines[k];
        runs.push_back({std::max(a, line.first), std::min(b + 1, line.end)});
    }
    return runs;
}

std::vector<SelectedRun> blockRuns(const TextModel& model, fz_point from, fz_point to) {
    fz_rect area = fz_make_rect(std::min(from.x, to.x), std::min(from.y, to.y),
                                std::max(from.x, to.x), std::max(from.y, to.y));
    std::vector<SelectedRun> runs;
    for (const TextLine& line : model.lines) {
        SelectedRun run{-1, -1};
        for (int i = line.first; i < line.end; ++i) {
            const fz_rect& b = model.chars[i].box;
            fz_point centre = fz_make_point((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
            if (!fz_is_point_inside_rect(centre, area))
                continue;
            if (run.first < 0)
                run.first = i;
            run.end = i + 1;
        }
        if (run.first >= 0)
            runs.push_back(run);
    }
    return runs;
}

std::vector<SelectedRun> wordRun(const TextModel& model, int hit) {
    if (hit < 0 || isBlank(model.chars[hit].c))
        return {};
    const TextLine& line = model.lines[model.chars[hit].line];
    int first = hit, end = hit + 1;
    while (first > line.first && !isBlank(model.chars[first - 1].c))
        --first;
    while (end < line.end && !isBlank(model.chars[end].c))
        ++end;
    return {{first, end}};
}

} // namespace

std::vector<SelectedRun> selectText(const TextModel& model, fz_point from, fz_point to,
                                    SelectMode mode) {
    if (model.chars.empty())
        return {};
    switch (mode) {
    case SelectMode::Page:
        return runsBetween(model, 0, int(model.chars.size()) - 1);
    case SelectMode::Block:
        return blockRuns(model, from, to);
    case SelectMode::Line: {
        int hit = charAt(model, from);
        if (hit < 0)
            return {};
        const TextLine& line = model.lines[model.chars[hit].line];
        return {{line.first, line.end}};
    }
    case SelectMode::Word:
        return wordRun(model, charAt(model, from));
    case SelectMode::Stream: {
        const int a = streamCaret(model, from), b = streamCaret(model, to);
        if (a < 0 || b < 0 || a == b)
            return {}; // the two points stand between the same two characters
        return runsBetween(model, std::min(a, b), std::max(a, b) - 1);
    }
    }
    return {};
}

} // namespace docora
