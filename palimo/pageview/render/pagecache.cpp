#include "pageview/render/pagecache.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The same picture: one page of one document at one zoom.
bool samePicture(const PageCacheEntry& e, const void* doc, int page, int part, int zoom)
{
    return e.page == page && e.doc == doc && e.part == part && e.zoom == zoom;
}

} // namespace

PageCache::~PageCache() = default;

PageCacheEntry* PageCache::acquire(void* doc, int page, int part, int zoom)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    PageCacheEntry* best = nullptr;
    int bestDistance = 100000;
    for (const auto& e : m_entries) {
        if (e->page != page || e->doc != doc || e->part != part)
            continue;
        const int distance = std::abs(e->zoom - zoom);
        if (distance < bestDistance) {
            best = e.get();
            bestDistance = distance;
        }
    }
    if (best)
        best->inUse = true;
    return best;
}

void PageCache::release(PageCacheEntry* entry)
{
    if (entry)
        entry->inUse = false;
}

bool PageCache::contains(void* doc, int page, int part, int zoom) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const auto& e) { return samePicture(*e, doc, page, part, zoom); });
}

int64_t PageCache::evictionRank(const PageCacheEntry& e, const CacheNeeds& needs) const
{
    if (e.inUse)
        return -1;
    constexpr int64_t kUnwanted = int64_t(1) << 30;   // before any page rendered ahead
    constexpr int64_t kSuperseded = int64_t(1) << 40; // before any page near the viewport
    constexpr int64_t kInactive = int64_t(1) << 41;   // a background tab needs nothing
    if (!needs.active || (needs.doc && e.doc != needs.doc))
        return kInactive;
    if (e.page < needs.firstVisiblePage || e.page > needs.lastVisiblePage) {
        const int64_t distance = e.page < needs.firstVisiblePage
            ? needs.firstVisiblePage - e.page
            : e.page - needs.lastVisiblePage;
        const bool ahead = e.zoom == needs.zoom && e.page >= needs.wantedFirstPage
            && e.page <= needs.wantedLastPage;
        return ahead ? distance : kUnwanted + distance;
    }
    // A visible page: keep it unless a picture at the wanted zoom replaces it.
    if (e.zoom == needs.zoom)
        return -1;
    const bool replaced = std::any_of(m_entries.begin(), m_entries.end(), [&](const auto& o) {
        return o.get() != &e && samePicture(*o, e.doc, e.page, e.part, needs.zoom);
    });
    return replaced ? kSuperseded : -1;
}

bool PageCache::overLimits() const
{
    return int(m_entries.size()) > m_capacity || m_bytes > m_byteBudget;
}

void PageCache::insert(std::unique_ptr<PageCacheEntry> entry, const CacheNeeds& needs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    PageCacheEntry* added = entry.get();
    // A page rendered twice (asked again while its first picture was on its way) keeps the
    // picture it has, the same pixels: a second one would hold a place of its own, and a page
    // rendered ahead would be evicted for it.
    if (std::any_of(m_entries.begin(), m_entries.end(), [&](const auto& o) {
            return samePicture(*o, added->doc, added->page, added->part, added->zoom);
        }))
        return;
    added->inUse = true; // not a candidate during its own insertion
    m_bytes += added->bytes();
    m_entries.push_back(std::move(entry));
    while (overLimits()) {
        // Farthest first; among equals the newest goes, as older pictures were wanted longer.
        auto victim = m_entries.end();
        int64_t victimRank = -1;
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            const int64_t rank = evictionRank(**it, needs);
            if (rank >= 0 && rank >= victimRank) {
                victim = it;
                victimRank = rank;
            }
        }
        if (victim == m_entries.end())
            break;
        m_bytes -= (*victim)->bytes();
        m_entries.erase(victim);
    }
    added->inUse = false;
}

void PageCache::purgeDocument(void* doc)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if ((*it)->doc == doc && !(*it)->inUse) {
            m_bytes -= (*it)->bytes();
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

void PageCache::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
    m_bytes = 0;
}

void PageCache::setCapacity(int entries)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_capacity = std::max(entries, 1);
}

void PageCache::setByteBudget(qint64 bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_byteBudget = bytes;
}

int PageCache::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_entries.size());
}

qint64 PageCache::bytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytes;
}

std::list<int> PageCache::pages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::list<int> out;
    for (const auto& e : m_entries)
        out.push_back(e->page);
    return out;
}
