// Page loading from packed engine records, through a fake of entries 9, 334 and 335, and the
// page-at-a-time loop that reads the next page on a second thread.
#include "api/exportframe.h"
#include "api/pagelayout.h"
#include "enginerecords.h"
#include "model/pdfimage.h"
#include "model/pdfpage.h"
#include "model/pdfpath.h"
#include "model/pdfword.h"
#include "model/rawpageloader.h"

#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <thread>
#include <utility>

namespace {

using fakeengine::Engine;

// Loads the range and hands back the pages; the fixture destroys them.
class RawPages : public ::testing::Test {
protected:
    void TearDown() override { DestroyPages(m_pages); }
    std::vector<CPDFPage*>& Load(int start, int end) {
        DestroyPages(m_pages);
        EnginePageSource source = m_engine.Source();
        EXPECT_TRUE(ZGetRawPagesWithHandle(&m_engine, m_pages, start, end, source));
        return m_pages;
    }
    CPDFPage& OnlyPage(const fakeengine::Page& page) {
        m_engine.pages = {page};
        Load(1, 1);
        EXPECT_EQ(m_pages.size(), 1u);
        return *m_pages.at(0);
    }
    Engine m_engine;
    std::vector<CPDFPage*> m_pages;
};

TEST_F(RawPages, RangeRules) {
    m_engine.pages.resize(10);
    const struct {
        int start, end;
        std::vector<int> loaded;
    } cases[] = {
        {0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {-1, 3, {1, 2, 3}},
        {11, 2, {1, 2}},
        {9, 12, {9, 10}},
        {2, 2, {2}},
        {5, 3, {}},
    };
    for (const auto& c : cases) {
        m_engine.requested.clear();
        std::vector<int> numbers;
        for (const CPDFPage* page : Load(c.start, c.end))
            numbers.push_back(page->m_pageNumber);
        EXPECT_EQ(numbers, c.loaded) << c.start << ".." << c.end;
        EXPECT_EQ(m_engine.requested, c.loaded);
    }
}

TEST_F(RawPages, MissingRecordSkipsThePageAndEveryRecordIsReleased) {
    m_engine.pages.resize(3);
    m_engine.pages[1].missing = true;
    std::vector<int> numbers;
    for (const CPDFPage* page : Load(1, 3))
        numbers.push_back(page->m_pageNumber);
    EXPECT_EQ(numbers, (std::vector<int>{1, 3}));
    EXPECT_EQ(m_engine.released, 2);
}

TEST_F(RawPages, PageAndWordFields) {
    fakeengine::Page spec;
    spec.width = 59520;
    spec.height = 84190;
    const int32_t box[4] = {100, 200, 59420, 83990};
    std::copy(box, box + 4, spec.box);
    fakeengine::Word word;
    word.id = 17;
    word.font = "\xcb\xce\xcc\xe5"; // 宋体 in GBK
    word.size = 1050;
    word.baseline = 2490;
    word.extentA = 2600; // the engine may give the extents either way round
    word.extentB = 1500;
    word.edges = {7200, 8250, 9300};
    word.text = u"中文";
    spec.words = {word};
    const CPDFPage& page = OnlyPage(spec);
    EXPECT_DOUBLE_EQ(page.m_width, 595.2);
    EXPECT_DOUBLE_EQ(page.m_height, 841.9);
    EXPECT_DOUBLE_EQ(page.m_pageBox.x1, 1.0);
    EXPECT_DOUBLE_EQ(page.m_pageBox.y2, 839.9);
    ASSERT_EQ(page.m_words.size(), 1u);
    const CPDFWord& w = *page.m_words[0];
    EXPECT_EQ(w.id, 17);
    EXPECT_EQ(w.font.name, u"宋体");
    EXPECT_DOUBLE_EQ(w.font.size, 10.5);
    EXPECT_DOUBLE_EQ(w.baseline, 24.9);
    EXPECT_EQ(w.m_text, u"中文");
    EXPECT_DOUBLE_EQ(w.rect.x1, 72.0);
    EXPECT_DOUBLE_EQ(w.rect.y1, 15.0);
    EXPECT_DOUBLE_EQ(w.rect.x2, 93.0);
    EXPECT_DOUBLE_EQ(w.rect.y2, 26.0);
    EXPECT_EQ(w.glyphCount, 2);
    EXPECT_EQ(w.glyphEdges, (std::vector<double>{72.0, 82.5, 93.0}));
    EXPECT_DOUBLE_EQ(w.charsYMin, 15.0);
    EXPECT_DOUBLE_EQ(w.charsYMax, 26.0);
}

TEST_F(RawPages, TallWordBoxesAreCutToTheirFont) {
    fakeengine::Word tall;
    tall.edges = {0, 500};
    tall.text = u"a";
    tall.extentA = 1000;
    tall.extentB = 4000; // 30.0 high at size 10.0
    fakeengine::Word normal = tall;
    normal.extentB = 2800; // 18.0 high
    fakeengine::Page spec;
    spec.words = {tall, normal};
    const CPDFPage& page = OnlyPage(spec);
    ASSERT_EQ(page.m_words.size(), 2u);
    EXPECT_DOUBLE_EQ(page.m_words[0]->rect.y1, 14.0);
    EXPECT_DOUBLE_EQ(page.m_words[0]->rect.y2, 32.0);
    EXPECT_DOUBLE_EQ(page.m_words[0]->charsYMin, 10.0); // the "chars" keep the engine's box
    EXPECT_DOUBLE_EQ(page.m_words[0]->charsYMax, 40.0);
    EXPECT_DOUBLE_EQ(page.m_words[1]->rect.y1, 10.0);
    EXPECT_DOUBLE_EQ(page.m_words[1]->rect.y2, 28.0);
}

TEST_F(RawPages, BadOrBlankWordsAreSkipped) {
    fakeengine::Word good;
    good.edges = {0, 100};
    good.extentB = 1000;
    good.text = u"a";
    std::vector<fakeengine::Word> words(7, good);
    words[1].text = u"   ";
    words[2].glyphCount = -1;
    words[3].nullEdges = true;
    words[4].nullText = true;
    words[5].font = std::string(60, 'F'); // no NUL within the 46 bytes
    for (size_t i = 0; i < words.size(); ++i)
        words[i].id = static_cast<int32_t>(i);
    fakeengine::Page spec;
    spec.words = words;
    spec.nullEntries = true;
    const CPDFPage& page = OnlyPage(spec);
    std::vector<int> ids;
    for (const CPDFWord* w : page.m_words)
        ids.push_back(w->id);
    EXPECT_EQ(ids, (std::vector<int>{0, 5, 6}));
    EXPECT_EQ(page.m_words[1]->font.name, std::u16string(46, u'F'));
}

TEST_F(RawPages, SmallImagesAreDropped) {
    fakeengine::Page spec;
    spec.images = {
        {1, 64, 48, 0, 0, 4990, 4990, 0},    // 49.9 x 49.9
        {2, 64, 48, 100, 100, 5090, 5100, 1}, // 49.9 x 50.0
        {3, 640, 4, 0, 0, 5000, 100, 2},     // 50.0 x 1.0
    };
    const CPDFPage& page = OnlyPage(spec);
    ASSERT_EQ(page.m_rawImages.size(), 2u);
    const CPDFImage& image = *page.m_rawImages[0];
    EXPECT_EQ(image.id, 2);
    EXPECT_EQ(image.imageIndex, 1);
    EXPECT_DOUBLE_EQ(image.pixelWidth, 64);
    EXPECT_DOUBLE_EQ(image.pixelHeight, 48);
    EXPECT_DOUBLE_EQ(image.rect.x2, 50.9);
    EXPECT_EQ(page.m_rawImages[1]->id, 3);
    EXPECT_TRUE(page.m_images.empty()); // merging comes with the first page step
}

// A page that draws one picture hundreds of times hands the layout 1024 of its places, the
// largest and of equal ones the earliest, in their order on the page: a picture over the whole
// page drawn last is among them (the page still reads as a scan), and places too small to be
// laid out take no room.
TEST_F(RawPages, APageOfThousandsOfPicturesHandsOnItsLargest) {
    fakeengine::Page spec;
    for (int32_t i = 0; i < 1500; ++i) {
        const int32_t x = 100 * (i % 50), y = 100 * (i / 50);
        // The odd ones a point lower; each with a place too small to be laid out.
        spec.images.push_back({i, 2, 2, x, y, x + 6000, y + 6000 - 100 * (i % 2), i});
        spec.images.push_back({-1, 2, 2, x, y, x + 400, y + 400, i});
    }
    spec.images.push_back({99999, 2, 2, 0, 0, 59500, 84200, 1500});
    const CPDFPage& page = OnlyPage(spec);
    ASSERT_EQ(page.m_rawImages.size(), 1024u);
    EXPECT_EQ(page.m_rawImages.back()->id, 99999);
    int evens = 0, lastOdd = -1, previous = -1;
    for (size_t i = 0; i + 1 < page.m_rawImages.size(); ++i) {
        const int id = page.m_rawImages[i]->id;
        EXPECT_GT(id, previous);
        previous = id;
        evens += id % 2 == 0;
        if (id % 2 == 1)
            lastOdd = id;
    }
    EXPECT_EQ(evens, 750);
    EXPECT_EQ(lastOdd, 2 * (1023 - 750) - 1); // the earliest of the lower ones
}

// The operators and points of the one loaded path, as "M x,y" / "L x,y" items.
std::vector<std::string> Segments(const CPDFPath& path) {
    std::vector<std::string> out;
    for (size_t i = 0; i < path.ops.size(); ++i) {
        char item[64];
        std::snprintf(item, sizeof item, "%c %g,%g", path.ops[i] == kPathMoveTo ? 'M' : 'L',
                      path.points[i].x, path.points[i].y);
        out.push_back(item);
    }
    return out;
}

TEST_F(RawPages, PathSegmentsAndBars) {
    const struct {
        std::vector<int32_t> kinds;
        std::vector<int32_t> coords;
        std::vector<std::string> segments;
    } cases[] = {
        {{2}, // a thin horizontal bar keeps its outline
         {10000, 5000, 30000, 5000, 30000, 5200, 10000, 5200},
         {"M 100,50", "L 300,50", "M 300,50", "L 300,52", "M 300,52", "L 100,52", "M 100,52",
          "L 100,50"}},
        {{2}, {10000, 5000, 10200, 5000, 10200, 40000, 10000, 40000}, {"M 102,50", "L 102,400"}},
        // Curves are read past, unknown kinds read nothing.
        {{0, 3, 9, 1}, {100, 200, 1, 1, 2, 2, 3, 3, 500, 600}, {"M 1,2", "L 5,6"}},
        // A path that leaves no line (a rectangle that is no bar, a curve, moves alone) gives
        // the layout nothing and is left out.
        {{2}, {10000, 5000, 30000, 5000, 30000, 10000, 10000, 10000}, {}},
        {{0, 3}, {100, 200, 1, 1, 2, 2, 3, 3}, {}},
        {{0, 0}, {100, 200, 300, 400}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.kinds));
        fakeengine::Page spec;
        spec.paths = {{8, 0, c.kinds, c.coords}, {9, 1, {0}, {1, 1}}};
        const CPDFPage& page = OnlyPage(spec);
        const bool kept = !c.segments.empty();
        ASSERT_EQ(page.m_paths.size(), kept ? 2u : 1u);
        if (kept) {
            EXPECT_EQ(page.m_paths[0]->id, 8);
            EXPECT_FALSE(page.m_paths[0]->rectOnly);
            EXPECT_EQ(Segments(*page.m_paths[0]), c.segments);
        }
        EXPECT_TRUE(page.m_paths.back()->rectOnly); // type 1: a bare rectangle record
        EXPECT_TRUE(page.m_paths.back()->ops.empty());
    }
}

// A page of more path segments than the bound (a few rules placed a hundred thousand times)
// hands the layout its longest straight segments along an axis alone, each a path of its own,
// of equal ones the earliest, in their order on the page; one at the bound is loaded whole.
TEST_F(RawPages, APageOfTooManyPathSegmentsHandsOnItsLongestRules) {
    const fakeengine::Path tail[] = {
        {1, 0, {0, 1}, {5000, 1000, 5000, 41000}},     // a rule down: kept
        {2, 0, {0, 1}, {0, 0, 50000, 50000}},          // a long slant: no rule
        {3, 0, {2}, {10000, 5000, 30000, 5000, 30000, 5200, 10000, 5200}}, // a bar: its long sides
        {4, 0, {0, 3}, {0, 0, 1, 1, 2, 2, 3, 3}},      // a curve
        {5, 0, {0}, {7, 7}},                           // a move
    };
    const size_t tailSegments = 8;
    for (const bool over : {false, true}) {
        SCOPED_TRACE(over);
        fakeengine::Page spec;
        const size_t rules = (kMostPathSegments - tailSegments) / 2 + (over ? 1 : 0);
        for (size_t i = 0; i < rules; ++i) // ten points across
            spec.paths.push_back({int32_t(100 + i), 0, {0, 1}, {0, 100, 1000, 100}});
        spec.paths.insert(spec.paths.end(), std::begin(tail), std::end(tail));
        const CPDFPage& page = OnlyPage(spec);
        if (!over) {
            EXPECT_EQ(page.m_paths.size(), rules + 3);
            continue;
        }
        ASSERT_EQ(page.m_paths.size(), kSimplifiedRules);
        const size_t fillers = kSimplifiedRules - 3;
        for (size_t i = 0; i < fillers; ++i)
            ASSERT_EQ(page.m_paths[i]->id, int32_t(100 + i));
        const std::vector<std::vector<std::string>> last = {
            {"M 50,10", "L 50,410"}, {"M 100,50", "L 300,50"}, {"M 300,52", "L 100,52"}};
        for (size_t k = 0; k < last.size(); ++k)
            EXPECT_EQ(Segments(*page.m_paths[fillers + k]), last[k]);
        EXPECT_EQ(page.m_paths.back()->id, 3);
    }
}

// Page numbers first..last, without skip.
std::vector<int> Numbers(int first, int last, int skip = 0) {
    std::vector<int> numbers;
    for (int p = first; p <= last; ++p)
        if (p != skip)
            numbers.push_back(p);
    return numbers;
}

// The page-at-a-time loop: pages reach visit in order on the calling thread, a missing page is
// skipped, a stop or a failure (of visit or of loading) ends the reading within the pages
// already under way, every record read is released, and a page the visitor took stays alive.
// A range of 50 pages or more is read on a second thread, a shorter one in turn. Leaks and uses
// after free show under the sanitizer build.
TEST(ForEachRawPage, OrderStopsFailuresAndOwnership) {
    const struct {
        const char* name;
        int pages; // of the document
        int start, end;
        int missing, loadFails, stopAt, visitFailsAt, takeAt; // page numbers, 0 for none
        std::vector<int> visited;
        bool fails;
        bool readOnCaller;
    } cases[] = {
        {"whole", 60, 0, 0, 4, 0, 0, 0, 0, Numbers(1, 60, 4), false, false},
        {"stop at 3", 60, 0, 0, 0, 0, 3, 0, 0, {1, 2, 3}, false, false},
        {"fifty pages, stop at the last", 60, 11, 60, 0, 0, 60, 0, 0, Numbers(11, 60), false,
         false},
        {"loading fails at 5", 60, 0, 0, 0, 5, 0, 0, 0, {1, 2, 3, 4}, true, false},
        {"visit fails at 3", 60, 0, 0, 0, 0, 0, 3, 0, {1, 2, 3}, true, false},
        {"visitor takes 2, stops at 6", 60, 0, 0, 0, 0, 6, 0, 2, Numbers(1, 6), false, false},
        {"a short document", 10, 0, 0, 4, 0, 0, 0, 0, Numbers(1, 10, 4), false, true},
        {"49 pages", 60, 12, 60, 0, 0, 0, 0, 30, Numbers(12, 60), false, true},
        {"short, loading fails at 5", 10, 0, 0, 0, 5, 0, 0, 0, {1, 2, 3, 4}, true, true},
        {"two pages", 10, 6, 7, 0, 0, 0, 0, 7, {6, 7}, false, true},
        {"one page fails to load", 10, 6, 6, 0, 6, 0, 0, 0, {}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        engine.pages.resize(size_t(c.pages));
        if (c.missing != 0)
            engine.pages[size_t(c.missing - 1)].missing = true;
        if (c.loadFails != 0)
            engine.pages[size_t(c.loadFails - 1)].fails = true;
        std::vector<int> visited;
        std::vector<CPDFPage*> taken;
        const std::thread::id caller = std::this_thread::get_id();
        bool otherThread = false;
        bool failed = false;
        try {
            ForEachRawPage(
                &engine, c.start, c.end,
                [&](CPDFPage*& page) {
                    otherThread = otherThread || std::this_thread::get_id() != caller;
                    const int number = page->m_pageNumber;
                    visited.push_back(number);
                    if (number == c.visitFailsAt)
                        throw std::runtime_error("visit fails");
                    if (number == c.takeAt)
                        taken.push_back(std::exchange(page, nullptr));
                    return number != c.stopAt;
                },
                engine.Source());
        } catch (const std::runtime_error&) {
            failed = true;
        }
        EXPECT_EQ(visited, c.visited);
        EXPECT_EQ(failed, c.fails);
        EXPECT_FALSE(otherThread);
        EXPECT_EQ(engine.loadThread == std::this_thread::get_id(), c.readOnCaller);
        // Read in order from the start, at most two pages waiting and one under way past the
        // last page visited, and every record released.
        ASSERT_FALSE(engine.requested.empty());
        EXPECT_EQ(engine.requested.front(), c.start > 0 ? c.start : 1);
        for (size_t i = 1; i < engine.requested.size(); ++i)
            EXPECT_EQ(engine.requested[i], engine.requested[i - 1] + 1);
        if (!c.visited.empty())
            EXPECT_LE(engine.requested.back(), c.visited.back() + 3);
        const int records = int(engine.requested.size()) - (c.loadFails != 0 ? 1 : 0) -
                            (c.missing != 0 ? 1 : 0);
        EXPECT_EQ(engine.released, records);
        ASSERT_EQ(taken.size(), c.takeAt != 0 ? 1u : 0u);
        for (const CPDFPage* page : taken)
            EXPECT_EQ(page->m_pageNumber, c.takeAt);
        DestroyPages(taken);
    }
}

} // namespace
