// Table frames from ruling lines: within each group of lines with the same ends, the bands
// between consecutive lines are judged by their text, and runs of row-like bands become tables.
#include "tables/tabledetector.h"

#include "layout/boundedsort.h"
#include "model/pdfword.h"
#include "model/textutil.h"

#include <algorithm>

namespace {

// A line reaching across most of the page stands for the whole width: text outside its own
// ends still belongs to the band.
void WidenToPage(CPDFRect& a, CPDFRect& b, double width) {
    if ((a.x2 - a.x1) / width > 0.63) {
        a.x1 = b.x1 = 0.0;
        a.x2 = b.x2 = width;
    }
}

class FrameWalk {
public:
    FrameWalk(const TablePage& page, const std::vector<CPDFRect>& group,
              std::vector<TableInfo>& found)
        : page_(page), group_(group), found_(found) {}

    void Run() {
        const int n = static_cast<int>(group_.size());
        cellBands_.assign(group_.size(), false);
        int start = 0;
        for (int i = 0; i + 1 < n; ++i)
            start = JudgeBand(i, start);
        if (start < n - 1) {
            CPDFRect a = group_[static_cast<size_t>(start)];
            CPDFRect b = group_[static_cast<size_t>(n - 1)];
            WidenToPage(a, b, page_.width);
            PhraseList cells;
            CTableDetector::PhrasesBetweenLines(a, b, page_.wordLists, cells, true);
            if (cells.size() > 1 && IsTableText(cells))
                Record(start, n - 1);
        }
    }

private:
    // Returns the start of the frame that goes on after band i.
    int JudgeBand(int i, int start) {
        const CPDFRect& upper = group_[static_cast<size_t>(i)];
        const CPDFRect& lower = group_[static_cast<size_t>(i + 1)];
        CPDFRect a = upper;
        CPDFRect b = lower;
        const double h = b.y1 - a.y1;
        WidenToPage(a, b, page_.width);
        PhraseList cells;
        if (!CTableDetector::PhrasesBetweenLines(a, b, page_.wordLists, cells, true))
            return start;
        cellBands_[static_cast<size_t>(i)] = CTableDetector::HasCellGap(upper, lower, page_);
        const bool closes =
            CTableDetector::IsCaptionLines(cells) ||
            (h > 50.0 && CTableDetector::IsTextCrossingFrame(upper, lower, page_)) ||
            (i >= 2 && h > 90.0 && !CTableDetector::HasTextColumns(upper, lower, page_));
        if (!closes)
            return CTableDetector::HasUniformFontSize(cells) ? start : i + 1;
        if (start < i) {
            PhraseList frameCells;
            CTableDetector::PhrasesBetweenLines(group_[static_cast<size_t>(start)], upper,
                                                page_.wordLists, frameCells, true);
            if (IsTableText(frameCells))
                Record(start, i);
        }
        return i + 1;
    }

    bool IsTableText(const PhraseList& cells) const {
        return CTableDetector::HasUniformFontSize(cells) &&
               !CTableDetector::IsFirstPageFrontMatter(page_.pageNumber,
                                                       CTableDetector::Pointers(cells));
    }

    // A frame whose text nowhere stands in cells is a box around text, such as a code example,
    // not a table; its lines stay text (and a sentence between two boxes stays in its
    // paragraph).
    void Record(int s, int e) {
        if (std::none_of(cellBands_.begin() + s, cellBands_.begin() + e,
                         [](bool cells) { return cells; }))
            return;
        const CPDFRect& top = group_[static_cast<size_t>(s)];
        const CPDFRect& bottom = group_[static_cast<size_t>(e)];
        TableInfo table;
        table.tableRect = CPDFRect(top.x1, top.y1, bottom.x2, bottom.y2);
        CTableDetector::BuildTableLines(page_, group_, s, e, table);
        found_.push_back(std::move(table));
    }

    const TablePage& page_;
    const std::vector<CPDFRect>& group_;
    std::vector<TableInfo>& found_;
    std::vector<bool> cellBands_; // per band: its text stands in cells
};

} // namespace

void CTableDetector::AssembleTables() {
    pageTables.clear();
    for (const TablePage& page : workPages) {
        PageTables entry;
        entry.pageNumber = page.pageNumber;
        std::vector<TableInfo> candidates;
        std::vector<CPDFRect> remaining = page.hLines;
        std::vector<CPDFRect> group;
        while (NextRuleGroup(remaining, group)) {
            if (group.size() < 2)
                continue;
            BoundedSort(group, [](const CPDFRect& a, const CPDFRect& b) { return a.y2 < b.y2; });
            FrameWalk(page, group, candidates).Run();
        }
        std::vector<TableInfo> kept;
        DropNestedTables(candidates, kept);
        DropImageTables(kept, page.imageRegions, entry.tables);
        FindTableTitles(entry);
        DropSmallUntitledTables(entry, page.width, page.height);
        if (!entry.tables.empty())
            pageTables.push_back(std::move(entry));
    }
}

bool CTableDetector::IsCaptionLines(const PhraseList& phrases) {
    std::vector<const CPDFWord*> nonBlank;
    for (const auto& phrase : phrases) {
        if (IsChineseTableCaption(phrase->m_text) || IsEnglishTableCaption(phrase->m_text))
            return true;
        if (phrase->m_text.find_first_not_of(u" \u3000") != std::u16string::npos)
            nonBlank.push_back(phrase.get());
    }
    if (nonBlank.empty() || nonBlank.size() > 2)
        return false;
    const std::u16string& last = nonBlank.back()->m_text;
    const size_t n = last.size();
    if (n >= 2 && (last[n - 1] == u'表' || last.compare(n - 2, 2, u"表:") == 0))
        return true;
    return nonBlank.size() == 1 && WStringEqualNoCase(last, u"我国主要行业的RCA指数", true);
}
