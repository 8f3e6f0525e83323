// The local search front in a real main window (offscreen): a whole search over a documents
// folder (with the OCR program for a picture-only document), a second start while one runs, the
// cleanup flag, and every kind of hit shown through the main window's open road.
#include "dialoganswers.h"
#include "eventwait.h"
#include "document/mdichild.h"
#include "document/pageleftarea.h"
#include "eventwait.h"
#include "fakeocr.h"
#include "localsearchtestsupport.h"
#include "pageview/render/documentrelease.h"
#include "pageview/view/pagerender.h"
#include "search/find/contentfinder.h"
#include "search/local/localdocumentsearch.h"
#include "servedmainwindow.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace localtest;

namespace {

class LocalDocumentSearchTest : public LocalFolderTest {
protected:
    void SetUp() override
    {
        LocalFolderTest::SetUp();
        window = testsupport::startServedMainWindow(services);
        ASSERT_NE(window, nullptr);
        front = new LocalDocumentSearch(window.get());
    }
    void TearDown() override
    {
        window.reset();
        joinDocumentCloseThreads();
    }
    // Runs a search to its end; the finish signal's arguments.
    QList<QVariant> search(const QString& keyword, uint32_t scope = 0, uint32_t match = 0)
    {
        QSignalSpy finished(front, &LocalDocumentSearch::LocalSearchFinishSignal);
        LocalSearchOptions options;
        options.scope = scope;
        options.match = match;
        front->startLocalSearch({dir.path()}, keyword, options);
        EXPECT_TRUE(testsupport::waitForSignals(finished));
        EXPECT_TRUE(testsupport::waitFor([this] { return !front->isSearching(); }));
        return finished.value(0);
    }
    PageRender* activeView() const { return window->findActiveView(); }
    MdiChild* activeChild() const { return window->activeMdiChild(); }

    FakeServices services;
    std::unique_ptr<MainWindow> window;
    LocalDocumentSearch* front = nullptr;
};

TEST_F(LocalDocumentSearchTest, WholeSearchOverADocumentsFolder)
{
    const QString paper = makePdf(path("lantern paper.pdf"), 3, {{1, "A lantern study"}, {3, "the lantern again"}},
                                  {{"Lantern history", 2, 0}});
    writeNotes(paper, {{15, 3, "remember the lantern"}});
    makePdf(path("gap.pdf"), 3, {{1, "first"}, {3, "third page"}});
    const QString scanned = makeScannedPdf(path("scanned.pdf"), 1);
    QSignalSpy files(front, &LocalDocumentSearch::LocalSearchingFileSignal);
    EXPECT_FALSE(front->cleanupDone());
    QList<QVariant> finish = search("lantern", 0,
                                    LocalSearchOptions::IncludeCatalog | LocalSearchOptions::IncludeNotes);
    EXPECT_TRUE(front->cleanupDone());
    EXPECT_EQ(files.count(), 3);
    EXPECT_EQ(finish.value(1).toInt(), 1);
    ASSERT_EQ(front->results().size(), 1);
    const LocalSearchResult& r = front->results()[0];
    EXPECT_EQ(r.path, paper);
    std::vector<std::pair<int, int>> typePages;
    for (const LocalSearchHit& hit : r.hits)
        typePages.push_back({hit.type, hit.page});
    EXPECT_EQ(typePages, (std::vector<std::pair<int, int>>{{1, 0}, {2, 2}, {3, 3}, {4, 1}, {4, 3}}));

    ScopedFakeOcr ocr;
    ocr.setStdout("Lantern scanned words");
    search("lantern", LocalSearchOptions::ScanDocuments, 0);
    ASSERT_EQ(front->results().size(), 2);
    const LocalSearchResult& s = front->results()[1];
    EXPECT_EQ(s.path, scanned);
    ASSERT_EQ(s.hits.size(), 1);
    EXPECT_EQ(s.hits[0].page, 1);
    EXPECT_EQ(s.hits[0].fromScan, 1);
    EXPECT_TRUE(s.hits[0].surroundingText.contains("<H>Lantern</H>"))
        << s.hits[0].surroundingText.toStdString();
}

// The newest search wins: a second start while one runs stops the first, and nothing of the
// first (its results, its end) comes out of the front afterwards.
TEST_F(LocalDocumentSearchTest, ASecondStartWhileOneRunsStopsItAndOnlyTheNewOneReports)
{
    makePdf(path("a.pdf"), 1, {{1, "first keyword"}});
    makePdf(path("b.pdf"), 1, {{1, "first keyword and other"}});
    makePdf(path("c.pdf"), 1, {{1, "first keyword again"}});
    QSignalSpy finished(front, &LocalDocumentSearch::LocalSearchFinishSignal);
    QSignalSpy results(front, &LocalDocumentSearch::LocalSearchResultSignal);
    bool restarted = false;
    QObject::connect(front, &LocalDocumentSearch::LocalSearchingFileSignal, front, [&] {
        if (restarted)
            return;
        restarted = true;
        // The thread waits for this report: the second start finds it still running, and it
        // goes on to report the document it is about to search.
        front->startLocalSearch({dir.path()}, "other", LocalSearchOptions());
    });
    front->startLocalSearch({dir.path()}, "first", LocalSearchOptions());
    ASSERT_TRUE(testsupport::waitForSignals(finished));
    EXPECT_TRUE(restarted);
    EXPECT_EQ(finished.value(0).value(1).toInt(), 1);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.value(0).value(0).value<LocalSearchResult>().path, path("b.pdf"));
    ASSERT_EQ(front->results().size(), 1);
    EXPECT_EQ(front->results()[0].path, path("b.pdf"));
    EXPECT_TRUE(testsupport::waitFor([this] { return !front->isSearching(); }));
    QTest::qWait(100);
    EXPECT_EQ(finished.count(), 1);
}

