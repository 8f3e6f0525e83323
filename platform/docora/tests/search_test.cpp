// Text search (340, 54): the record, folding of case and width, hits over line ends, context
// tagging, the per-page callbacks and stopping, accents drawn apart from their letters.
#include "accentpages.h"
#include "pdffixture.h"
#include "testdocs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace docoratest;

namespace {

// What one callback delivered, copied out so that tests can look at it later. The three vectors
// run in parallel, one element per hit; rects nests hit, rectangle and then four edges. The field
// page is the callback's own index, counted from 0, while pages holds the numbers stored in the
// records, counted from 1.
struct PageCall {
    int page = -1;
    bool nullHits = false;
    std::vector<std::string> contexts;
    std::vector<int> pages;
    std::vector<std::vector<std::vector<int>>> rects;
};

// Passed to the engine as the context pointer, so each callback of a search finds the same list of
// calls.
struct Recorder {
    std::vector<PageCall> calls;
    int stopAfter = -1; // stop after this many calls
};

// Copies every record at its documented offsets (they are valid only during the call).
void record(void* context, int pageIndex0, int* stop, DocoraHitRec** hits, int count)
{
    auto* rec = static_cast<Recorder*>(context);
    PageCall call;
    call.page = pageIndex0;
    call.nullHits = hits == nullptr;
    // A page without hits passes a null array, so this loop relies on count being 0 there.
    for (int i = 0; i < count; ++i) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(hits[i]);
        int page, n;
        char16_t* text;
        // The offsets leave the 8-byte text pointer at 4, where it is not aligned, so the fields
        // are copied with memcpy rather than read through a cast pointer.
        std::memcpy(&page, bytes, 4);
        std::memcpy(&text, bytes + 4, 8);
        std::memcpy(&n, bytes + 12, 4);
        call.pages.push_back(page);
        call.contexts.push_back(utf8(text));
        std::vector<std::vector<int>> rects;
        for (int k = 0; k < n; ++k) {
            int r[4];
            // Rectangles follow the 16-byte head without a gap: the first lies at offset 16, the
            // second at 32.
            std::memcpy(r, bytes + 16 + 16 * k, 16);
            rects.push_back({r[0], r[1], r[2], r[3]});
        }
        call.rects.push_back(rects);
    }
    // Stored before the limit is tested, so the call that asks for the stop is recorded too: a
    // stopAfter of 1 leaves exactly one call.
    rec->calls.push_back(call);
    if (rec->stopAfter >= 0 && int(rec->calls.size()) >= rec->stopAfter)
        *stop = 1;
}

// Builds a request the engine accepts. Clearing the whole record first leaves zeros behind a short
// keyword, which end it, and in the fields not set here.
DocoraSearchRec makeRecord(const std::string& keyword, uint32_t options)
{
    DocoraSearchRec rec;
    std::memset(&rec, 0, sizeof rec);
    rec.size = 274;
    std::u16string k = u16(keyword);
    // Counts UTF-16 units, not bytes: at most 127 units, or 254 bytes, are copied and a longer
    // keyword is cut.
    std::memcpy(rec.keyword, k.data(), std::min<size_t>(k.size(), 127) * 2);
    rec.options = options;
    rec.reserved1 = 0x30000;
    rec.contextChars = 10;
    return rec;
}

// Owns the documents a test opens. They go into docs and are closed in TearDown, which runs even
// when an ASSERT leaves the test early.
class DocoraSearch : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (void* d : docs)
            docora_7(d);
    }
    // A one-page document of two lines.
    void* twoLines(const std::string& name, const std::string& first, const std::string& second)
    {
        testsupport::PdfFixture f;
        f.addPage(500, 300);
        f.text(40, 60, 12, first);
        f.text(40, 100, 12, second);
        return open(f, name);
    }
    // Saves the fixture under the temporary folder, opens it and registers it for closing, so
    // callers must not close the result themselves.
    void* open(testsupport::PdfFixture& f, const std::string& name)
    {
        const std::string path = tempPath(name);
        f.save(path);
        void* doc = openPdf(path);
        docs.push_back(doc);
        return doc;
    }
    // Runs one whole search and returns what the callbacks recorded. The request and the recorder
    // both outlive docora_54, so the context pointer stays valid for as long as the handle does.
    Recorder search(void* doc, const std::string& keyword, uint32_t options = 0x20,
                    int stopAfter = -1)
    {
        Recorder rec;
        rec.stopAfter = stopAfter;
        DocoraSearchRec r = makeRecord(keyword, options);
        void* handle = docora_340(doc, &r, record, &rec);
        EXPECT_NE(handle, nullptr) << keyword;
        docora_54(handle);
        return rec;
    }
    // Adds up hits over all calls; a page called with a null array adds 0.
    static int hitCount(const Recorder& rec)
    {
        int n = 0;
        for (const PageCall& c : rec.calls)
            n += int(c.contexts.size());
        return n;
    }
    std::vector<void*> docs;
};

