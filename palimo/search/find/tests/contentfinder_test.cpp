// ContentFinder: the worker's engine calls and their order, the page filter, unopenable
// documents, long keywords, stopping, and gotoResult's bounds.
#include "eventwait.h"
#include "findtestsupport.h"
#include "search/find/contentfinder.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <gtest/gtest.h>

using findtest::makePdf;

namespace {

// Gives each test its own folder and its own recording file, so the engine calls read back by
// traceLines belong to that test. The variable is set before a finder exists, and TearDown removes
// it so that later tests do not write into a deleted folder.
class ContentFinderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        tracePath = dir.filePath("trace.txt");
        qputenv("DOCORA_TRACE", tracePath.toUtf8());
    }
    void TearDown() override { qunsetenv("DOCORA_TRACE"); }

    // Runs a search to its end; the hits as the finder's listeners saw them.
    QList<QVariantList> run(ContentFinder& finder, const QString& keyword)
    {
        // The lambda runs in the finder's thread while the worker waits for it, so the list needs
        // no lock.
        QList<QVariantList> hits;
        QObject::connect(&finder, &ContentFinder::searchResultSignal, &finder,
                         [&hits](const QVariantList& hit) { hits << hit; },
                         Qt::BlockingQueuedConnection);
        // Created before the search starts; a fast search could otherwise finish before anyone is
        // listening.
        QSignalSpy finished(&finder, &ContentFinder::searchFinishSignal);
        finder.startSearch(keyword, false, true);
        EXPECT_TRUE(testsupport::waitForSignals(finished));
        // The finder's own queued OnSearchFinish ends the search.
        EXPECT_TRUE(testsupport::waitFor([&] { return !finder.isSearching(); }));
        return hits;
    }

    QTemporaryDir dir;
    QString tracePath;
    findtest::StubHost host;
};

// "beta" is on pages 3 and 5. The filter counts from 0, so 4 means page 5, while the hit itself
// carries the page counted from 1.
TEST_F(ContentFinderTest, PageFilterKeepsOnlyTheFilteredPage)
{
    const QString path = makePdf(dir, "filter.pdf", 6, {{3, {"alpha beta"}}, {5, {"beta gamma"}}});
    ContentFinder finder(&host, nullptr);
    finder.setFileList({path});
    finder.setCurrentPath(path);
    finder.setPageFilter(true, 4);
    QSignalSpy pages(&finder, &ContentFinder::searchPageSignal);
    const QList<QVariantList> hits = run(finder, "beta");
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].at(1).toInt(), 5);
    EXPECT_EQ(hits[0].at(0).toString(), "<H>beta</H> gamma");
    EXPECT_EQ(hits[0].at(2).toInt(), 1);
    // Values 0 to 2 are checked above; four more follow them.
    EXPECT_EQ(hits[0].size(), 3 + 4);
    EXPECT_TRUE(pages.isEmpty()); // page 5 has hits; every other page is filtered out
    EXPECT_EQ(finder.hitCount(), 1u);
    EXPECT_EQ(finder.hitsOf(path).size(), 1);
}

