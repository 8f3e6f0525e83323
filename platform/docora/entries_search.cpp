// Entries: text search (340) and its handle (54).
#include "docora.h"

#include "guard.h"
#include "registry.h"
#include "textmodel.h"
#include "textsearch.h"
#include "trace.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

using namespace docora;

namespace {

// What a finished search leaves behind until 54.
struct SearchHandle {
    // The number of the last page handed to the callback. Pages start at 1 and go up by one, so it
    // is also how many were searched, including those that could not be read.
    int pagesSearched = 0;
    int hitCount = 0;
};

// Guards g_handles, which searches and releases on different threads may change at once.
std::mutex g_handleMutex;
// The handles given out and not yet released. 54 looks a pointer up here before touching it, so
// null, an unknown pointer or a second release does nothing.
std::unordered_set<SearchHandle*> g_handles;

constexpr uint32_t kMatchCase = 0x02;
constexpr uint32_t kFoldWidth = 0x01;

std::u32string keywordOf(const DocoraSearchRec& rec)
{
    // The field holds at most 127 units and a terminator; a record without one is cut there.
    std::u16string units;
    for (size_t i = 0; i < 127 && rec.keyword[i]; ++i)
        units += rec.keyword[i];
    std::u32string out;
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            // A surrogate pair becomes one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600. A half without its partner fails the test above and is kept as it
            // stands.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        out += c;
    }
    return out;
}

// One malloc block per hit: header, rectangles, context text.
DocoraHitRec* makeHitRecord(int page, const TextHit& hit)
{
    // Four 32-bit values per rectangle: two rectangles and a context of 5 units add 32 + 12 bytes
    // to the header, the 12 including the terminator.
    const size_t rectBytes = hit.rects.size() * 4 * sizeof(int32_t);
    const size_t total =
        sizeof(DocoraHitRec) + rectBytes + (hit.context.size() + 1) * sizeof(char16_t);
    auto* rec = static_cast<DocoraHitRec*>(std::calloc(1, total));
    if (!rec)
        throw std::bad_alloc();
    rec->page = page;
    rec->count = int32_t(hit.rects.size());
    auto* rects = reinterpret_cast<unsigned char*>(rec) + sizeof(DocoraHitRec);
    if (rectBytes)
        std::memcpy(rects, hit.rects.data(), rectBytes);
    auto* text = reinterpret_cast<char16_t*>(rects + rectBytes);
    std::memcpy(text, hit.context.c_str(), (hit.context.size() + 1) * sizeof(char16_t));
    // Points into the record's own block, so freeing the record frees the text with it.
    rec->context = text;
    return rec;
}

// Owns one page's records and frees them when the page's turn ends, also when an exception cuts it
// short. The callback must copy what it wants to keep.
struct HitRecords {
    std::vector<DocoraHitRec*> records;
    ~HitRecords()
    {
        for (DocoraHitRec* r : records)
            std::free(r);
    }
};

} // namespace

DOCORA_API void* docora_340(void* doc, const DocoraSearchRec* rec, DocoraSearchCallback cb,
                            void* context)
{
    Trace t(340);
    t.ptr(doc).bytes(rec, rec ? sizeof(DocoraSearchRec) : 0).ptr(reinterpret_cast<void*>(cb))
        .ptr(context);
    void* handle = guarded(340, static_cast<void*>(nullptr), [&]() -> void* {
        if (!rec || !cb)
            return nullptr;
        auto document = requireDocument(doc);
        const std::u32string keyword = keywordOf(*rec);
        if (keyword.empty())
            return nullptr;
        SearchOptions options;
        options.matchCase = rec->options & kMatchCase;
        options.foldWidth = rec->options & kFoldWidth;
        // Outside 1 to 100 the default of 10 applies: 0 and 101 both give 10.
        options.contextChars =
            rec->contextChars >= 1 && rec->contextChars <= 100 ? int(rec->contextChars) : 10;
        auto result = std::make_unique<SearchHandle>();
        int stop = 0;
        TextModel model; // read into page after page, keeping its arrays
        for (int page = 1; page <= document->pageCount() && !stop; ++page) {
            std::vector<TextHit> hits;
            try {
                loadTextModel(*document, page, model, nullptr);
                hits = findText(model, keyword, options);
            } catch (const MuError&) {
                // An unreadable page has no hits; the pages after it are still searched.
            }
            HitRecords records;
            for (const TextHit& hit : hits)
                records.records.push_back(makeHitRecord(page, hit));
            result->pagesSearched = page;
            result->hitCount += int(hits.size());
            // The callback gets the page counted from 0, while the records carry it counted from
            // 1. It is called for a page without hits too, with null and 0. Setting stop ends the
            // search after this page, and the handle is still returned.
            cb(context, page - 1, &stop, records.records.empty() ? nullptr : records.records.data(),
               int(records.records.size()));
        }
        std::lock_guard<std::mutex> lock(g_handleMutex);
        // Registered before release(): if the insertion throws, the unique_ptr still owns the
        // handle and frees it.
        g_handles.insert(result.get());
        return result.release();
    });
    return t.result(handle);
}

DOCORA_API void docora_54(void* searchHandle)
{
    Trace t(54);
    t.ptr(searchHandle);
    auto* handle = static_cast<SearchHandle*>(searchHandle);
    {
        std::lock_guard<std::mutex> lock(g_handleMutex);
        // Of two calls with the same handle only one erases it, and only that one goes on to
        // delete.
        if (!g_handles.erase(handle))
            return;
    }
    delete handle;
}
