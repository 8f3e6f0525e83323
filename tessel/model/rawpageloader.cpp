#include "model/rawpageloader.h"

#include "docora.h"
#include "layout/largestareas.h"
#include "model/pdfimage.h"
#include "model/pdfpage.h"
#include "model/pdfpath.h"
#include "model/pdfword.h"
#include "model/textutil.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// Entries of the records' pointer arrays, read without assuming their alignment.
template <typename T> T* ArrayEntry(T* const* array, int i) {
    T* entry = nullptr;
    std::memcpy(&entry, array + i, sizeof entry);
    return entry;
}

std::u16string CopyText(const docora_u16* text) {
    size_t n = 0;
    while (text[n] != 0)
        ++n;
    return std::u16string(text, text + n);
}

// The font name of the word loaded last and its conversion: the words of a page come in runs
// of one font, and the conversion goes through iconv.
struct FontNameCache {
    std::string gbk;
    std::u16string wide;
    bool any = false;

    const std::u16string& convert(const char* name, size_t size) {
        if (!any || gbk.compare(0, std::string::npos, name, size) != 0) {
            gbk.assign(name, size);
            wide = StringToWString(gbk);
            any = true;
        }
        return wide;
    }
};

CPDFWord* LoadWord(const DocoraWordRec& rec, FontNameCache& fonts) {
    const int32_t n = rec.glyphCount;
    int32_t* const edges = rec.edges;
    docora_u16* const textPtr = rec.text;
    if (n < 0 || edges == nullptr || textPtr == nullptr)
        return nullptr;
    std::u16string text = CopyText(textPtr);
    if (IsBlankText(text))
        return nullptr;
    // Copies first: std::min must not bind references to the packed (unaligned) fields.
    const int32_t extentA = rec.extentA;
    const int32_t extentB = rec.extentB;
    const int32_t yTop = std::min(extentA, extentB);
    const int32_t yBottom = std::max(extentA, extentB);
    const std::u16string& fontName =
        fonts.convert(rec.fontName, strnlen(rec.fontName, sizeof rec.fontName));
    const double size = ToLayoutUnits(rec.size);
    double y1 = ToLayoutUnits(yTop);
    double y2 = ToLayoutUnits(yBottom);
    // A box much taller than its font (some engines report the line's full height) is cut to
    // the band from 0.4 sizes below its top to 0.8 sizes above its bottom.
    if (y2 - y1 > 1.8 * size) {
        const double d = size / 5.0;
        y1 += 2 * d;
        y2 -= 4 * d;
    }
    auto* word = new CPDFWord(rec.id, ToLayoutUnits(edges[0]), y1, ToLayoutUnits(edges[n]), y2,
                              fontName, size, ToLayoutUnits(rec.baseline), std::move(text));
    word->SetGlyphs(n, yTop, yBottom, edges);
    if (rec.blankBefore != 0) {
        word->blankBefore = true;
        word->blankLeft = ToLayoutUnits(rec.blankLeft);
    }
    return word;
}

// Icons, bullets and rules drawn as pictures take no part in the layout.
bool IsLaidOut(const DocoraImageRec& rec) {
    const double w = ToLayoutUnits(rec.x2 - rec.x1);
    const double h = ToLayoutUnits(rec.y2 - rec.y1);
    return w >= 50.0 || h >= 50.0;
}

CPDFImage* LoadImage(const DocoraImageRec& rec) {
    return new CPDFImage(rec.id, ToLayoutUnits(rec.x1), ToLayoutUnits(rec.y1),
                         ToLayoutUnits(rec.x2), ToLayoutUnits(rec.y2), rec.pixelWidth,
                         rec.pixelHeight, rec.index);
}

// A page hands the layout at most this many pictures: a scan drawn in strips of a few rows each
// stays whole, while a page that draws one picture thousands of times over (no real document's)
// cost the layout minutes and gigabytes.
constexpr size_t kMostImages = 1024;

