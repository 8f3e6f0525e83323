// The detector's records, the order of its passes and the simple passes: ruling lines from the
// paths, their merging, content boxes and the two line filters.
#include "tables/tabledetector.h"

#include "layout/boundedsort.h"
#include "model/pdfimage.h"
#include "model/pdfpage.h"
#include "model/pdfpath.h"
#include "model/pdfword.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A page drawn as fine line art gives no table at all: the merge and assembly stay bounded.
constexpr size_t kMaxRulesPerDirection = 10000;

// Lines of one direction sharing a key (within 1.2) whose runs nearly touch become one line.
// For horizontal lines the key is y1 and the run goes along x; for vertical ones the other way.
std::vector<CPDFRect> MergeLines(std::vector<CPDFRect> pool, bool horizontal) {
    // Each round takes the first line of the pool, gathers the lines whose key is near its own and
    // sweeps them along the run. Nearness is measured from that first line and does not chain:
    // with keys 100, 101 and 102 in this order, 102 starts a group of its own.
    std::vector<CPDFRect> merged;
    const auto key = [horizontal](const CPDFRect& r) { return horizontal ? r.y1 : r.x1; };
    const auto lo = [horizontal](const CPDFRect& r) { return horizontal ? r.x1 : r.y1; };
    const auto hi = [horizontal](const CPDFRect& r) -> double { return horizontal ? r.x2 : r.y2; };
    // The largest gap that is still bridged. Horizontal runs 10..100 and 108..200 join into
    // 10..200, since 100 + 10 reaches 108; a run starting at 112 would stay separate.
    const double reach = horizontal ? 10.0 : 2.0;
    // The lists keep their room from group to group: grown afresh for each, a page of many
    // rules copied its lines over and over.
    merged.reserve(pool.size());
    std::vector<CPDFRect> group;
    std::vector<CPDFRect> rest;
    group.reserve(pool.size());
    rest.reserve(pool.size());
    while (!pool.empty()) {
        // The first line always leaves the pool, so the pool shrinks each round and the loop ends.
        group.assign(1, pool.front());
        rest.clear();
        for (size_t i = 1; i < pool.size(); ++i)
            (std::fabs(key(pool[0]) - key(pool[i])) < 1.2 ? group : rest).push_back(pool[i]);
        pool.swap(rest);
        // The sweep compares only with the current run, which works because the starts are in
        // ascending order.
        BoundedSort(group, [&](const CPDFRect& a, const CPDFRect& b) {
            return lo(a) < lo(b) || (lo(a) == lo(b) && hi(a) < hi(b));
        });
        CPDFRect current = group.front();
        for (size_t i = 1; i < group.size(); ++i) {
            const CPDFRect& next = group[i];
            // The maximum keeps the longer end when the next line lies wholly inside the current
            // one. The other coordinates stay those of the run's first line.
            if (hi(current) + reach >= lo(next)) {
                (horizontal ? current.x2 : current.y2) = std::max(hi(current), hi(next));
            } else {
                merged.push_back(current);
                current = next;
            }
        }
        // The loop stores a run only when a gap follows it, so the last one is stored here.
        merged.push_back(current);
    }
    return merged;
}

// Removes the lines for which drop holds; the others keep their order.
template <typename Drop> void RemoveLines(std::vector<CPDFRect>& lines, Drop drop) {
    lines.erase(std::remove_if(lines.begin(), lines.end(), drop), lines.end());
}

} // namespace

