/*
 * Decides from line geometry whether a text section carries on the paragraph of the one before it,
 * and if so sets m_con on the later section. Within a page, the column edges are measured over the
 * whole list first, then neighbouring entries are tested against them. Across pages, a copied tail
 * of the earlier page is tested against the next page's first section. m_con is never cleared
 * here.
 */
#include "layout/continuedsections.h"

#include "model/pdfpage.h"
#include "model/pdfsection.h"
#include "model/textutil.h"

#include <algorithm>

namespace {

bool Near(double a, double b, double tol) { return Mirelo_DoubleCompare(a, b, tol); }

// fromEnd must be below the member count, or the unsigned subtraction wraps.
const CPDFRect& MemberRect(const CPDFSection& s, size_t fromEnd) {
    return s.m_members[s.m_members.size() - 1 - fromEnd]->rect;
}

bool IsTextSection(const CPDFSection* s) {
    return s != nullptr && s->type == kPDFTypeText && !s->m_members.empty();
}

} // namespace

void MarkContinuedSectionsInPage(const CPDFRect& bound, std::vector<CPDFSection*>& sections,
                                 double& leftColumnRight, double& rightColumnLeft) {
    if (sections.empty())
        return;
    const double mid = (bound.x1 + bound.x2) * 0.5;
    // The middle doubles as "nothing found yet": with mid 300, right edges 280 then 290 give 280,
    // then 290. An edge within 1.0 of the middle still counts as unset, so the next section
    // replaces it.
    double left = mid;
    double right = mid;
    for (const CPDFSection* s : sections) {
        if (s->rect.x2 <= mid)
            left = Near(left, mid, 1.0) ? s->rect.x2 : std::max(left, s->rect.x2);
        if (s->rect.x1 >= mid)
            right = Near(right, mid, 1.0) ? s->rect.x1 : std::min(right, s->rect.x1);
    }
    leftColumnRight = left;
    rightColumnLeft = right;
    for (size_t i = 1; i < sections.size(); ++i)
        if (IsTextSection(sections[i - 1]) && IsTextSection(sections[i]) &&
            IsContinuedInPage(*sections[i - 1], *sections[i], left, right))
            sections[i]->m_con = true;
}

bool IsContinuedInPage(const CPDFSection& previous, const CPDFSection& next,
                       double leftColumnRight, double rightColumnLeft) {
    // y grows downwards, so a next section starting lower in the same column fails here.
    if (next.rect.y1 > previous.rect.y1)
        return false; // a continuation starts at the head of the next column
    if (previous.m_members.empty() || next.m_members.empty())
        return false;
    if (previous.m_members.size() >= 2 && next.m_members.size() >= 2)
        // The last line runs to the full width and the next first line is not indented.
        return Near(MemberRect(previous, 0).x2, MemberRect(previous, 1).x2, 10.0) &&
               Near(next.m_members[0]->rect.x1, next.m_members[1]->rect.x1, 10.0);
    // With a single line on either side there is no neighbour to compare, so the column edges
    // stand in.
    return Near(MemberRect(previous, 0).x2, leftColumnRight, 10.0) &&
           Near(next.rect.x1, rightColumnLeft, 10.0);
}

bool IsContinuedAcrossPages(const PageTail& last, const CPDFSection& first) {
    // Too few lines to judge counts as continued; this also guards lineBefore and m_members[1]
    // below.
    if (last.lines < 3 || first.m_members.size() < 2)
        return true;
    const CPDFRect& firstLine = first.m_members[0]->rect;
    return Near(last.lastLine.x2, last.lineBefore.x2, 1.5 * last.lastLine.GetHeight()) &&
           Near(firstLine.x1, first.m_members[1]->rect.x1, firstLine.GetHeight());
}

PageTail TailOfPage(const CPDFPage& page) {
    PageTail tail;
    const std::vector<CPDFSection*>& sections = page.m_basesWithSection;
    if (sections.empty() || !IsTextSection(sections.back()))
        return tail;
    const CPDFSection& last = *sections.back();
    tail.text = true;
    tail.lines = last.m_members.size();
    tail.lastLine = MemberRect(last, 0);
    if (tail.lines >= 2)
        tail.lineBefore = MemberRect(last, 1);
    return tail;
}

void MarkContinuedFrom(const PageTail& tail, CPDFPage& page) {
    const std::vector<CPDFSection*>& sections = page.m_basesWithSection;
    if (tail.text && !sections.empty() && IsTextSection(sections.front()) &&
        IsContinuedAcrossPages(tail, *sections.front()))
        sections.front()->m_con = true;
}

void MarkContinuedSections(const std::vector<CPDFPage*>& pages) {
    for (size_t i = 1; i < pages.size(); ++i)
        if (pages[i - 1] != nullptr && pages[i] != nullptr)
            MarkContinuedFrom(TailOfPage(*pages[i - 1]), *pages[i]);
}
