#include "layout/continuedsections.h"

#include "model/pdfpage.h"
#include "model/pdfsection.h"
#include "model/textutil.h"

#include <algorithm>

namespace {

bool Near(double a, double b, double tol) { return Mirelo_DoubleCompare(a, b, tol); }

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
    if (next.rect.y1 > previous.rect.y1)
        return false; // a continuation starts at the head of the next column
    if (previous.m_members.empty() || next.m_members.empty())
        return false;
    if (previous.m_members.size() >= 2 && next.m_members.size() >= 2)
        // The last line runs to the full width and the next first line is not indented.
        return Near(MemberRect(previous, 0).x2, MemberRect(previous, 1).x2, 10.0) &&
               Near(next.m_members[0]->rect.x1, next.m_members[1]->rect.x1, 10.0);
    return Near(MemberRect(previous, 0).x2, leftColumnRight, 10.0) &&
           Near(next.rect.x1, rightColumnLeft, 10.0);
}

bool IsContinuedAcrossPages(const CPDFSection& last, const CPDFSection& first) {
    if (last.m_members.size() < 3 || first.m_members.size() < 2)
        return true;
    const CPDFRect& lastLine = MemberRect(last, 0);
    const CPDFRect& firstLine = first.m_members[0]->rect;
    return Near(lastLine.x2, MemberRect(last, 1).x2, 1.5 * lastLine.GetHeight()) &&
           Near(firstLine.x1, first.m_members[1]->rect.x1, firstLine.GetHeight());
}

void MarkContinuedSections(const std::vector<CPDFPage*>& pages) {
    for (size_t i = 1; i < pages.size(); ++i) {
        if (pages[i - 1] == nullptr || pages[i] == nullptr)
            continue;
        const std::vector<CPDFSection*>& before = pages[i - 1]->m_basesWithSection;
        const std::vector<CPDFSection*>& after = pages[i]->m_basesWithSection;
        if (before.empty() || after.empty())
            continue;
        if (IsTextSection(before.back()) && IsTextSection(after.front()) &&
            IsContinuedAcrossPages(*before.back(), *after.front()))
            after.front()->m_con = true;
    }
}
