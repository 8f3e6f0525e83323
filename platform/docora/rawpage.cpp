#include "rawpage.h"

#include "docora.h"
#include "pathcollector.h"
#include "textmodel.h"
#include "utf.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace docora {
namespace {

// Characters whose room a thread keeps between pages (some 2 MB); text pages have a few thousand.
constexpr size_t kKeptChars = 1 << 16;

// The longest page side the records carry, in points: page units are hundredths of a point in
// 32 bits, and the layout adds and compares coordinates, so a larger box (2^31 points would wrap
// to a page of size 0) is clamped to this, with the page's text kept inside.
constexpr float kLargestSide = 14400000;

bool isBlank(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0 || c < 0x20; }

// A combining mark that followed an accent composed with nothing (accentmarks.h) shares its
// letter's box but takes no room of its own.
bool isMarkInLettersBox(const TextModel& model, int i, int first)
{
    const TextChar& c = model.chars[size_t(i)];
    if (i == first || c.c < 0x300 || c.c > 0x36F)
        return false;
    const fz_rect& letter = model.chars[size_t(i - 1)].box;
    return c.box.x0 == letter.x0 && c.box.x1 == letter.x1 && c.box.y0 == letter.y0 &&
           c.box.y1 == letter.y1;
}

struct WordRange {
    int first = 0;
    int end = 0;
    int blankFrom = -1; // the first of the blanks between it and the word before it on its line
    size_t units = 0;   // UTF-16 units of its text
};

// Words are runs of non-blank characters of one line in one font. The blanks are dropped, but
// a word remembers where blanks parted it from the word before it: readers of the records
// cannot tell a written space from a gap otherwise.
std::vector<WordRange> wordRanges(const TextModel& model)
{
    std::vector<WordRange> words;
    for (const TextLine& line : model.lines) {
        int start = -1;
        int blankFrom = -1;
        bool wordBefore = false;
        size_t units = 0;
        for (int i = line.first; i <= line.end; ++i) {
            const bool blank = i < line.end && isBlank(model.chars[i].c);
            bool split = i == line.end || blank ||
                         (start >= 0 && model.chars[i].font != model.chars[start].font);
            if (split && start >= 0) {
                words.push_back({start, i, blankFrom, units});
                start = -1;
                blankFrom = -1;
                wordBefore = true;
            }
            if (blank && wordBefore && blankFrom < 0)
                blankFrom = i;
            if (i < line.end && !blank) {
                if (start < 0) {
                    start = i;
                    units = 0;
                }
                units += size_t(utf16Units(model.chars[i].c)); // one edge each
            }
        }
    }
    return words;
}

// The page's records are carved from one block, which freeRawPage releases at once: a page's
// words came to thousands of small blocks, taken and handed back for every page.
class Block {
public:
    explicit Block(size_t bytes) : m_base(static_cast<unsigned char*>(std::calloc(bytes ? bytes : 1, 1)))
    {
        if (!m_base)
            throw std::bad_alloc();
    }
    template <class T> T* take(size_t count = 1)
    {
        T* p = reinterpret_cast<T*>(m_base + m_used);
        m_used += size(sizeof(T) * count);
        return p;
    }
    unsigned char* release() { return m_base; }
    // Bytes a piece takes, kept to 8-byte boundaries for the arrays and pointers after it.
    static size_t size(size_t bytes) { return (bytes + 7) & ~size_t(7); }

private:
    unsigned char* m_base;
    size_t m_used = 0;
};

void fillWord(DocoraWordRec* w, Block& block, const TextModel& model, int id, const WordRange& range)
{
    const int first = range.first;
    const int end = range.end;
    const TextChar& head = model.chars[first];
    w->id = id;
    std::strncpy(w->fontName, model.fonts[size_t(head.font)].c_str(), sizeof w->fontName - 1);
    w->size = head.size;
    w->baseline = head.baseline;
    if (range.blankFrom >= 0) {
        w->blankBefore = 1;
        w->blankLeft = recordUnits(model.chars[range.blankFrom].box.x0);
    }
    int32_t* edges = block.take<int32_t>(range.units + 1);
    char16_t* text = block.take<char16_t>(range.units + 1); // NUL-terminated: zeroed by calloc
    size_t n = 0;
    float top = head.box.y0, bottom = head.box.y1;
    for (int i = first; i < end; ++i) {
        const TextChar& c = model.chars[i];
        // A mark in its letter's box stands at the letter's right edge.
        const int32_t left = recordUnits(isMarkInLettersBox(model, i, first) ? c.box.x1 : c.box.x0);
        for (int u = toUtf16(c.c, text + n); u > 0; --u)
            edges[n++] = left; // one edge per unit
        top = std::min(top, c.box.y0);
        bottom = std::max(bottom, c.box.y1);
    }
    edges[n] = recordUnits(model.chars[end - 1].box.x1);
    w->glyphCount = int32_t(n);
    w->extentA = recordUnits(top);
    w->extentB = recordUnits(bottom);
    w->edges = edges;
    w->text = reinterpret_cast<docora_u16*>(text);
}

template <class Kinds, class Coords>
void fillPath(DocoraPathRec* p, Block& block, int id, Kinds kinds, Kinds kindsEnd, Coords coords,
              Coords coordsEnd)
{
    p->id = id;
    p->type = 0;
    p->segmentCount = int32_t(kindsEnd - kinds);
    p->kinds = block.take<int32_t>(size_t(kindsEnd - kinds));
    p->coords = block.take<int32_t>(size_t(coordsEnd - coords));
    std::copy(kinds, kindsEnd, p->kinds);
    std::copy(coords, coordsEnd, p->coords);
}

void fillImage(DocoraImageRec* r, const PageImage& image, int index)
{
    r->id = index;
    r->pixelWidth = image.pixelWidth;
    r->pixelHeight = image.pixelHeight;
    r->x1 = recordUnits(image.box.x0);
    r->y1 = recordUnits(image.box.y0);
    r->x2 = recordUnits(image.box.x1);
    r->y2 = recordUnits(image.box.y1);
    r->index = index;
}

} // namespace