// The broken file sits between two good ones, which shows that a failed open neither ends the
// search nor announces a document.
TEST_F(ContentFinderTest, UnopenableDocumentIsSkippedAndEachDocumentBegunOnce)
{
    const QString first = makePdf(dir, "one.pdf", 2, {{1, {"needle", "needle again"}}});
    const QString broken = dir.filePath("broken.pdf");
    testsupport::PdfFixture::saveBroken(broken.toStdString());
    const QString third = makePdf(dir, "three.pdf", 1, {{1, {"a needle"}}});
    ContentFinder finder(&host, nullptr);
    finder.setFileList({first, broken, third});
    finder.setCurrentPath(first);
    QSignalSpy begun(&finder, &ContentFinder::searchFileBegin);
    QSignalSpy pages(&finder, &ContentFinder::searchPageSignal);
    const QList<QVariantList> hits = run(finder, "needle");
    // Two hits in the first document and one in the third.
    EXPECT_EQ(hits.size(), 3);
    ASSERT_EQ(begun.size(), 2);
    EXPECT_EQ(begun[0].at(0).toString(), first);
    EXPECT_EQ(begun[1].at(0).toString(), third);
    ASSERT_EQ(pages.size(), 1); // page 2 of the first document has none
    // This signal counts pages from 0, so page 2 arrives as 1.
    EXPECT_EQ(pages[0].at(0).toInt(), 1);
    EXPECT_EQ(finder.hitsOf(first).size(), 2);
    EXPECT_EQ(finder.hitsOf(third).size(), 1);
    EXPECT_TRUE(finder.hitsOf(broken).isEmpty());

    // Per document: open (option block flags 1), repair folder, search, free, close.
    QStringList order;
    // The first word of a line is the entry's number, and the order in the file is kept.
    for (const QString& line :
         findtest::traceLines(tracePath, {"274", "361", "340", "54", "7"}))
        order << line.section(' ', 0, 0);
    // Five calls for the first document, a single 274 for the broken one, five for the third. An
    // open that failed leaves nothing to free or close.
    EXPECT_EQ(order, (QStringList{"274", "361", "340", "54", "7", "274", "274", "361", "340",
                                  "54", "7"}));
    const QString open = findtest::traceLines(tracePath, {"274"}).first();
    // What follows the brace is the block in hex with the low byte first, so 01000000 is the flags
    // value 1.
    EXPECT_TRUE(open.section('{', 1).startsWith("d802000001000000")) << open.toStdString();
    const QString option = findtest::traceLines(tracePath, {"361"}).first();
    EXPECT_TRUE(option.contains("\"toUnicodeDir\"")) << option.toStdString();
    EXPECT_TRUE(option.contains("tounicode")) << option.toStdString();
}

// The keyword is 127 k and 73 q, 200 units in all, but the page holds just the k part followed by
// "zz". A hit is possible only if the q part is cut off before the engine sees the keyword.
TEST_F(ContentFinderTest, LongKeywordIsSearchedAsItsFirst127Units)
{
    const std::string head(127, 'k');
    testsupport::PdfFixture f;
    f.addPage(595, 200);
    f.text(10, 50, 4, head + "zz");
    const QString path = dir.filePath("long.pdf");
    f.save(path.toStdString());
    ContentFinder finder(&host, nullptr);
    finder.setFileList({path});
    const QString keyword = QString::fromStdString(head) + QString(73, 'q');
    EXPECT_EQ(run(finder, keyword).size(), 1);
    // The record: size 274, the keyword's 127 units and a terminator, the option bits.
    const QString search = findtest::traceLines(tracePath, {"340"}).first();
    const QString record = search.section('{', 1).section('}', 0, 0);
    // Two hex digits stand for one byte, so 274 bytes make 548 characters.
    ASSERT_EQ(record.size(), 274 * 2);
    // 1201 is 274 with the low byte first, and 6b00 is one k in UTF-16. Size, keyword and
    // terminator take 2 + 254 + 2 = 258 bytes, which is where the next check starts.
    EXPECT_TRUE(record.startsWith("1201" + QString("6b00").repeated(127) + "0000"));
    EXPECT_EQ(record.mid(258 * 2), "21000000" "00000300" "00000000" "0a000000");
}