// The image records of rec the layout takes, in their order on the page: at most kMostImages,
// the largest (see LargestAreas).
std::vector<const DocoraImageRec*> LaidOutImages(const DocoraPageRec& rec) {
    const size_t count = rec.images != nullptr ? size_t(std::max(rec.imageCount, 0)) : 0;
    const auto laidOut = [&](size_t i) {
        const DocoraImageRec* r = ArrayEntry(rec.images, int(i));
        return r != nullptr && IsLaidOut(*r) ? r : nullptr;
    };
    const std::vector<bool> largest = LargestAreas(count, kMostImages, [&](size_t i) {
        const DocoraImageRec* r = laidOut(i);
        return r == nullptr ? -std::numeric_limits<double>::infinity()
                            : (double(r->x2) - double(r->x1)) * (double(r->y2) - double(r->y1));
    });
    std::vector<const DocoraImageRec*> kept;
    for (size_t i = 0; i < count; ++i)
        if (largest[i])
            if (const DocoraImageRec* r = laidOut(i))
                kept.push_back(r);
    return kept;
}

// The operators of a path record as the layout takes them, handed to add(op, point) in order.
// A curve takes no part in ruling lines and is read past, an unknown kind reads nothing. A drawn
// rectangle (segment kind 2): a thin horizontal bar keeps its whole outline, a thin vertical bar
// becomes one vertical segment, anything else is dropped.
template <class Add> void ForEachOp(const DocoraPathRec& rec, Add add) {
    const int32_t* const kinds = rec.kinds;
    const int32_t* const coords = rec.coords;
    size_t k = 0;
    const auto point = [&]() {
        const PathPoint p{ToLayoutUnits(coords[k]), ToLayoutUnits(coords[k + 1])};
        k += 2;
        return p;
    };
    for (int32_t s = 0; s < rec.segmentCount; ++s) {
        switch (kinds[s]) {
        case 0:
            add(kPathMoveTo, point());
            break;
        case 1:
            add(kPathLineTo, point());
            break;
        case 2: {
            PathPoint p[4];
            for (PathPoint& c : p)
                c = point();
            const double dx = std::fabs(p[0].x - p[2].x);
            const double dy = std::fabs(p[0].y - p[2].y);
            if (dy < 3.0 && dx > 10.0) {
                for (int c = 0; c < 4; ++c) {
                    add(kPathMoveTo, p[c]);
                    add(kPathLineTo, p[(c + 1) % 4]);
                }
            } else if (dx < 5.0) {
                add(kPathMoveTo, p[1]);
                add(kPathLineTo, p[2]);
            }
            break;
        }
        case 3:
            k += 6;
            break;
        default:
            break;
        }
    }
}

// The path of a record, or null for an outline that gives the layout no line-to: moves, curves
// and rectangles that are no bars give neither ruling lines nor table rules, and a page may draw
// a curve a million times over.
CPDFPath* LoadPath(const DocoraPathRec& rec) {
    if (rec.type == 1)
        return new CPDFPath(rec.id, true);
    if (rec.kinds == nullptr || rec.coords == nullptr)
        return nullptr;
    size_t ops = 0;
    bool lines = false;
    ForEachOp(rec, [&](PathOp op, const PathPoint&) {
        ++ops;
        lines = lines || op == kPathLineTo;
    });
    if (!lines)
        return nullptr;
    auto* path = new CPDFPath(rec.id, false);
    path->ops.reserve(ops);
    path->points.reserve(ops);
    ForEachOp(rec, [&](PathOp op, const PathPoint& p) {
        if (op == kPathMoveTo)
            path->AddMoveTo(p.x, p.y);
        else
            path->AddLineTo(p.x, p.y);
    });
    return path;
}

size_t PathSegmentCount(const DocoraPageRec& rec) {
    size_t count = 0;
    for (int32_t i = 0; rec.paths != nullptr && i < rec.pathCount; ++i)
        if (const DocoraPathRec* p = ArrayEntry(rec.paths, i))
            count += size_t(std::max<int32_t>(p->segmentCount, 0));
    return count;
}