// Casting a double outside the int32_t range is undefined in C++, so such values are held at the
// limits and NaN gives 0. Other values lose their fraction: 3.9 gives 3 and -3.9 gives -3.
int32_t TruncToInt(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

void CTableDetector::CollectPathRules(const CPDFPath& path, double width, double height,
                                      std::vector<CPDFRect>& hLines,
                                      std::vector<CPDFRect>& vLines) {
    if (path.rectOnly ||
        (path.style.size() >= 13 && path.style.find("fill: #FFFFFF") != std::string::npos))
        return;
    // Lines are gathered here and handed over only at the end, so a curve late in the path also
    // discards the straight segments before it.
    std::vector<CPDFRect> h;
    std::vector<CPDFRect> v;
    PathPoint current;
    for (size_t i = 0; i < path.ops.size(); ++i) {
        // A curve makes the whole path a drawing, not a set of rules.
        if (path.ops[i] == kPathCurveTo || i >= path.points.size())
            return;
        // Operations and points are read side by side by one index, and each point becomes the
        // start of the next segment. A move only sets that start.
        const PathPoint q = path.points[i];
        const PathPoint p = current;
        current = q;
        if (path.ops[i] == kPathMoveTo)
            continue;
        // Tested before the horizontal case, so a segment shorter than 1.2 both ways counts as
        // vertical. The ends are ordered to give y1 <= y2.
        if (std::fabs(p.x - q.x) < 1.2) {
            v.push_back(p.y > q.y ? CPDFRect(q.x, q.y, p.x, p.y) : CPDFRect(p.x, p.y, q.x, q.y));
        } else if (std::fabs(p.y - q.y) < 1.2) {
            CPDFRect r = p.x > q.x ? CPDFRect(q.x, q.y, p.x, p.y) : CPDFRect(p.x, p.y, q.x, q.y);
            // Clamping comes before the length test, so a line beside the page collapses and is
            // dropped. On a width of 600, -20..300 becomes 0..300, while 610..700 becomes 600..600
            // and goes.
            r.x1 = std::min(std::max(r.x1, 0.0), width);
            r.x2 = std::min(std::max(r.x2, 0.0), width);
            if (std::fabs(r.x2 - r.x1) > 1.0 && r.y1 > 0 && r.y1 <= height)
                h.push_back(r);
        }
    }
    vLines.insert(vLines.end(), v.begin(), v.end());
    hLines.insert(hLines.end(), h.begin(), h.end());
}

void CTableDetector::Clear() {
    pages.clear();
    workPages.clear();
    contentBoxes.clear();
    pageTables.clear();
    headerLimits.clear();
}

// Fills pages with the raw rules, words and image areas; the passes of Detect filter copies in
// workPages. The word lists hold the source pages' pointers, so those words must outlive their use
// here.
void CTableDetector::Build(const std::vector<CPDFPage*>& pageVector) {
    Clear();
    for (const CPDFPage* source : pageVector) {
        if (source == nullptr)
            continue;
        TablePage page;
        page.pageNumber = source->m_pageNumber;
        page.width = source->m_width;
        page.height = source->m_height;
        page.wordLists.push_back(source->m_words);
        for (const CPDFPath* path : source->m_paths)
            if (path != nullptr)
                CollectPathRules(*path, page.width, page.height, page.hLines, page.vLines);
        for (const CPDFImage* image : source->m_images) {
            if (image == nullptr)
                continue;
            TableCaption region;
            region.tableRect = image->rect;
            page.imageRegions.push_back(region);
        }
        if (page.vLines.size() > kMaxRulesPerDirection)
            page.vLines.clear();
        if (page.hLines.size() > kMaxRulesPerDirection)
            page.hLines.clear();
        pages.push_back(std::move(page));
    }
}

// The header limits have to be found between the two halves, because FinishTables starts by
// dropping lines with them.
void CTableDetector::Detect() {
    PreparePages();
    FindHeaderLimits();
    FinishTables();
}

// Merging comes before the length filter, so that a rule drawn in pieces is judged as a whole. On
// a width of 600, five touching pieces of 40 make 200, a share of 0.33, and stay; one piece alone
// has 0.07 and would go.
void CTableDetector::PreparePages() {
    MergeRulingLines();
    for (TablePage& page : workPages) {
        BoundedSort(page.hLines, [](const CPDFRect& a, const CPDFRect& b) { return a.y1 < b.y1; });
        BoundedSort(page.vLines, [](const CPDFRect& a, const CPDFRect& b) { return a.x1 < b.x1; });
    }
    ComputeContentBoxes();
    DropShortLines(0.25);
}

// Lines at or above the header limit must go first, or AssembleTables could pair one with a rule
// of the body and frame the text between.
void CTableDetector::FinishTables() {
    DropLinesAboveHeader();
    AssembleTables();
}

// Rebuilds workPages from pages and leaves pages as they are, so the lines dropped by later
// filters come back when this runs again.
void CTableDetector::MergeRulingLines() {
    workPages.clear();
    for (const TablePage& page : pages) {
        TablePage work;
        work.pageNumber = page.pageNumber;
        work.width = page.width;
        work.height = page.height;
        work.wordLists = page.wordLists;
        work.imageRegions = page.imageRegions;
        work.hLines = MergeLines(page.hLines, true);
        work.vLines = MergeLines(page.vLines, false);
        workPages.push_back(std::move(work));
    }
}

void CTableDetector::ComputeContentBoxes() {
    contentBoxes.clear();
    for (const TablePage& page : pages) {
        // The box starts inside out, so the first rectangle that grows it sets the left and top
        // edges.
        CPDFRect box(kTableMaxF, kTableMaxF, 0.0, 0.0);
        bool any = false;
        const auto grow = [&](const CPDFRect& r) {
            box.x1 = std::min(box.x1, r.x1);
            box.y1 = std::min(box.y1, r.y1);
            box.x2 = std::max(box.x2, r.x2);
            box.y2 = std::max(box.y2, r.y2);
            any = true;
        };
        for (const auto& list : page.wordLists)
            for (const CPDFWord* word : list)
                if (word != nullptr)
                    grow(word->rect);
        for (const TableCaption& region : page.imageRegions)
            grow(region.tableRect);
        // A page without words and images takes its full area, so the inverted start values never
        // reach contentBoxes.
        if (!any)
            box = CPDFRect(0.0, 0.0, page.width, page.height);
        contentBoxes.push_back(PageContentBox{page.pageNumber, box});
    }
}

void CTableDetector::DropShortLines(double ratio) {
    for (TablePage& page : workPages) {
        const double width = page.width;
        // Horizontal lines are measured against the page width, vertical ones by a fixed length.
        // With ratio 0.25 and a width of 600, horizontal lines under 150 go.
        RemoveLines(page.hLines, [&](const CPDFRect& r) { return (r.x2 - r.x1) / width < ratio; });
        RemoveLines(page.vLines, [](const CPDFRect& r) { return r.y2 - r.y1 < 20.0; });
    }
}

void CTableDetector::DropLinesAboveHeader() {
    for (TablePage& page : workPages) {
        const auto limit =
            std::find_if(headerLimits.begin(), headerLimits.end(),
                         [&](const HeaderLimit& h) { return h.pageNumber == page.pageNumber; });
        // A page with no header limit keeps all its lines.
        if (limit == headerLimits.end())
            continue;
        const double y = limit->y;
        const double height = page.height;
        // Horizontal lines get a margin of 2.0 below the limit: with y = 60 a line at 61 goes and
        // one at 63 stays. Vertical lines get no margin and are judged by their upper end alone,
        // so one that starts above the limit goes even if it runs far down the page.
        RemoveLines(page.hLines,
                    [&](const CPDFRect& r) { return r.y1 / height <= (y + 2.0) / height; });
        RemoveLines(page.vLines, [&](const CPDFRect& r) { return r.y1 / height <= y / height; });
    }
}