// With 40 pages of three words there are 120 hits to come, so the search is far from its end when
// the first one stops it.
TEST_F(ContentFinderTest, StopDuringADocumentEndsAfterAtMostOneMoreHit)
{
    std::map<int, std::vector<std::string>> texts;
    for (int page = 1; page <= 40; ++page)
        texts[page] = {"word word word"};
    const QString path = makePdf(dir, "many.pdf", 40, texts);
    ContentFinder finder(&host, nullptr);
    finder.setFileList({path, path});
    finder.setCurrentPath(path);
    int seen = 0;
    // stop() is called while the worker is held in its blocking emit. One more hit may still come
    // through, hence the limit of 2 below.
    QObject::connect(&finder, &ContentFinder::searchResultSignal, &finder,
                     [&](const QVariantList&) {
                         if (++seen == 1)
                             finder.stop();
                     },
                     Qt::BlockingQueuedConnection);
    QSignalSpy finished(&finder, &ContentFinder::searchFinishSignal);
    finder.startSearch("word", false, true);
    ASSERT_TRUE(testsupport::waitForSignals(finished));
    EXPECT_TRUE(testsupport::waitFor([&] { return !finder.isSearching(); }));
    EXPECT_LE(seen, 2);
    EXPECT_LE(finished[0].at(0).toUInt(), 2u);
    EXPECT_TRUE(finder.isStopped());
    // Stopped: nothing was shown in the view.
    EXPECT_EQ(host.view->currentSelection(), nullptr);
    // The same path is listed twice, so a single open shows that the second entry was not started.
    EXPECT_EQ(findtest::traceLines(tracePath, {"274"}).size(), 1);
}

// The list has one hit, so 0 is the only valid index: -1 and 1 lie just outside it, and the other
// path has no hits at all.
TEST_F(ContentFinderTest, GotoResultShowsOnlyHitsInsideTheList)
{
    const QString path = makePdf(dir, "goto.pdf", 2, {{2, {"target"}}});
    ContentFinder finder(&host, nullptr);
    finder.setFileList({path});
    finder.setCurrentPath(path);
    // The host then has no active view, which leaves the selection empty after the search.
    // Otherwise the check for null further down would prove nothing.
    host.showsHits = false; // no hit is shown at the end of the search
    ASSERT_EQ(run(finder, "target").size(), 1);
    host.showsHits = true;
    finder.gotoResult(path, -1);
    finder.gotoResult(path, 1);
    finder.gotoResult(dir.filePath("other.pdf"), 0);
    EXPECT_EQ(host.view->currentSelection(), nullptr);
    finder.gotoResult(path, 0);
    ASSERT_NE(host.view->currentSelection(), nullptr);
    EXPECT_EQ(host.view->currentSelection()->page(), 2);
}

// With active off, the host returns null for both views. The search must still report its end,
// with 0 hits, or a listener would wait for ever.
TEST_F(ContentFinderTest, SearchWithoutADocumentWindowStillEnds)
{
    host.active = false;
    ContentFinder finder(&host, nullptr);
    finder.setFileList({dir.filePath("none.pdf")});
    QSignalSpy finished(&finder, &ContentFinder::searchFinishSignal);
    finder.startSearch("x", false, true);
    ASSERT_TRUE(testsupport::waitForSignals(finished));
    EXPECT_EQ(finished[0].at(0).toUInt(), 0u);
    EXPECT_FALSE(finder.isSearching());
}

TEST_F(ContentFinderTest, DestroyedWhileItsWorkerWaitsOnABlockingCall)
{
    // 30 pages with four hits each give 120, so the worker still has plenty to hand over when the
    // finder goes.
    std::map<int, std::vector<std::string>> texts;
    for (int page = 1; page <= 30; ++page)
        texts[page] = {"hit hit hit hit"};
    const QString path = makePdf(dir, "busy.pdf", 30, texts);
    // Held by pointer so that the test can destroy it in the middle of the search.
    auto finder = std::make_unique<ContentFinder>(&host, nullptr);
    finder->setFileList({path});
    int seen = 0;
    QEventLoop firstHit;
    QObject::connect(finder.get(), &ContentFinder::searchResultSignal, finder.get(),
                     [&](const QVariantList&) { ++seen; firstHit.quit(); },
                     Qt::BlockingQueuedConnection);
    finder->startSearch("hit", false, true);
    // One pass of the loop takes only the calls posted before it began, so the loop ends
    // after the first hit, however fast the worker is; the worker then waits on its second.
    firstHit.exec();
    ASSERT_EQ(seen, 1);
    // This thread is the one the worker waits for. A destructor that merely waited for the worker
    // to end would deadlock here.
    finder.reset();
    // Stopped at once: at most the hit it was already waiting to hand over came through.
    EXPECT_LE(seen, 2);
}

} // namespace
