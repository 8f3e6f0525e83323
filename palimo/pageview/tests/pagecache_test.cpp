// The page cache: closest-zoom look-up, eviction order and limits, purging.
#include "pageview/render/pagecache.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>

namespace {

void* const kDoc = reinterpret_cast<void*>(0x1000);

std::unique_ptr<PageCacheEntry> entry(int page, int zoom, void* doc = kDoc)
{
    auto e = std::make_unique<PageCacheEntry>();
    e->image = QImage(10, 10, QImage::Format_RGB32); // 400 bytes
    e->page = page;
    e->zoom = zoom;
    e->doc = doc;
    return e;
}

CacheNeeds visible(int first, int last, int zoom = 100, bool active = true)
{
    CacheNeeds n;
    n.firstVisiblePage = first;
    n.lastVisiblePage = last;
    n.zoom = zoom;
    n.active = active;
    n.doc = kDoc;
    return n;
}

} // namespace

TEST(PageCache, AcquireTakesTheClosestZoomAndTheOlderOnATie)
{
    PageCache cache;
    cache.insert(entry(3, 100), visible(3, 3));
    cache.insert(entry(3, 150), visible(3, 3));
    PageCacheEntry* e = cache.acquire(kDoc, 3, 0, 120);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->zoom, 100); // 20 < 30
    EXPECT_TRUE(e->inUse);
    PageCache::release(e);
    EXPECT_FALSE(e->inUse);
    EXPECT_EQ(cache.acquire(kDoc, 3, 0, 125)->zoom, 100); // equal distance: the older one
    EXPECT_EQ(cache.acquire(kDoc, 3, 0, 140)->zoom, 150);
    EXPECT_EQ(cache.acquire(kDoc, 4, 0, 100), nullptr);
    EXPECT_EQ(cache.acquire(nullptr, 3, 0, 100), nullptr);
    EXPECT_TRUE(cache.contains(kDoc, 3, 0, 150));
    EXPECT_FALSE(cache.contains(kDoc, 3, 0, 120));
    EXPECT_FALSE(cache.contains(kDoc, 3, 1, 100));
}

TEST(PageCache, EvictsTheFarthestPageFirst)
{
    PageCache cache;
    cache.setCapacity(3);
    for (int page : {1, 8, 5, 6})
        cache.insert(entry(page, 100), visible(5, 5));
    EXPECT_EQ(cache.pages(), (std::list<int>{8, 5, 6})); // page 1 was 4 pages away, page 8 3
    cache.insert(entry(4, 100), visible(5, 5));
    EXPECT_EQ(cache.pages(), (std::list<int>{5, 6, 4}));
}

TEST(PageCache, KeepsWhatTheViewNeeds)
{
    PageCache cache;
    cache.setCapacity(5);
    for (int page = 1; page <= 6; ++page)
        cache.insert(entry(page, 100), visible(1, 6));
    EXPECT_EQ(cache.size(), 6); // every page is visible: over capacity, nothing to drop

    // A picture in use survives even when it is the farthest.
    PageCache inUse;
    inUse.setCapacity(3);
    for (int page : {1, 9, 3})
        inUse.insert(entry(page, 100), visible(1, 1));
    PageCacheEntry* far = inUse.acquire(kDoc, 9, 0, 100);
    inUse.insert(entry(4, 100), visible(1, 1));
    EXPECT_EQ(inUse.pages(), (std::list<int>{1, 9, 4}));
    PageCache::release(far);

    // A visible page at the old zoom goes once the wanted zoom is there.
    PageCache rezoomed;
    rezoomed.setCapacity(1);
    rezoomed.insert(entry(3, 100), visible(3, 3, 150));
    rezoomed.insert(entry(3, 150), visible(3, 3, 150));
    EXPECT_EQ(rezoomed.size(), 1);
    EXPECT_TRUE(rezoomed.contains(kDoc, 3, 0, 150));

    // A background tab needs nothing; another document's pictures go before visible ones.
    PageCache background;
    background.setCapacity(2);
    for (int page = 1; page <= 4; ++page)
        background.insert(entry(page, 100), visible(1, 4, 100, false));
    EXPECT_EQ(background.size(), 2);
    PageCache reopened;
    reopened.setCapacity(1);
    reopened.insert(entry(1, 100, reinterpret_cast<void*>(0x2000)), visible(1, 1));
    reopened.insert(entry(1, 100), visible(1, 1));
    EXPECT_FALSE(reopened.contains(reinterpret_cast<void*>(0x2000), 1, 0, 100));
}

// A page rendered twice (asked again while its first picture was on its way) holds one place:
// its copy once pushed a page rendered ahead out of a full cache, and the view, not moving,
// never asked for it again.
TEST(PageCache, APageInsertedTwiceKeepsOnePlaceAndThePagesAhead)
{
    CacheNeeds needs = visible(2, 2);
    needs.wantedFirstPage = 1;
    needs.wantedLastPage = 4;
    PageCache cache;
    cache.setCapacity(4);
    for (int page : {1, 2, 3, 4, 3})
        cache.insert(entry(page, 100), needs);
    PageCacheEntry* drawn = cache.acquire(kDoc, 4, 0, 100);
    cache.insert(entry(4, 100), needs); // the same page while it is drawn
    EXPECT_EQ(cache.pages(), (std::list<int>{1, 2, 3, 4}));
    EXPECT_EQ(cache.bytes(), 4 * 400);
    EXPECT_EQ(cache.acquire(kDoc, 4, 0, 100), drawn);
    PageCache::release(drawn);
}

TEST(PageCache, MemoryBudgetEvictsToo)
{
    PageCache cache;
    cache.setCapacity(100);
    cache.setByteBudget(2 * 400);
    for (int page : {10, 2, 3})
        cache.insert(entry(page, 100), visible(2, 2));
    EXPECT_EQ(cache.pages(), (std::list<int>{2, 3}));
    EXPECT_EQ(cache.bytes(), 800);
}

TEST(PageCache, PurgeLeavesEntriesInUseAndOtherDocuments)
{
    PageCache cache;
    cache.insert(entry(1, 100), visible(1, 3));
    cache.insert(entry(2, 100), visible(1, 3));
    cache.insert(entry(3, 100, reinterpret_cast<void*>(0x2000)), visible(1, 3));
    PageCacheEntry* held = cache.acquire(kDoc, 2, 0, 100);
    cache.purgeDocument(kDoc);
    EXPECT_EQ(cache.pages(), (std::list<int>{2, 3}));
    PageCache::release(held);
    cache.clear();
    EXPECT_EQ(cache.size(), 0);
    EXPECT_EQ(cache.bytes(), 0);
}
