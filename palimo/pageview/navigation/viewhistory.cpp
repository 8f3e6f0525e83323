/*
 * Keeps visited states on two stacks, with the present place on top of the back stack.
 */
#include "pageview/navigation/viewhistory.h"

#include <cmath>

namespace {

bool samePlace(const HISView& a, const HISView& b)
{
    return a.page == b.page && a.scale == b.scale && a.scale_mode == b.scale_mode
        && a.layout_mode == b.layout_mode && a.rotate == b.rotate && a.page_rotate == b.page_rotate
        && std::abs(a.x - b.x) <= 20 && std::abs(a.y - b.y) <= 20;
}

} // namespace

void ViewHistory::record(const HISView& state)
{
    if (!m_back.isEmpty() && samePlace(m_back.top(), state))
        return;
    m_back.push(state);
    m_forward.clear();
}

const HISView* ViewHistory::back()
{
    if (m_back.size() < 2)
        return nullptr;
    // With A, B and C recorded, this moves C to the forward stack and returns B. The pointer
    // refers into the stack, so a later change can invalidate it.
    m_forward.push(m_back.pop());
    return &m_back.top();
}

const HISView* ViewHistory::forward()
{
    if (m_forward.isEmpty())
        return nullptr;
    m_back.push(m_forward.pop());
    return &m_back.top();
}
