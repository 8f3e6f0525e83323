// Render requests: which engine calls a page request makes, with which flags, zoom and mode,
// and the prefetch of the neighbour page in the direction of travel.
#include "pageview/render/pagecache.h"
#include "pageview/render/pagerequester.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <tuple>
#include <vector>

namespace {

void* const kDoc = reinterpret_cast<void*>(0x1000);

using Call = std::tuple<int, int, int>; // page | flag, zoom, mode

struct FakeEngine {
    std::vector<Call> calls;
    int tryResult = 1;
    int tryZoom = 0; // a zoom the engine puts in place of the asked one on a failed try; 0: none

    PageRequester::RenderCall call()
    {
        return [this](void* doc, int pageAndFlag, int* zoom, int mode) {
            EXPECT_EQ(doc, kDoc);
            calls.emplace_back(pageAndFlag, *zoom, mode);
            if (mode == PageRequester::Try && tryResult != 1 && tryZoom)
                *zoom = tryZoom;
            return mode == PageRequester::Try ? tryResult : 1;
        };
    }
};

void cache(PageCache& c, int page, int zoom)
{
    auto e = std::make_unique<PageCacheEntry>();
    e->image = QImage(4, 4, QImage::Format_RGB32);
    e->page = page;
    e->zoom = zoom;
    e->doc = kDoc;
    CacheNeeds needs;
    needs.active = true;
    needs.lastVisiblePage = 100;
    c.insert(std::move(e), needs);
}

} // namespace

TEST(PageRequester, FirstRequestTriesThenRendersAndPrefetches)
{
    PageCache c;
    FakeEngine engine;
    PageRequester requester(c, engine.call());
    EXPECT_EQ(requester.requestPage(kDoc, 4, 100, 10), nullptr);
    EXPECT_EQ(engine.calls, (std::vector<Call>{{4 | 0x30000, 100, 0},
                                               {4 | 0x30000, 100, 1},
                                               {5 | 0x20000, 100, 1}}));
    EXPECT_EQ(requester.lastRequestedPage(), 4);
}

TEST(PageRequester, FailedTryAsksAgainOnlyWhenTheEngineChangedTheZoom)
{
    PageCache c;
    FakeEngine unchanged;
    unchanged.tryResult = 0;
    PageRequester a(c, unchanged.call());
    a.requestPage(kDoc, 4, 100, 4); // last page: nothing to prefetch
    EXPECT_EQ(unchanged.calls, (std::vector<Call>{{4 | 0x30000, 100, 0}}));

    FakeEngine changed;
    changed.tryResult = 0;
    changed.tryZoom = 80;
    PageRequester b(c, changed.call());
    b.requestPage(kDoc, 4, 100, 4);
    EXPECT_EQ(changed.calls, (std::vector<Call>{{4 | 0x30000, 100, 0}, {4 | 0x40000, 100, 1}}));
}

TEST(PageRequester, PictureOfAnotherZoomStandsInWhileTheExactOneRenders)
{
    PageCache c;
    cache(c, 3, 100);
    cache(c, 3, 150);
    FakeEngine engine;
    PageRequester requester(c, engine.call());
    PageCacheEntry* e = requester.requestPage(kDoc, 3, 120, 3);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->zoom, 100);
    EXPECT_TRUE(e->inUse);
    PageCache::release(e);
    EXPECT_EQ(engine.calls[0], Call(3 | 0x40000, 120, 1));

    engine.calls.clear();
    PageCache::release(requester.requestPage(kDoc, 3, 150, 3)); // exact: no render
    EXPECT_TRUE(engine.calls.empty());
}

TEST(PageRequester, PrefetchFollowsTheDirectionOfTravel)
{
    struct Step {
        int page;
        int prefetched; // 0: none
    };
    const std::vector<Step> steps = {
        {4, 5},  // from nowhere: forward
        {5, 6},  // forward
        {4, 3},  // backward
        {4, 0},  // the same page again
        {10, 0}, // the last page
        {1, 0},  // the first page, moving back
        {2, 3},
    };
    PageCache c;
    cache(c, 1, 100);
    cache(c, 2, 100);
    cache(c, 4, 100);
    cache(c, 5, 100);
    cache(c, 10, 100);
    FakeEngine engine;
    PageRequester requester(c, engine.call());
    for (const Step& s : steps) {
        engine.calls.clear();
        PageCache::release(requester.requestPage(kDoc, s.page, 100, 10));
        std::vector<Call> prefetches;
        for (const Call& call : engine.calls) {
            if ((std::get<0>(call) & 0xF0000) == 0x20000)
                prefetches.push_back(call);
        }
        if (s.prefetched == 0 || s.prefetched == 5)
            EXPECT_TRUE(prefetches.empty()) << "page " << s.page; // page 5 is cached
        else
            EXPECT_EQ(prefetches, (std::vector<Call>{{s.prefetched | 0x20000, 100, 1}}))
                << "page " << s.page;
    }
}

// A picture the engine has started on is not asked for again until it arrives, is refused or
// its wait runs out; another zoom of the page is asked for at once.
TEST(PageRequester, PageBeingRenderedIsNotAskedForTwice)
{
    PageCache c;
    FakeEngine engine;
    PageRequester requester(c, engine.call());
    // A busy machine may stall between two steps: a render on its way stays so throughout.
    requester.setPendingLimit(std::chrono::hours(1));
    auto rendersOf6 = [&](int zoom) {
        engine.calls.clear();
        requester.requestPage(kDoc, 6, zoom, 10);
        int n = 0;
        for (const Call& call : engine.calls)
            n += (std::get<0>(call) & 0xFFFF) == 6 && std::get<2>(call) == PageRequester::Render;
        return n;
    };
    EXPECT_EQ(rendersOf6(100), 1);
    EXPECT_EQ(rendersOf6(100), 1) << "queued only: the engine coalesces";

    requester.noteRendering(kDoc, 6, 100);
    EXPECT_EQ(rendersOf6(100), 0) << "on its way";
    EXPECT_EQ(rendersOf6(120), 1) << "another zoom";

    requester.settle(kDoc, 6);
    EXPECT_EQ(rendersOf6(100), 1) << "arrived without being kept";

    requester.noteRendering(kDoc, 6, 100);
    requester.setPendingLimit(std::chrono::milliseconds(0));
    EXPECT_EQ(rendersOf6(100), 1) << "lost on the way";
}
