// The search thread: the walk and its order, link cycles, the empty keyword, the matching and
// marking rules, the outline and annotation searches and unopenable documents.
#include "localsearchtestsupport.h"
#include "pdffixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace localtest;

namespace {

using LocalSearchThreadTest = LocalFolderTest;

std::vector<int> typesOf(const LocalSearchResult& result)
{
    std::vector<int> types;
    for (const LocalSearchHit& hit : result.hits)
        types.push_back(hit.type);
    return types;
}

// The keyword is planted in the first document's name, outline, note and page 2, and the hits must
// come in that order, as types 1, 2, 3 and 4.
TEST_F(LocalSearchThreadTest, WalkOrderAndHitOrderWithinADocument)
{
    const QString top = makePdf(path("Alpha.PDF"), 2, {{2, "the alpha page"}},
                                {{"alpha chapter", 1, 0}, {"other", 2, 0}});
    writeNotes(top, {{15, 2, "an alpha note"}});
    makePdf(path("b.pdf"), 1, {{1, "no match here"}});
    // This file has the keyword in its name and its content, yet run.files below leaves it out: a
    // file of this type must not even be announced.
    QFile text(path("alpha.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("alpha");
    text.close();
    const QString zek = makePdf(path("sub/c.zek"), 1, {{1, "alpha in a zek"}});

    const SearchRun run = runSearch({dir.path()}, "alpha", 0,
                              LocalSearchOptions::IncludeCatalog | LocalSearchOptions::IncludeNotes);
    // Files of a folder come before those of its subfolder, and the upper-case suffix of Alpha.PDF
    // is accepted.
    EXPECT_EQ(run.files, (QStringList{top, path("b.pdf"), zek}));
    // b.pdf is searched but holds no match, so three announced files give two results; count is
    // the number of documents with hits, not of hits.
    ASSERT_EQ(run.results.size(), 2);
    EXPECT_EQ(run.count, 2);
    EXPECT_EQ(run.finishes, 1);
    EXPECT_EQ(run.results[0].path, top);
    EXPECT_EQ(typesOf(run.results[0]), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(run.results[0].count, 4);
    const LocalSearchHit note = run.results[0].hits[2];
    EXPECT_EQ(note.surroundingText, "an <H>alpha</H> note");
    EXPECT_EQ(note.page, 2);
    EXPECT_EQ(note.position, 0);
    EXPECT_EQ(run.results[1].path, zek);
}

TEST_F(LocalSearchThreadTest, LinkCycleEndsAndAnEmptyKeywordFindsNothing)
{
    makePdf(path("loop/doc.pdf"), 1, {{1, "cycle text"}});
    // The link leads back to the search folder, so a walk that followed it without noticing the
    // cycle would reach doc.pdf again by ever longer paths. The exact one-file list fails on the
    // first repeat.
    ASSERT_TRUE(QFile::link(dir.path(), path("loop/back")));
    SearchRun run = runSearch({dir.path()}, "cycle");
    EXPECT_EQ(run.files, QStringList{path("loop/doc.pdf")});
    EXPECT_EQ(run.count, 1);

    // Three blanks count as an empty keyword: no file is announced, but the finish signal must
    // still come once. SearchRun starts count at -1, so 0 proves that the signal delivered it.
    run = runSearch({dir.path()}, "   ");
    EXPECT_TRUE(run.files.isEmpty());
    EXPECT_EQ(run.count, 0);
    EXPECT_EQ(run.finishes, 1);
}

TEST(LocalSearchMatch, PageOccurrencesAndSnippets)
{
    LocalSearchThread thread;
    // An 18-character page with the keyword at index 2 and at its very end.
    const auto hits = thread.findAllInPage("xxABcdefghijklmnAB", "ab");
    ASSERT_EQ(hits.size(), 2);
    // The first value numbers the occurrences from 1 and is not the character index (2 and 16
    // here). A snippet takes up to ten characters on each side, so the second one starts at index
    // 6, the letter e.
    EXPECT_EQ(hits[0].first, 1);
    EXPECT_EQ(hits[0].second, "xx<H>AB</H>cdefghijkl");
    EXPECT_EQ(hits[1].first, 2);
    EXPECT_EQ(hits[1].second, "efghijklmn<H>AB</H>");
    EXPECT_TRUE(LocalSearchThread::makeSnippet("text", "x", -1, 10).isEmpty());
    EXPECT_TRUE(thread.findAllInPage("aaa", "").isEmpty());
    // Occurrences do not overlap.
    EXPECT_EQ(thread.findAllInPage("aaaa", "aa").size(), 2);
}

TEST(LocalSearchMatch, WidthFoldingAndCase)
{
    struct Case {
        uint32_t match;
        QString text, keyword;
        bool matches;
        QString marked;
    };
    const QString fullWidth = QString::fromUtf8("ＡＢＣ文档ａｂｃ.pdf");
    // A match of 0 folds width and case, so plain abc finds the full-width letters too. The marks
    // go around the original characters, and a text without a match comes back unchanged, as the
    // KeepWidth row shows.
    const Case cases[] = {
        {0, fullWidth, "abc", true,
         QString::fromUtf8("<H>ＡＢＣ</H>文档<H>ａｂｃ</H>.pdf")},
        {LocalSearchOptions::KeepWidth, fullWidth, "abc", false, fullWidth},
        {LocalSearchOptions::MatchCase, "Alpha alpha", "alpha", true, "Alpha <H>alpha</H>"},
        {0, "Alpha alpha", "ALPHA", true, "<H>Alpha</H> <H>alpha</H>"},
        {0, QString::fromUtf8("全角\u3000空格"), " ", true, QString::fromUtf8("全角<H>\u3000</H>空格")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + c.keyword.toStdString());
        // A new thread object per row keeps the options of one row out of the next. It is never
        // started; the matching functions run directly on the caller.
        LocalSearchThread thread;
        LocalSearchOptions options;
        options.match = c.match;
        thread.setOptions(options);
        EXPECT_EQ(thread.matchText(c.text, c.keyword), c.matches);
        EXPECT_EQ(thread.markMatches(c.text, c.keyword), c.marked);
    }
}

TEST_F(LocalSearchThreadTest, UnopenableDocumentsAndTitleOnly)
{
    const QString broken = path("alpha-broken.pdf");
    testsupport::PdfFixture::saveBroken(broken.toStdString());
    // With OnlyTitle the name alone decides, so the unreadable content raises no error.
    SearchRun run = runSearch({dir.path()}, "alpha", 0, LocalSearchOptions::OnlyTitle);
    ASSERT_EQ(run.results.size(), 1);
    EXPECT_EQ(typesOf(run.results[0]), std::vector<int>{1});
    EXPECT_EQ(run.results[0].hits[0].surroundingText, "<H>alpha</H>-broken.pdf");
    EXPECT_TRUE(run.errors.isEmpty());

    run = runSearch({dir.path()}, "alpha");
    // The full search has to open the document, so its path is reported, while the hit in its name
    // is kept.
    EXPECT_EQ(run.errors, QStringList{broken});
    ASSERT_EQ(run.results.size(), 1);
    EXPECT_EQ(typesOf(run.results[0]), std::vector<int>{1});
}

TEST_F(LocalSearchThreadTest, AnnotationTypesByOption)
{
    const QString doc = makePdf(path("notes.pdf"), 1, {{1, "plain page"}});
    writeNotes(doc, {{5, 1, "sticky keyword"},
                     {1, 1, "highlight keyword"},
                     {16, 1, "box keyword keyword"}});
    struct Case {
        uint32_t scope, match;
        std::vector<int> positions;
    };
    // Neither the file name nor the page contains the keyword, so a hit can only stem from a note.
    // The type 5 note is expected in no case, the type 1 note only under OnlyNotes. The positions
    // fit the note's place in the written list, from 0: the box note is third and holds the
    // keyword twice, hence 2, 2.
    for (const Case& c : {Case{0, 0, {}},
                          Case{0, LocalSearchOptions::IncludeNotes, {2, 2}},
                          Case{LocalSearchOptions::OnlyNotes, 0, {1, 2, 2}}}) {
        SCOPED_TRACE(c.scope * 100 + c.match);
        const SearchRun run = runSearch({dir.path()}, "keyword", c.scope, c.match);
        std::vector<int> positions;
        for (const LocalSearchResult& r : run.results)
            for (const LocalSearchHit& hit : r.hits) {
                EXPECT_EQ(hit.type, LocalSearchHit::Annotation);
                positions.push_back(hit.position);
            }
        EXPECT_EQ(positions, c.positions);
    }
}

TEST_F(LocalSearchThreadTest, OutlineHitsCarryTheirOwnPages)
{
    makePdf(path("outline.pdf"), 3, {{1, "body"}},
            {{"topic one", 1, 0}, {"topic two", 2, 1}, {"unrelated", 2, 1}, {"topic three", 3, 0}});
    makePdf(path("plain.pdf"), 1, {{1, "topic without outline"}});
    const SearchRun run = runSearch({dir.path()}, "topic", 0, LocalSearchOptions::IncludeCatalog);
    ASSERT_EQ(run.results.size(), 2);
    std::vector<std::pair<int, int>> pagePositions;
    for (const LocalSearchHit& hit : run.results[0].hits) {
        EXPECT_EQ(hit.type, LocalSearchHit::CatalogEntry);
        pagePositions.push_back({hit.page, hit.position});
    }
    // Position counts the entries of the whole outline from 0, whatever their level and including
    // those that do not match: "unrelated" takes 2, so "topic three" gets 3.
    EXPECT_EQ(pagePositions, (std::vector<std::pair<int, int>>{{1, 0}, {2, 1}, {3, 3}}));
    EXPECT_EQ(run.results[0].hits[1].surroundingText, "<H>topic</H> two");
    // No outline: only the page text hit.
    EXPECT_EQ(typesOf(run.results[1]), std::vector<int>{4});
}

} // namespace