// The paths of a simplified page: the kSimplifiedRules longest line segments that run along an
// axis (of equal ones the earliest), each a path of its own, in their order on the page. Ruling
// lines and table rules come of such segments alone; the rest of the page's paths would only
// have cost memory, whatever their count.
std::vector<CPDFPath*> LongestRules(const DocoraPageRec& rec) {
    struct Rule {
        double length;
        size_t order;
        int32_t id;
        PathPoint from, to;
    };
    const auto better = [](const Rule& a, const Rule& b) {
        return a.length > b.length || (a.length == b.length && a.order < b.order);
    };
    std::vector<Rule> kept; // a heap whose top is the one to give up first
    kept.reserve(kSimplifiedRules);
    size_t order = 0;
    for (int32_t i = 0; rec.paths != nullptr && i < rec.pathCount; ++i) {
        const DocoraPathRec* p = ArrayEntry(rec.paths, i);
        if (p == nullptr || p->type == 1 || p->kinds == nullptr || p->coords == nullptr)
            continue;
        PathPoint at;
        ForEachOp(*p, [&](PathOp op, const PathPoint& to) {
            const PathPoint from = at;
            at = to;
            if (op != kPathLineTo)
                return;
            const double dx = std::fabs(to.x - from.x), dy = std::fabs(to.y - from.y);
            if (std::min(dx, dy) >= 2.0)
                return; // neither a ruling line nor a table rule
            const Rule rule{std::max(dx, dy), order++, p->id, from, to};
            if (kept.size() < kSimplifiedRules) {
                kept.push_back(rule);
                std::push_heap(kept.begin(), kept.end(), better);
            } else if (better(rule, kept.front())) {
                std::pop_heap(kept.begin(), kept.end(), better);
                kept.back() = rule;
                std::push_heap(kept.begin(), kept.end(), better);
            }
        });
    }
    std::sort(kept.begin(), kept.end(), [](const Rule& a, const Rule& b) { return a.order < b.order; });
    std::vector<CPDFPath*> paths;
    paths.reserve(kept.size());
    for (const Rule& rule : kept) {
        auto path = std::make_unique<CPDFPath>(rule.id, false);
        path->AddMoveTo(rule.from.x, rule.from.y);
        path->AddLineTo(rule.to.x, rule.to.y);
        paths.push_back(path.release());
    }
    return paths;
}

} // namespace

CPDFPage* PageFromRecord(const DocoraPageRec& rec) {
    auto* page = new CPDFPage(rec.page, ToLayoutUnits(rec.width), ToLayoutUnits(rec.height));
    page->m_pageBox = CPDFRect(ToLayoutUnits(rec.box[0]), ToLayoutUnits(rec.box[1]),
                               ToLayoutUnits(rec.box[2]), ToLayoutUnits(rec.box[3]));
    DocoraWordRec** const words = rec.words;
    FontNameCache fonts;
    if (words != nullptr && rec.wordCount > 0)
        page->m_words.reserve(size_t(rec.wordCount));
    for (int32_t i = 0; words != nullptr && i < rec.wordCount; ++i)
        if (const DocoraWordRec* w = ArrayEntry(words, i))
            if (CPDFWord* word = LoadWord(*w, fonts))
                page->m_words.push_back(word);
    for (const DocoraImageRec* r : LaidOutImages(rec))
        page->m_rawImages.push_back(LoadImage(*r));
    if (PathSegmentCount(rec) > kMostPathSegments) {
        page->m_paths = LongestRules(rec);
        return page;
    }
    DocoraPathRec** const paths = rec.paths;
    for (int32_t i = 0; paths != nullptr && i < rec.pathCount; ++i)
        if (const DocoraPathRec* p = ArrayEntry(paths, i))
            if (CPDFPath* path = LoadPath(*p))
                page->m_paths.push_back(path);
    return page;
}

const EnginePageSource& DocoraPageSource() {
    static const EnginePageSource source{docora_9, docora_334, docora_335, docora_367};
    return source;
}

PageRecord LoadPageRecord(const EnginePageSource& engine, void* doc, int page) {
    const long failures = engine.memoryFailures != nullptr ? engine.memoryFailures(0) : 0;
    PageRecord record(engine.loadPage(doc, page), engine.releasePage);
    if (engine.memoryFailures != nullptr && engine.memoryFailures(0) != failures)
        throw std::bad_alloc();
    return record;
}

PageRange NormalisedPageRange(int n, int startPage, int endPage) {
    PageRange range;
    range.first = startPage >= 1 && startPage <= n ? startPage : 1;
    range.last = endPage >= 1 && endPage <= n ? endPage : n;
    return range;
}

bool ZGetRawPagesWithHandle(void* doc, std::vector<CPDFPage*>& pages, int startPage, int endPage,
                            const EnginePageSource& engine) {
    const PageRange range = NormalisedPageRange(engine.pageCount(doc), startPage, endPage);
    for (int p = range.first; p <= range.last; ++p) {
        const PageRecord record = LoadPageRecord(engine, doc, p);
        if (record == nullptr)
            continue;
        std::unique_ptr<CPDFPage> page(PageFromRecord(*record));
        pages.push_back(page.get());
        page.release();
    }
    return true;
}
