// Table lines: the frame's rules thinned of doubled ones, the frame's columns, separators
// inferred from gaps in the text, and the choice between close vertical lines.
#include "tables/tabledetector.h"

#include "model/pdfword.h"

#include <algorithm>
#include <cmath>

namespace {

// Fills a table's lists of horizontal and vertical lines from a group of frame rules.
// BuildTableLines finishes the horizontal lines first, then the columns, and hands the wider gaps
// of both to InferGapLines along with the words found there. ResolveCloseVerticalLines must run
// last, because it measures a table's head and body by the finished hLines. The two Judge
// functions only return a verdict on a pair of neighbouring vertical lines; the loop in
// ResolveCloseVerticalLines acts on it.
std::vector<CPDFWord*> WordsIn(const TablePage& page, const CPDFRect& rect) {
    std::vector<CPDFWord*> words;
    CTableDetector::GetElementsInRect(page.wordLists, rect, words);
    return words;
}

// Whether the words leave more room on c's side than on n's: then c is the better separator.
// With no word to measure, the right-hand line is kept.
bool MoreRoomLeft(const std::vector<CPDFWord*>& words, const CPDFRect& c, const CPDFRect& n) {
    if (words.empty())
        return false;
    double minX = kTableMaxF;
    double maxX = -kTableMaxF;
    for (const CPDFWord* w : words) {
        minX = std::min(minX, w->rect.x1);
        maxX = std::max(maxX, w->rect.x2);
    }
    // With c at 100, n at 130 and words from 112 to 125, the room is 12 on the left against 5 on
    // the right, so c wins. A tie answers false and so favours n.
    return minX - c.x1 > n.x2 - maxX;
}

// A verdict is about the left line of a pair: keep it and judge the neighbour next, keep it and
// leave the neighbour out, or leave it out itself.
enum class Verdict { kKeep, kKeepSkipNext, kDrop };

Verdict JudgeClosePair(const TablePage& page, const TableLine& c, const TableLine& n) {
    if (c.type == kTableLineFrame)
        return n.type == kTableLineInferred ? Verdict::kKeepSkipNext : Verdict::kKeep;
    if (n.type == kTableLineFrame)
        return Verdict::kDrop;
    // Neither line belongs to the frame here, so the words between them decide which of the two
    // goes.
    const CPDFRect span(c.rect.x1, c.rect.y1, n.rect.x2, n.rect.y2);
    return MoreRoomLeft(WordsIn(page, span), c.rect, n.rect) ? Verdict::kKeepSkipNext
                                                             : Verdict::kDrop;
}

Verdict JudgeDistantPair(const TablePage& page, const std::vector<TableLine>& hL, size_t i,
                         const TableLine& c, const TableLine& n) {
    // The head lies between hL[0] and hL[1] and the body between hL[1] and the last line. With
    // fewer than three lines there are no two such parts to compare, and with fewer than two hL[1]
    // would not exist.
    if (hL.size() < 3)
        return Verdict::kKeep;
    const std::vector<CPDFWord*> head =
        WordsIn(page, CPDFRect(c.rect.x1, hL[0].rect.y1, n.rect.x2, hL[1].rect.y2));
    const std::vector<CPDFWord*> body =
        WordsIn(page, CPDFRect(c.rect.x1, hL[1].rect.y1, n.rect.x2, hL.back().rect.y2));
    const bool someEmpty = head.empty() || body.empty();
    if (c.type == kTableLineFrame) {
        // An inferred line beside a frame line goes when head or body is empty between them,
        // except after the leftmost line (i is 0).
        if (n.type == kTableLineInferred && someEmpty && i != 0)
            return Verdict::kKeepSkipNext;
        return Verdict::kKeep;
    }
    if (n.type == kTableLineFrame)
        return someEmpty ? Verdict::kDrop : Verdict::kKeep;
    // Where only one part has words, those words choose between the lines. When both parts have
    // words, or neither has, the left line stays.
    if (head.empty() && !body.empty())
        return MoreRoomLeft(body, c.rect, n.rect) ? Verdict::kKeepSkipNext : Verdict::kDrop;
    if (!head.empty() && body.empty())
        return MoreRoomLeft(head, c.rect, n.rect) ? Verdict::kKeepSkipNext : Verdict::kDrop;
    return Verdict::kKeep;
}

} // namespace

