// ViewHistory: the back and forward stacks of a page view. A state close to the newest one (same
// page, zoom, rotations and layout, x and y within 20 percentage points) is not recorded again;
// recording a new state empties the forward stack. Plain value; GUI thread; never throws.
#pragma once

#include "pageview/navigation/hisview.h"

#include <QStack>

class ViewHistory {
public:
    void record(const HISView& state);
    // The state to go to, or null when there is none. Going back needs two states: the top of
    // the back stack is the place the reader is at.
    const HISView* back();
    const HISView* forward();

    bool canGoBack() const { return !m_back.isEmpty(); }
    bool canGoForward() const { return !m_forward.isEmpty(); }
    const HISView* top() const { return m_back.isEmpty() ? nullptr : &m_back.top(); }
    int backCount() const { return m_back.size(); }
    int forwardCount() const { return m_forward.size(); }

private:
    QStack<HISView> m_back;
    QStack<HISView> m_forward;
};
