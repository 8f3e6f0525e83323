// The layout pass one page at a time, for exports that write each page as soon as it is laid
// out and keep no more of the document than the cross-page steps need.
//
// The whole-document pass (RunPageLayout) prepares every page, finds tables over all pages and
// then lays each page out. Table recognition is the only step that looks across pages: every
// page's header limit is measured against the first page's, and a page whose limit is only a
// fallback moves below its top phrase when that phrase repeats two pages on (or on the next
// page). The stream therefore keeps the first page's limit and every page's top phrase (a few
// words), and holds a page back only until the top phrases its limit depends on have been seen;
// pages leave in order, laid out exactly as the whole-document pass lays them out.
//
// Pages given to add() belong to the stream; each is handed to `laidOut` and destroyed after
// it. Formula recognition, which looks at all pages at once, is not done here: callers use the
// whole-document pass while it is switched on. Nothing here throws except std::bad_alloc.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class CPDFPage;

class PageLayoutStream {
public:
    using LaidOut = std::function<void(CPDFPage& page)>;

    // flags: those of RunPageLayout's PrepareData.
    PageLayoutStream(int flags, LaidOut laidOut);
    ~PageLayoutStream(); // destroys pages still held, unwritten
    PageLayoutStream(const PageLayoutStream&) = delete;
    PageLayoutStream& operator=(const PageLayoutStream&) = delete;

    // The next page in document order (null is passed over).
    void add(CPDFPage* page);
    // No more pages: lays out and hands over the pages still held.
    void finish();

    // Pages held back at the moment (for the memory benchmark's curiosity and the tests).
    size_t heldPages() const;

private:
    struct State;
    void release(bool atEnd);
    std::unique_ptr<State> m_state;
    int m_flags;
    LaidOut m_laidOut;
};
