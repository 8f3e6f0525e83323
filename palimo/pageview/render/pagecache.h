// PageCache: the page pictures of one page view, bounded by an entry capacity and a memory
// budget. When either is exceeded, pictures outside the view's wanted range (or at another zoom
// than the wanted one) go first, farthest from the viewport first, then those rendered ahead
// within the range; pages on the visible range of the current document window (at the wanted
// zoom) and entries in use are never evicted, so the cache may stay over its limits while
// everything in it is needed. A page inserted again at the same zoom keeps its picture.
//
// Thread rules: the consumer thread inserts, the GUI thread acquires, purges and clears, engine
// threads ask contains(); the entry list is guarded by one mutex. An entry returned by acquire()
// is marked in use and stays valid until the GUI thread calls release() on it; only the GUI
// thread purges or clears, so an entry is never freed while it is drawn. The cache owns its
// entries. Nothing throws except std::system_error from a broken mutex.
#pragma once

#include <QImage>

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

struct PageCacheEntry {
    QImage image;      // the page picture, ready to draw (device pixel ratio set)
    int zoom = 0;      // zoom percent of the picture
    int page = 0;      // 1-based
    int part = 0;      // always 0 for page pictures; part of the lookup key
    void* doc = nullptr;
    const void* owner = nullptr; // the view that cached it
    std::atomic<bool> inUse{false};

    qint64 bytes() const { return image.sizeInBytes(); }
};

// What the owning view needs right now, taken when an entry is inserted.
struct CacheNeeds {
    int firstVisiblePage = 0;
    int lastVisiblePage = 0;
    // The pages the view renders ahead around the visible ones (the visible range when 0).
    int wantedFirstPage = 0;
    int wantedLastPage = 0;
    int zoom = 0;        // the view's zoom percent
    bool active = false; // the view's document window is the current one
    void* doc = nullptr; // the view's document; pictures of another one go first (null: any)
};

class PageCache {
public:
    static constexpr int kInitialCapacity = 5;
    static constexpr qint64 kDefaultByteBudget = 256LL * 1024 * 1024;

    PageCache() = default;
    ~PageCache();
    PageCache(const PageCache&) = delete;
    PageCache& operator=(const PageCache&) = delete;

    // The entry of (doc, page, part) whose zoom is closest to zoom (the older one on a tie),
    // marked in use; null when there is none.
    PageCacheEntry* acquire(void* doc, int page, int part, int zoom);
    // Clears the in-use mark of an entry from acquire(). GUI thread.
    static void release(PageCacheEntry* entry);
    // Whether a picture of exactly this zoom is cached.
    bool contains(void* doc, int page, int part, int zoom) const;
    // Takes the entry and evicts unneeded ones while over a limit; drops it when the same page
    // is cached at the same zoom already.
    void insert(std::unique_ptr<PageCacheEntry> entry, const CacheNeeds& needs);
    // Removes every entry of doc that is not in use.
    void purgeDocument(void* doc);
    // Removes every entry (none may be in use).
    void clear();

    void setCapacity(int entries);
    void setByteBudget(qint64 bytes);
    int size() const;
    qint64 bytes() const;
    // Pages cached, oldest first (for tests and diagnostics).
    std::list<int> pages() const;

private:
    // Eviction rank of an entry: -1 = keep, else larger goes first.
    int64_t evictionRank(const PageCacheEntry& e, const CacheNeeds& needs) const;
    bool overLimits() const;

    mutable std::mutex m_mutex;
    std::list<std::unique_ptr<PageCacheEntry>> m_entries; // insertion order, oldest first
    int m_capacity = kInitialCapacity;
    qint64 m_byteBudget = kDefaultByteBudget;
    qint64 m_bytes = 0;
};