void CTableDetector::BuildTableLines(const TablePage& page, const std::vector<CPDFRect>& group,
                                     int s, int e, TableInfo& table) {
    table.hLines.clear();
    std::vector<CPDFRect> h;
    DropDoubledLines(page, group, s, e, h);
    for (size_t k = 0; k < h.size(); ++k) {
        table.hLines.push_back(TableLine{h[k], kTableLineFrame});
        // The first row of a frame of three or more lines is its head: never divided.
        if (k + 1 < h.size() && (k != 0 || h.size() < 3) &&
            std::fabs(h[k].y1 - h[k + 1].y2) > 41.0) {
            // The call gets hLines after h[k] and before h[k + 1] is pushed, so whatever it
            // appends lands between the two rules.
            const CPDFRect row(h[k].x1, h[k].y1, h[k + 1].x2, h[k + 1].y2);
            InferGapLines(h[k], h[k + 1], false, WordsIn(page, row), page, table.hLines);
        }
    }
    table.vLines.clear();
    const CPDFRect& top = group[static_cast<size_t>(s)];
    const CPDFRect& bottom = group[static_cast<size_t>(e)];
    std::vector<CPDFRect> columns;
    GetFrameColumns(CPDFRect(top.x1, top.y1, bottom.x2, bottom.y2), page, columns);
    std::vector<CPDFRect> v;
    // Both bounds are inclusive: an empty column list gives last = -1, and the loop does not run.
    DropDoubledLines(page, columns, 0, static_cast<int>(columns.size()) - 1, v);
    for (size_t k = 0; k < v.size(); ++k) {
        table.vLines.push_back(TableLine{v[k], kTableLineFrame});
        // A lone pair of columns is searched at any width. From three columns on, a gap must
        // exceed 55: lines at 50, 90 and 200 have only the second gap searched.
        if (k + 1 < v.size() && (v.size() < 3 || std::fabs(v[k].x1 - v[k + 1].x2) > 55.0)) {
            const CPDFRect column(v[k].x1, v[k].y1, v[k + 1].x2, v[k + 1].y2);
            InferGapLines(v[k], v[k + 1], true, WordsIn(page, column), page, table.vLines);
        }
    }
    ResolveCloseVerticalLines(page, table);
}

bool CTableDetector::DropDoubledLines(const TablePage& page, const std::vector<CPDFRect>& lines,
                                      int first, int last, std::vector<CPDFRect>& out) {
    out.clear();
    for (int i = first; i <= last; ++i) {
        const CPDFRect& line = lines[static_cast<size_t>(i)];
        // The first and last lines stay unconditionally, as they bound the range. With tops at
        // 100, 200, 202 and 300 and no words between the middle two, 200 is left out and 202
        // stays.
        if (i != first && i < last) {
            const CPDFRect& next = lines[static_cast<size_t>(i + 1)];
            if (next.y1 - line.y1 < 2.9 &&
                WordsIn(page, CPDFRect(line.x1, line.y1, next.x2, next.y2)).empty())
                continue;
        }
        out.push_back(line);
    }
    return true;
}

bool CTableDetector::ResolveCloseVerticalLines(const TablePage& page, TableInfo& table) {
    std::vector<TableLine> v;
    // The swap empties vLines for refilling, while c and n refer to elements of v, which no longer
    // changes.
    v.swap(table.vLines);
    const std::vector<TableLine>& hL = table.hLines;
    for (size_t i = 0; i < v.size(); ++i) {
        const TableLine& c = v[i];
        if (i + 1 == v.size()) {
            table.vLines.push_back(c);
            break;
        }
        const TableLine& n = v[i + 1];
        const Verdict verdict = std::fabs(c.rect.x1 - n.rect.x1) < 20.5
                                    ? JudgeClosePair(page, c, n)
                                    : JudgeDistantPair(page, hL, i, c, n);
        if (verdict != Verdict::kDrop)
            table.vLines.push_back(c);
        // If the skipped neighbour was the last line, the loop ends here and the branch for the
        // last line is not reached.
        if (verdict == Verdict::kKeepSkipNext)
            ++i;
    }
    return true;
}