// A search asked for once the last one has reported its end, while its thread still tidies up
// (the start page's second search of the same word), runs instead of being swallowed.
TEST_F(LocalDocumentSearchTest, AStartRightAfterTheEndRunsAFreshSearch)
{
    makePdf(path("a.pdf"), 1, {{1, "first keyword"}});
    QSignalSpy finished(front, &LocalDocumentSearch::LocalSearchFinishSignal);
    QObject::connect(front, &LocalDocumentSearch::LocalSearchFinishSignal, front, [&] {
        if (finished.count() == 1) // the spy counted this end already
            front->startLocalSearch({dir.path()}, "keyword", LocalSearchOptions());
    });
    front->startLocalSearch({dir.path()}, "first", LocalSearchOptions());
    ASSERT_TRUE(testsupport::waitForSignals(finished, 2));
    EXPECT_EQ(finished.value(1).value(1).toInt(), 1);
    EXPECT_TRUE(testsupport::waitFor([this] { return !front->isSearching(); }));
}

TEST_F(LocalDocumentSearchTest, ChosenHitsAreShownInTheOpenedDocument)
{
    ScopedDialogAnswers answers;
    std::map<int, std::string> texts{{3, "word once"}, {7, "word word word"}};
    const QString doc =
        makePdf(path("word hits.pdf"), 8, texts, {{"Intro", 1, 0}, {"Body words", 7, 0}});
    writeNotes(doc, {{15, 2, "a word note"}});
    search("word", 0, LocalSearchOptions::IncludeCatalog | LocalSearchOptions::IncludeNotes);
    ASSERT_EQ(front->results().size(), 1);
    const QVector<LocalSearchHit> hits = front->results()[0].hits;
    auto hitOf = [&](int type, int page, int position) {
        for (const LocalSearchHit& h : hits)
            if (h.type == type && h.page == page && h.position == position)
                return h;
        ADD_FAILURE() << "no hit " << type << " " << page << " " << position;
        return LocalSearchHit();
    };

    // Type 1: the document opens and nothing else happens.
    front->jumpToResultDetail(doc, hitOf(LocalSearchHit::FileName, 0, 0));
    ASSERT_TRUE(
        testsupport::waitFor([&] { return activeView() && activeView()->filePath() == doc; }));
    QTest::qWait(400);
    EXPECT_EQ(activeView()->currentSelection(), nullptr);

    // Type 4, third hit of page 7.
    front->jumpToResultDetail(doc, hitOf(LocalSearchHit::PageText, 7, 3));
    ASSERT_TRUE(testsupport::waitFor([&] {
        const TextSelection* s = activeView()->currentSelection();
        return s && s->page() == 7;
    }));
    const QList<QVariantList> found = front->finder()->hitsOf(doc);
    ASSERT_EQ(found.size(), 3);
    for (const QVariantList& h : found)
        EXPECT_EQ(h.value(1).toInt(), 7);
    EXPECT_EQ(activeView()->currentSelection()->rects().value(0).left(), found[2].value(3).toInt());

    // Types 3 and 2: the note list, then the outline.
    front->jumpToResultDetail(doc, hitOf(LocalSearchHit::Annotation, 2, 0));
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return activeChild()->leftArea()->currentIndex() == PageLeftArea::Notes; }));
    front->jumpToResultDetail(doc, hitOf(LocalSearchHit::CatalogEntry, 7, 1));
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return activeChild()->leftArea()->currentIndex() == PageLeftArea::Catalog; }));

    // A page text from OCR only moves to its page.
    const QString scanned = makeScannedPdf(path("scanned.pdf"), 6);
    LocalSearchHit hit;
    hit.type = LocalSearchHit::PageText;
    hit.page = 5;
    hit.position = 1;
    hit.fromScan = 1;
    front->jumpToResultDetail(scanned, hit);
    ASSERT_TRUE(testsupport::waitFor([&] {
        return activeView() && activeView()->filePath() == scanned && activeView()->currentPage() == 5;
    }));
    EXPECT_EQ(activeView()->currentSelection(), nullptr);

    // A document that is gone: the main window says no, nothing is shown.
    QSignalSpy answer(window.get(), &MainWindow::openLocalFileOnSearchResult);
    front->jumpToResultDetail(path("gone.pdf"), hit);
    ASSERT_TRUE(testsupport::waitForSignals(answer));
    ASSERT_EQ(answer.count(), 1);
    EXPECT_FALSE(answer.value(0).value(0).toBool());
    EXPECT_EQ(activeView()->filePath(), scanned);
}

} // namespace
