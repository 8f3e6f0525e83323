#include "api/streaming/pagestream.h"

#include "api/pagelayout.h"
#include "model/pdfpage.h"
#include "model/pdfword.h"
#include "tables/maketable.h"
#include "tables/tabledetector.h"

#include <deque>
#include <utility>

namespace {

struct HeldPage {
    CPDFPage* page = nullptr;
    std::unique_ptr<CTableDetector> tables; // this page's table pass, waiting for its limit
    HeaderLimit limit;
    long topIndex = -1; // its entry in the top phrases, -1 without one
};

} // namespace

struct PageLayoutStream::State {
    std::deque<HeldPage> held;
    std::vector<TopPhrase> tops;
    bool haveFirst = false;
    HeaderLimit firstLimit;
    size_t pageIndex = 0;
};

PageLayoutStream::PageLayoutStream(int flags, LaidOut laidOut)
    : m_state(std::make_unique<State>()), m_flags(flags), m_laidOut(std::move(laidOut)) {}

PageLayoutStream::~PageLayoutStream() {
    for (HeldPage& h : m_state->held) {
        std::vector<CPDFPage*> one{h.page};
        h.tables.reset();
        DestroyPages(one);
    }
}

size_t PageLayoutStream::heldPages() const {
    return m_state->held.size();
}

void PageLayoutStream::add(CPDFPage* page) {
    if (page == nullptr)
        return;
    State& s = *m_state;
    page->PrepareData(m_flags);
    HeldPage h;
    h.page = page;
    h.tables = std::make_unique<CTableDetector>(std::vector<CPDFPage*>{page});
    CTableDetector& d = *h.tables;
    d.PreparePages();
    bool fallback = false;
    if (!s.haveFirst) {
        d.FirstPageHeaderLimit();
        s.firstLimit = d.headerLimits.front();
        s.haveFirst = true;
    } else {
        // Later pages are measured against the first page's limit, as in the whole pass.
        d.headerLimits.assign(1, s.firstLimit);
        d.PageHeaderLimit(0, fallback);
    }
    h.limit = d.headerLimits.back();
    if (auto phrase = d.GetTopPhrase(1)) {
        s.tops.push_back(TopPhrase{std::move(phrase), s.pageIndex, fallback});
        h.topIndex = static_cast<long>(s.tops.size()) - 1;
    }
    ++s.pageIndex;
    s.held.push_back(std::move(h));
    release(false);
}

void PageLayoutStream::finish() {
    release(true);
}

void PageLayoutStream::release(bool atEnd) {
    State& s = *m_state;
    while (!s.held.empty()) {
        HeldPage& h = s.held.front();
        if (h.topIndex >= 0) {
            const size_t k = static_cast<size_t>(h.topIndex);
            const size_t seen = s.tops.size();
            // With four or more top phrases and the two after this one known, no later page
            // changes this page's answer; before that only the end of the document settles it.
            if (!atEnd && !(seen >= 4 && k + 2 < seen))
                return;
            if (CTableDetector::MovesBelowTopPhrase(s.tops, k, seen))
                h.limit.y = s.tops[k].phrase->rect.y2;
        }
        CTableDetector& d = *h.tables;
        d.headerLimits.assign(1, h.limit);
        d.FinishTables();
        std::vector<CPDFPage*> one{h.page};
        HandTablesToPages(d, one);
        h.tables.reset();
        h.page->ProcessLayout();
        m_laidOut(*h.page);
        DestroyPages(one);
        s.held.pop_front();
    }
}