DocoraPageRec* buildRawPage(Document& doc, int page)
{
    // Pages are read one after another: the thread's model of the page before lends its arrays
    // to the next, which then need neither a count of the characters nor fresh memory. Its
    // pictures are let go with each page, and the arrays of an outsized page with it.
    thread_local TextModel model;
    struct Release {
        TextModel& model;
        ~Release()
        {
            model.images.clear();
            if (model.chars.capacity() > kKeptChars)
                model = TextModel();
        }
    } release{model};
    CollectedPaths paths;
    loadTextModel(doc, page, model, &paths, kLargestSide);
    const std::vector<WordRange> ranges = wordRanges(model);

    // Every array has room for at least one entry, so none of the record's pointers is null.
    const auto array = [](size_t count, size_t bytes) { return Block::size(std::max<size_t>(count, 1) * bytes); };
    size_t bytes = Block::size(sizeof(DocoraPageRec)) + array(ranges.size(), sizeof(DocoraWordRec*)) +
                   array(paths.size(), sizeof(DocoraPathRec*)) + array(model.images.size(), sizeof(DocoraImageRec*));
    for (const WordRange& r : ranges)
        bytes += Block::size(sizeof(DocoraWordRec)) + Block::size((r.units + 1) * sizeof(int32_t)) +
                 Block::size((r.units + 1) * sizeof(char16_t));
    paths.forEach([&](auto kinds, auto kindsEnd, auto coords, auto coordsEnd) {
        bytes += Block::size(sizeof(DocoraPathRec)) + Block::size(size_t(kindsEnd - kinds) * sizeof(int32_t)) +
                 Block::size(size_t(coordsEnd - coords) * sizeof(int32_t));
    });
    bytes += model.images.size() * Block::size(sizeof(DocoraImageRec));

    Block block(bytes);
    auto* rec = block.take<DocoraPageRec>();
    rec->page = page;
    rec->width = recordUnits(model.page.x1);
    rec->height = recordUnits(model.page.y1);
    rec->box[2] = rec->width;
    rec->box[3] = rec->height;
    auto** words = block.take<DocoraWordRec*>(std::max<size_t>(ranges.size(), 1));
    auto** pathRecs = block.take<DocoraPathRec*>(std::max<size_t>(paths.size(), 1));
    auto** images = block.take<DocoraImageRec*>(std::max<size_t>(model.images.size(), 1));
    rec->words = words;
    rec->paths = pathRecs;
    rec->images = images;
    for (size_t i = 0; i < ranges.size(); ++i) {
        auto* w = block.take<DocoraWordRec>();
        fillWord(w, block, model, int(i), ranges[i]);
        words[i] = w;
    }
    rec->wordCount = int32_t(ranges.size());
    size_t pathCount = 0;
    paths.forEach([&](auto kinds, auto kindsEnd, auto coords, auto coordsEnd) {
        auto* p = block.take<DocoraPathRec>();
        fillPath(p, block, int(pathCount), kinds, kindsEnd, coords, coordsEnd);
        pathRecs[pathCount++] = p;
    });
    rec->pathCount = int32_t(paths.size());
    for (size_t i = 0; i < model.images.size(); ++i) {
        auto* r = block.take<DocoraImageRec>();
        fillImage(r, model.images[i], int(i));
        images[i] = r;
    }
    rec->imageCount = int32_t(model.images.size());
    return reinterpret_cast<DocoraPageRec*>(block.release());
}

void freeRawPage(DocoraPageRec* rec)
{
    std::free(rec); // one block: see Block
}

} // namespace docora