// The options differ from 0x20 in two bits: adding 2 makes case count, adding 1 makes full-width
// and ordinary forms equal. With 0x23 the full-width capitals match in width but still differ in
// case, hence 0 hits. Under plain 0x20 case folds among full-width letters as well, and 0x21 also
// lets the wide space match an ordinary one.
TEST_F(DocoraSearch, FoldsCaseUnlessAskedAndWidthOnlyWhenAsked)
{
    void* doc = twoLines("fold.pdf", "Hello World", "ｆｕｌｌ width");
    const struct {
        const char* keyword;
        uint32_t options;
        int hits;
    } cases[] = {
        {"hello", 0x20, 1},     {"HELLO", 0x20, 1},    {"hello", 0x22, 0},
        {"Hello", 0x22, 1},     {"full", 0x20, 0},     {"full", 0x21, 1},
        {"ＦＵＬＬ", 0x21, 1},  {"ＦＵＬＬ", 0x23, 0}, {"ｆｕｌｌ", 0x20, 1},
        {"ＦＵＬＬ", 0x20, 1},  {"full　width", 0x21, 1}, {"nothing", 0x20, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hitCount(search(doc, c.keyword, c.options)), c.hits)
            << c.keyword << " options " << c.options;
}

// The space in the keyword matches the line end, and the context shows a space there too. The
// context keeps the document's own capitals, not those of the keyword.
TEST_F(DocoraSearch, HitOverALineEndHasOneRectanglePerLine)
{
    void* doc = twoLines("twolines.pdf", "the first Hello", "World and more");
    Recorder rec = search(doc, "hello world");
    ASSERT_EQ(hitCount(rec), 1);
    const auto& rects = rec.calls[0].rects[0];
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_LT(rects[0][1], rects[1][1]); // the second rectangle lies on the lower line
    EXPECT_LT(rects[1][0], rects[0][0]); // and starts further left
    for (const auto& r : rects) {
        EXPECT_LT(r[0], r[2]);
        EXPECT_LT(r[1], r[3]);
    }
    EXPECT_EQ(rec.calls[0].contexts[0], "the first <H>Hello World</H> and more");
}

TEST_F(DocoraSearch, ContextHasTenCharactersEitherSideAndTheTaggedHit)
{
    void* doc = twoLines("context.pdf", "The quick brown fox jumps over the lazy dog", "fox");
    Recorder rec = search(doc, "FOX");
    ASSERT_EQ(rec.calls.size(), 1u);
    // Ten characters are counted across line ends: before the second hit, " lazy dog " is nine
    // characters of the first line plus a space for the break.
    EXPECT_EQ(rec.calls[0].contexts,
              (std::vector<std::string>{"ick brown <H>fox</H> jumps ove", " lazy dog <H>fox</H>"}));
    EXPECT_EQ(rec.calls[0].pages, (std::vector<int>{1, 1}));
}

TEST_F(DocoraSearch, CallsEveryPageInOrderAndStopsWhenAsked)
{
    testsupport::PdfFixture f;
    for (int page = 1; page <= 4; ++page) {
        f.addPage(300, 300);
        // Pages 1 and 3 hold the word, which are the callback indices 0 and 2; the odd indices
        // must therefore arrive with a null array.
        f.text(40, 60, 12, page % 2 ? "needle here" : "nothing");
    }
    void* doc = open(f, "pages.pdf");
    Recorder all = search(doc, "needle");
    ASSERT_EQ(all.calls.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(all.calls[i].page, i);
        EXPECT_EQ(all.calls[i].nullHits, i % 2 == 1) << i;
        EXPECT_EQ(all.calls[i].contexts.size(), i % 2 ? 0u : 1u) << i;
    }
    EXPECT_EQ(all.calls[2].pages, std::vector<int>{3});

    // Page 3 would give another hit, so a single call shows that the stop flag ended the search.
    Recorder first = search(doc, "needle", 0x20, 1);
    EXPECT_EQ(first.calls.size(), 1u);
}

TEST_F(DocoraSearch, EmptyDocumentsKeywordsAndBadArgumentsMakeNoHits)
{
    testsupport::PdfFixture f;
    f.addPage(300, 300); // no text at all
    void* doc = open(f, "empty.pdf");
    Recorder rec = search(doc, "word");
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_TRUE(rec.calls[0].nullHits);

    // Refused arguments give a null handle and no callback at all, unlike a valid search without
    // hits, which still calls once for the page.
    Recorder none;
    DocoraSearchRec empty = makeRecord("", 0x20);
    EXPECT_EQ(docora_340(doc, &empty, record, &none), nullptr);
    DocoraSearchRec word = makeRecord("word", 0x20);
    EXPECT_EQ(docora_340(nullptr, &word, record, &none), nullptr);
    EXPECT_EQ(docora_340(doc, nullptr, record, &none), nullptr);
    EXPECT_EQ(docora_340(doc, &word, nullptr, &none), nullptr);
    EXPECT_TRUE(none.calls.empty());
    docora_54(nullptr); // ignored, like a handle freed twice
    // This search is valid and adds a call to none, so it has to come after the check that none is
    // empty.
    void* handle = docora_340(doc, &word, record, &none);
    docora_54(handle);
    docora_54(handle);
}

// The page holds 127 times "a" and then "b", so a keyword of 127 units fits in one place only.
// Reading a 128th "a" from the record would find nothing, because the page has the "b" there.
TEST_F(DocoraSearch, KeywordFieldIsReadUpTo127Units)
{
    testsupport::PdfFixture f;
    f.addPage(595, 300);
    const std::string text(127, 'a');
    f.text(10, 60, 4, text + "b");
    void* doc = open(f, "long.pdf");
    // A record whose field is full to the end without a terminator still searches 127 units.
    DocoraSearchRec rec = makeRecord(text, 0x20);
    for (char16_t& unit : rec.keyword)
        unit = u'a';
    Recorder out;
    void* handle = docora_340(doc, &rec, record, &out);
    docora_54(handle);
    EXPECT_EQ(hitCount(out), 1);
}

// A capital whose accent is drawn as a glyph of its own, raised over it (TeX's "École"): the
// find reads the composed letter, in either case, and the hit covers the letters alone, no
// taller than "cole"'s, the É with the E's advance.
TEST_F(DocoraSearch, FindsALetterWhoseAccentIsDrawnApart)
{
    const std::string path = tempPath("accent.pdf");
    writeFile(path, testsupport::accentShapesPdf(
                        {testsupport::accentShape("acute over a capital, raised higher")}));
    void* doc = openPdf(path);
    ASSERT_NE(doc, nullptr);
    // Opened without the fixture's open(), so it has to be registered by hand; the ASSERT above
    // keeps a null out of the list.
    docs.push_back(doc);
    const Recorder tail = search(doc, "cole");
    ASSERT_EQ(hitCount(tail), 1);
    EXPECT_EQ(tail.calls[0].contexts[0], "É<H>cole</H>");
    const std::vector<int> letters = tail.calls[0].rects[0].at(0);
    // The É before it is 6.11 points wide, so "cole" starts at 46.11 points, or 4611 in
    // hundredths.
    EXPECT_EQ(letters[0], 4611); // Times-Roman's E at 10 pt from x 40
    for (const char* keyword : {"École", "école", "ÉCOLE"}) {
        SCOPED_TRACE(keyword);
        const Recorder whole = search(doc, keyword);
        ASSERT_EQ(hitCount(whole), 1);
        EXPECT_EQ(whole.calls[0].contexts[0], "<H>École</H>");
        // Only the left edge may differ from the hit on "cole"; an equal top edge proves that the
        // raised accent does not stretch the rectangle.
        EXPECT_EQ(whole.calls[0].rects[0],
                  (std::vector<std::vector<int>>{{4000, letters[1], letters[2], letters[3]}}));
    }
}

} // namespace
