/*
 * Groups consecutive text lines of a page into paragraph sections and puts each other element in a
 * section of its own. MakeSections walks the list once; TakeRun grows a paragraph by judging each
 * line against the one just before it, and SplitsFirstLine may then cut off the first line by
 * looking at the section appended last. JudgeLineJoin tries the layout rules first and falls back
 * on edges, gaps and full stops. UpdateSectionGeometry works from the members alone, so it has to
 * run after they are set.
 */
#include "layout/sectionbuilder.h"

#include "model/pdfsection.h"
#include "model/pdftext.h"
#include "model/pdfword.h"
#include "model/textutil.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

bool Near(double a, double b, double tol) { return Mirelo_DoubleCompare(a, b, tol); }
double W(const CPDFBase& l) { return l.rect.GetWidth(); }
double H(const CPDFBase& l) { return l.rect.GetHeight(); }
double F(const CPDFText& l) { return l.font.size; }

bool EndsWithFullStop(const std::u16string& text) {
    return !text.empty() && (text.back() == u'.' || text.back() == u'。');
}

// Rules 1 to 10: the layouts that join (or part) lines at once.
int JudgeByLayout(CPDFText& a, CPDFText& b) {
    const CPDFRect& ra = a.rect;
    const CPDFRect& rb = b.rect;
    if (!a.m_words.empty() && !b.m_words.empty() &&
        Near(a.m_words[0]->baseline, b.m_words[0]->baseline, 2.0))
        return kLineJoinGoOn; // two halves of one visual line
    if (W(a) < 80.0)
        return kLineJoinNo;
    const bool sameHeight = Near(H(a), H(b), 3.0);
    // y grows downwards, so this is the blank between the lines: with a 12 high, b may start at
    // most 8.4 below a's bottom.
    if (sameHeight && rb.y1 > ra.y2 + 0.7 * H(a))
        return kLineJoinNo;
    // A narrow b of another size, up to 50 wide, is left to the later rules.
    if (!Near(F(a), F(b), 1.2) && W(b) > 50.0)
        return kLineJoinNo;
    if (IsBoldFont(a.font.name) != IsBoldFont(b.font.name) && W(a) < 200.0)
        return kLineJoinNo;
    const double oL = std::max(ra.x1, rb.x1);
    const double oR = std::min(ra.x2, rb.x2);
    const double m = std::min(W(a), W(b));
    // The overlap is measured against the narrower line: widths 300 and 100 sharing 25 give 0.25,
    // enough to join. The test of m comes before the division and keeps it from dividing by a
    // width near zero.
    if (F(a) > 20.0 && F(b) > 20.0 && Near(F(a), F(b), 1.0) && ra.y2 + 0.4 * F(a) > rb.y1 &&
        oR > oL && m > 0.1 && (oR - oL) / m > 0.2)
        return kLineJoinGoOn;
    const bool close = ra.y2 + 0.7 * H(a) > rb.y1;
    if (Near(ra.x1, rb.x1, H(a)) && Near(W(a), W(b), H(a)) && sameHeight && close)
        return kLineJoinGoOn;
    if (Near(ra.x1, rb.x1, H(a)) && W(a) > 200.0 && W(b) < 60.0 && EndsWithSentencePunct(b.GetText()))
        return kLineJoinLast;
    if (Near(ra.x1, rb.x1, 2.0) && sameHeight && close && EndsWithSentencePunct(b.GetText()))
        return kLineJoinLast;
    if (oR > oL + H(a) && Near(W(a), W(b), 20.0 * H(a)) && sameHeight && rb.y1 > ra.y2 && close)
        return kLineJoinGoOn;
    // No rule decided. The value must stay below zero, because JudgeLineJoin takes anything from 0
    // up as a LineJoin.
    return -1;
}

// Whether the run's first line opens a paragraph of its own.
bool SplitsFirstLine(const std::vector<CPDFText*>& run, const CPDFSection* prev) {
    if (run.size() >= 3)
        return run[1]->rect.x1 > run[2]->rect.x1 + 1.5 * H(*run[2]);
    if (run.size() != 2 || prev == nullptr || prev->type != kPDFTypeText || prev->m_members.empty())
        return false;
    const CPDFRect& g0 = run[0]->rect;
    if (Near(g0.x1, run[1]->rect.x1, 3.0)) {
        const CPDFRect& m = prev->m_members.back()->rect;
        if (g0.y1 > m.y2 && g0.x1 - 1.5 * H(*run[0]) > m.x1)
            return true;
        // The union of the members gives the width of the previous paragraph, since its last line
        // alone may be short.
        if (prev->m_members.size() > 2) {
            CPDFRect all = prev->m_members[0]->rect;
            for (const CPDFBase* member : prev->m_members)
                all.Union(member->rect);
            return all.GetWidth() > W(*run[0]) + 20.0;
        }
        return false;
    }
    const CPDFRect& f = prev->m_members.front()->rect;
    return f.x2 >= g0.x2 && !Near(f.x2, g0.x2, 15.0);
}

// The text lines from lines[i] on that form one paragraph; i ends on the first index after it.
std::vector<CPDFText*> TakeRun(const std::vector<CPDFBase*>& lines, size_t& i) {
    std::vector<CPDFText*> run{static_cast<CPDFText*>(lines[i])};
    size_t last = i;
    size_t j = i + 1;
    while (j < lines.size() && lines[j]->type == kPDFTypeText) {
        auto* next = dynamic_cast<CPDFText*>(lines[j]);
        if (next == nullptr)
            break;
        // The comparison is with the last line taken, not the first, so a paragraph may drift
        // gradually. A refused line is not consumed: i ends on it and it opens the next run.
        const LineJoin r = JudgeLineJoin(*static_cast<CPDFText*>(lines[last]), *next);
        if (r == kLineJoinNo)
            break;
        run.push_back(next);
        last = j++;
        if (r == kLineJoinLast)
            break;
    }
    i = j;
    return run;
}

