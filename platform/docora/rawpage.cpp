#include "rawpage.h"

#include "docora.h"
#include "pathcollector.h"
#include "textmodel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace docora {
namespace {

template <class T> T* allocate(size_t count = 1)
{
    void* p = std::calloc(count ? count : 1, sizeof(T));
    if (!p)
        throw std::bad_alloc();
    return static_cast<T*>(p);
}

template <class T> T* copyArray(const std::vector<T>& v)
{
    T* p = allocate<T>(v.size());
    if (!v.empty())
        std::memcpy(p, v.data(), v.size() * sizeof(T));
    return p;
}

bool isBlank(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0 || c < 0x20; }

struct WordRange {
    int first = 0;
    int end = 0;
    int blankFrom = -1; // the first of the blanks between it and the word before it on its line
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
        for (int i = line.first; i <= line.end; ++i) {
            const bool blank = i < line.end && isBlank(model.chars[i].c);
            bool split = i == line.end || blank ||
                         (start >= 0 && model.chars[i].font != model.chars[start].font);
            if (split && start >= 0) {
                words.push_back({start, i, blankFrom});
                start = -1;
                blankFrom = -1;
                wordBefore = true;
            }
            if (blank && wordBefore && blankFrom < 0)
                blankFrom = i;
            if (i < line.end && !blank && start < 0)
                start = i;
        }
    }
    return words;
}

DocoraWordRec* makeWord(const TextModel& model, int id, const WordRange& range)
{
    const int first = range.first;
    const int end = range.end;
    auto* w = allocate<DocoraWordRec>();
    std::unique_ptr<DocoraWordRec, void (*)(DocoraWordRec*)> hold(w, [](DocoraWordRec* p) {
        std::free(p->edges);
        std::free(p->text);
        std::free(p);
    });
    const TextChar& head = model.chars[first];
    w->id = id;
    std::strncpy(w->fontName, model.fonts[size_t(head.font)].c_str(), sizeof w->fontName - 1);
    w->size = head.size;
    w->baseline = head.baseline;
    if (range.blankFrom >= 0) {
        w->blankBefore = 1;
        w->blankLeft = int32_t(std::lround(model.chars[range.blankFrom].box.x0));
    }
    std::vector<int32_t> edges;
    float top = head.box.y0, bottom = head.box.y1;
    for (int i = first; i < end; ++i) {
        const TextChar& c = model.chars[i];
        int units = c.c >= 0x10000 ? 2 : 1; // one edge per UTF-16 unit
        for (int u = 0; u < units; ++u)
            edges.push_back(int32_t(std::lround(c.box.x0)));
        top = std::min(top, c.box.y0);
        bottom = std::max(bottom, c.box.y1);
    }
    edges.push_back(int32_t(std::lround(model.chars[end - 1].box.x1)));
    std::u16string text = charsText(model, first, end);
    w->glyphCount = int32_t(text.size());
    w->extentA = int32_t(std::lround(top));
    w->extentB = int32_t(std::lround(bottom));
    w->edges = copyArray(edges);
    std::vector<char16_t> chars(text.begin(), text.end());
    chars.push_back(0);
    w->text = copyArray(chars);
    return hold.release();
}

DocoraPathRec* makePath(const CollectedPath& path, int id)
{
    auto* p = allocate<DocoraPathRec>();
    p->id = id;
    p->type = 0;
    p->segmentCount = int32_t(path.kinds.size());
    try {
        p->kinds = copyArray(std::vector<int32_t>(path.kinds.begin(), path.kinds.end()));
        p->coords = copyArray(std::vector<int32_t>(path.coords.begin(), path.coords.end()));
    } catch (...) {
        std::free(p->kinds);
        std::free(p);
        throw;
    }
    return p;
}

DocoraImageRec* makeImage(const PageImage& image, int index)
{
    auto* r = allocate<DocoraImageRec>();
    r->id = index;
    r->pixelWidth = image.pixelWidth;
    r->pixelHeight = image.pixelHeight;
    r->x1 = int32_t(std::lround(image.box.x0));
    r->y1 = int32_t(std::lround(image.box.y0));
    r->x2 = int32_t(std::lround(image.box.x1));
    r->y2 = int32_t(std::lround(image.box.y1));
    r->index = index;
    return r;
}

} // namespace

DocoraPageRec* buildRawPage(Document& doc, int page)
{
    std::vector<CollectedPath> paths;
    TextModel model = loadTextModel(doc, page, &paths);
    std::unique_ptr<DocoraPageRec, void (*)(DocoraPageRec*)> rec(allocate<DocoraPageRec>(), freeRawPage);
    rec->page = page;
    rec->width = int32_t(std::lround(model.page.x1));
    rec->height = int32_t(std::lround(model.page.y1));
    rec->box[2] = rec->width;
    rec->box[3] = rec->height;

    auto ranges = wordRanges(model);
    rec->words = allocate<DocoraWordRec*>(ranges.size());
    for (size_t i = 0; i < ranges.size(); ++i, ++rec->wordCount)
        rec->words[i] = makeWord(model, int(i), ranges[i]);
    rec->paths = allocate<DocoraPathRec*>(paths.size());
    for (size_t i = 0; i < paths.size(); ++i, ++rec->pathCount)
        rec->paths[i] = makePath(paths[i], int(i));
    rec->images = allocate<DocoraImageRec*>(model.images.size());
    for (size_t i = 0; i < model.images.size(); ++i, ++rec->imageCount)
        rec->images[i] = makeImage(model.images[i], int(i));
    return rec.release();
}

void freeRawPage(DocoraPageRec* rec)
{
    if (!rec)
        return;
    for (int i = 0; rec->words && i < rec->wordCount; ++i) {
        if (DocoraWordRec* w = rec->words[i]) {
            std::free(w->edges);
            std::free(w->text);
            std::free(w);
        }
    }
    for (int i = 0; rec->paths && i < rec->pathCount; ++i) {
        if (DocoraPathRec* p = rec->paths[i]) {
            std::free(p->kinds);
            std::free(p->coords);
            std::free(p);
        }
    }
    for (int i = 0; rec->images && i < rec->imageCount; ++i)
        std::free(rec->images[i]);
    std::free(rec->words);
    std::free(rec->paths);
    std::free(rec->images);
    std::free(rec);
}

} // namespace docora
