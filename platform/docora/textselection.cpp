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

// Where a stream selection starts or ends: the nearest character of the line whose height
// holds p (the nearest such line across, then the one whose middle is nearest); the nearest
// character of the page only when no line holds p. A point beside a large title line would
// otherwise reach a character of a longer, smaller line just below it.
int streamChar(const TextModel& model, fz_point p) {
    int bestLine = -1;
    double bestAcross = DBL_MAX, bestDown = DBL_MAX;
    for (size_t k = 0; k < model.lines.size(); ++k) {
        const TextLine& line = model.lines[k];
        if (line.first >= line.end || p.y < line.box.y0 || p.y > line.box.y1)
            continue;
        const double across = p.x < line.box.x0   ? line.box.x0 - p.x
                              : p.x > line.box.x1 ? p.x - line.box.x1
                                                  : 0;
        const double down = std::fabs(p.y - (line.box.y0 + line.box.y1) / 2);
        if (across < bestAcross || (across == bestAcross && down < bestDown)) {
            bestLine = int(k);
            bestAcross = across;
            bestDown = down;
        }
    }
    if (bestLine < 0)
        return nearestChar(model, p);
    const TextLine& line = model.lines[bestLine];
    int best = line.first;
    double bestDistance = DBL_MAX;
    for (int i = line.first; i < line.end; ++i) {
        const double d = distance(model.chars[i].box, p);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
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
        int a = streamChar(model, from), b = streamChar(model, to);
        return runsBetween(model, std::min(a, b), std::max(a, b));
    }
    }
    return {};
}

} // namespace docora