void AppendSection(std::vector<CPDFSection*>& sections, int32_t& nextId, int32_t type,
                   std::vector<CPDFBase*> members) {
    auto section = std::make_unique<CPDFSection>(nextId++);
    section->type = type;
    section->SetMembers(std::move(members));
    sections.push_back(section.release());
}

} // namespace

bool EndsWithSentencePunct(const std::u16string& text) {
    const std::u16string t = TrimLeftBlank(text);
    // Only the left side is trimmed, so a blank after the full stop makes the answer false.
    if (t.empty())
        return true;
    const char16_t c = t.back();
    return c == u'.' || c == u'。' || c == u':' || c == u'：' || c == u'!' || c == u'?';
}

LineJoin JudgeLineJoin(CPDFText& a, CPDFText& b) {
    const int byLayout = JudgeByLayout(a, b);
    if (byLayout >= 0)
        return static_cast<LineJoin>(byLayout);
    const CPDFRect& ra = a.rect;
    const CPDFRect& rb = b.rect;
    if (rb.x1 > ra.x1 && !Near(ra.x1, rb.x1, 10.0))
        return kLineJoinNo; // indented: a new paragraph
    // Only a shift to the left can still fail here, as larger shifts to the right were refused
    // above. Up to about 30 is allowed, which lets an indented first line keep its second line.
    if (!Near(ra.x1, rb.x1, 30.0))
        return kLineJoinNo;
    // a stopped well short of where b ends, so a was the last line of its paragraph.
    if (rb.x2 > ra.x2 && !Near(ra.x2, rb.x2, 10.0))
        return kLineJoinNo;
    // b starts far above a's bottom, as at the top of a next column: a ending at 700 and b
    // starting at 100 do not join.
    if (ra.y2 > rb.y1 && ra.y2 - rb.y1 > 1.5 * H(a))
        return kLineJoinNo;
    if (rb.y1 - ra.y2 > 1.3 * F(b))
        return kLineJoinNo;
    if (ra.x2 > rb.x2 && !Near(ra.x2, rb.x2, 10.0)) {
        // b is short: it ends the paragraph unless a already did.
        const std::u16string sa = RemoveBlanks(a.GetText());
        const std::u16string sb = RemoveBlanks(b.GetText());
        if (sa.empty() || sb.empty() || EndsWithFullStop(sb))
            return kLineJoinLast;
        // Here b has no full stop. If a has one, b is a short line of its own, such as a heading.
        return EndsWithFullStop(sa) ? kLineJoinNo : kLineJoinLast;
    }
    return kLineJoinGoOn;
}

void MakeSections(const std::vector<CPDFBase*>& lines, std::vector<CPDFSection*>& sections) {
    // The list may already hold sections; those must not serve as prev for this call's first run.
    const size_t firstOfPage = sections.size();
    int32_t nextId = 0;
    size_t i = 0;
    while (i < lines.size()) {
        CPDFBase* e = lines[i];
        if (e->type != kPDFTypeText || dynamic_cast<CPDFText*>(e) == nullptr) {
            AppendSection(sections, nextId, e->type, {e});
            ++i;
            continue;
        }
        const std::vector<CPDFText*> run = TakeRun(lines, i);
        const CPDFSection* prev = sections.size() > firstOfPage ? sections.back() : nullptr;
        // Must be asked before anything of this run is appended, while prev is still the section
        // before it. A run of one line never splits, so members is not left empty below.
        const bool split = SplitsFirstLine(run, prev);
        std::vector<CPDFBase*> members(run.begin(), run.end());
        if (split) {
            AppendSection(sections, nextId, kPDFTypeText, {members[0]});
            members.erase(members.begin());
        }
        AppendSection(sections, nextId, kPDFTypeText, std::move(members));
    }
}

void UpdateSectionGeometry(std::vector<CPDFSection*>& sections) {
    for (CPDFSection* section : sections) {
        // The first member's rectangle, not a union with the start (999, 999, 0, 0): that kept 999
        // as an edge of a section lying past it on a page over 999 points.
        section->rect = section->m_members.empty() ? CPDFRect(999.0, 999.0, 0.0, 0.0)
                                                   : section->m_members.front()->rect;
        for (const CPDFBase* member : section->m_members)
            section->rect.Union(member->rect);
        if (section->type != kPDFTypeText)
            continue;
        // A vector keeps the order of appearance, which the strict comparison below needs to let
        // the first font win a tie.
        std::vector<std::pair<CPDFFontInfo, double>> widths; // in order of first appearance
        for (const CPDFBase* member : section->m_members) {
            const auto* line = dynamic_cast<const CPDFTextBase*>(member);
            if (line == nullptr)
                continue;
            // Sizes are compared exactly, so 10.0 and 10.1 of one name are summed apart. Lines of
            // 200 and 60 in one font outweigh a single line of 240 in another.
            auto it = std::find_if(widths.begin(), widths.end(), [&](const auto& entry) {
                return entry.first.name == line->font.name && entry.first.size == line->font.size;
            });
            if (it == widths.end())
                widths.emplace_back(line->font, W(*line));
            else
                it->second += W(*line);
        }
        const std::pair<CPDFFontInfo, double>* best = nullptr;
        for (const auto& entry : widths)
            if (best == nullptr || entry.second > best->second)
                best = &entry;
        // Without a text member the section keeps the font it had.
        if (best != nullptr)
            section->font = best->first;
    }
}
