// The local full-text index: which rows a search leaves for text, gapped, scanned (with and
// without OCR) and stopped documents, the page query with a quote, and the cleanup of vanished
// files.
#include "../../ocr/tests/ocrtestsupport.h"
#include "fakeocr.h"
#include "localsearchtestsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace localtest;

namespace {

using LocalIndexTest = LocalFolderTest;

QVector<LocalSearchHit> hitsOf(const SearchRun& run, const QString& path) {
    for (const LocalSearchResult& r : run.results)
        if (r.path == path)
            return r.hits;
    return {};
}

TEST_F(LocalIndexTest, TextGappedAndScannedDocumentsWithoutOcr) {
    const QString text =
        makePdf(path("text.pdf"), 3, {{1, "alpha one"}, {2, "beta two"}, {3, "gamma alpha three"}});
    const QString gap = makePdf(path("gap.pdf"), 3, {{1, "first gap page"}, {3, "last gap page"}});
    const QString scan = makeScannedPdf(path("scan.pdf"), 2);

    const SearchRun run = runSearch({dir.path()}, "alpha");
    EXPECT_EQ(run.count, 1);

    const Entry t = entryOf(text);
    EXPECT_EQ(t.status, "complete");
    EXPECT_EQ(t.scanFile, 0);
    EXPECT_EQ(t.fileName, text);
    EXPECT_EQ(t.pages, (std::map<int, QString>{
                           {1, "alpha one"}, {2, "beta two"}, {3, "gamma alpha three"}}));
    const QVector<LocalSearchHit> hits = hitsOf(run, text);
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[0].type, LocalSearchHit::PageText);
    EXPECT_EQ(hits[0].page, 1);
    EXPECT_EQ(hits[0].surroundingText, "<H>alpha</H> one");
    EXPECT_EQ(hits[1].page, 3);
    EXPECT_EQ(hits[1].surroundingText, "gamma <H>alpha</H> three");
    EXPECT_EQ(hits[1].fromScan, 0);

    const Entry g = entryOf(gap);
    EXPECT_EQ(g.status, "complete");
    EXPECT_EQ(g.pages.size(), 2u);
    EXPECT_EQ(g.pages.count(2), 0u);

    const Entry s = entryOf(scan);
    EXPECT_EQ(s.status, "incomplete");
    EXPECT_EQ(s.scanFile, 1);
    EXPECT_TRUE(s.pages.empty());

    // A second search without OCR leaves the scanned entry as it is.
    runSearch({dir.path()}, "alpha");
    const Entry again = entryOf(scan);
    EXPECT_EQ(again.status, "incomplete");
    EXPECT_EQ(again.scanFile, 1);
}

TEST_F(LocalIndexTest, ScannedDocumentsThroughOcr) {
    ScopedFakeOcr ocr;
    // First met with OCR on: one row per page, the empty texts too, "incomplete" when all empty.
    const QString blank = makeScannedPdf(path("a/blank.pdf"), 2, 10);
    ocr.setStdout(QString());
    runSearch({path("a")}, "alpha", LocalSearchOptions::ScanDocuments);
    Entry b = entryOf(blank);
    EXPECT_EQ(b.status, "incomplete");
    EXPECT_EQ(b.scanFile, 1);
    EXPECT_EQ(b.pages, (std::map<int, QString>{{1, ""}, {2, ""}}));
    EXPECT_EQ(ocr.calls().size(), 2);

    // The stale scanned flag: met first without OCR, then twice with it.
    const QString scan = makeScannedPdf(path("b/scan.pdf"), 2, 20);
    runSearch({path("b")}, "alpha");
    ocr.setStdout("words of alpha");
    runSearch({path("b")}, "alpha", LocalSearchOptions::ScanDocuments);
    Entry s = entryOf(scan);
    EXPECT_EQ(s.status, "incomplete");
    EXPECT_EQ(s.scanFile, 0);
    EXPECT_TRUE(s.pages.empty());

    const SearchRun run = runSearch({path("b")}, "alpha", LocalSearchOptions::ScanDocuments);
    s = entryOf(scan);
    EXPECT_EQ(s.status, "complete");
    EXPECT_EQ(s.scanFile, 1);
    EXPECT_EQ(s.pages, (std::map<int, QString>{{1, "words of alpha"}, {2, "words of alpha"}}));
    const QVector<LocalSearchHit> hits = hitsOf(run, scan);
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[0].fromScan, 1);
    EXPECT_EQ(hits[1].page, 2);
    // The page pictures are gone; only the helper's result files may stay.
    const QDir images(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                      "/ocrFile");
    EXPECT_TRUE(images.entryList({"*.png"}, QDir::Files).isEmpty());
}

// A page the OCR program failed on is not kept as read and empty: the entry stays "incomplete"
// and a later pass reads it. A program slow only because it waits (a busy machine) is waited
// for: its limit counts the processor time it works.
TEST_F(LocalIndexTest, PageWhoseOcrFailedIsReadOnALaterPassAndASlowProgramIsWaitedFor) {
    ScopedFakeOcr ocr;
    ocr.setStdout("words of alpha");
    const QString scan = makeScannedPdf(path("a/scan.pdf"), 2, 30);
    ocr.crashOnRun(2);
    SearchRun run = runSearch({path("a")}, "alpha", LocalSearchOptions::ScanDocuments);
    Entry e = entryOf(scan);
    EXPECT_EQ(e.status, "incomplete");
    EXPECT_EQ(e.scanFile, 1);
    EXPECT_EQ(e.pages, (std::map<int, QString>{{1, "words of alpha"}}));
    ASSERT_EQ(hitsOf(run, scan).size(), 1); // the page that was read is found at once
    EXPECT_EQ(hitsOf(run, scan)[0].page, 1);

    // As for any "incomplete" scanned entry of several pages, the next pass only rebuilds the
    // entry (the stale scanned flag, see ScannedDocumentsThroughOcr) and the one after reads it.
    runSearch({path("a")}, "alpha", LocalSearchOptions::ScanDocuments);
    run = runSearch({path("a")}, "alpha", LocalSearchOptions::ScanDocuments);
    e = entryOf(scan);
    EXPECT_EQ(e.status, "complete");
    EXPECT_EQ(e.pages, (std::map<int, QString>{{1, "words of alpha"}, {2, "words of alpha"}}));
    EXPECT_EQ(hitsOf(run, scan).size(), 2);
    EXPECT_EQ(ocr.calls().size(), 4);

    const QString slow = makeScannedPdf(path("b/slow.pdf"), 1, 40);
    ocr.setSleepMs(3000);
    runSearch({path("b")}, "alpha", LocalSearchOptions::ScanDocuments, 0, true, {}, 1000);
    e = entryOf(slow);
    EXPECT_EQ(e.status, "complete");
    EXPECT_EQ(e.pages, (std::map<int, QString>{{1, "words of alpha"}}));

    // A program that works past its limit is given up, and the page waits for the next pass.
    const QString busy = makeScannedPdf(path("c/busy.pdf"), 1, 50);
    ocr.setSleepMs(0);
    ocr.setBurnMs(60000);
    runSearch({path("c")}, "alpha", LocalSearchOptions::ScanDocuments, 0, true, {}, 300);
    e = entryOf(busy);
    EXPECT_EQ(e.status, "incomplete");
    EXPECT_TRUE(e.pages.empty());
}

// End to end: a picture-only page that carries real text is read by Tesseract and found.
TEST_F(LocalIndexTest, ScannedPageIsReadByTheRealOcrProgram) {
    ScopedRealOcr realOcr;
    const QString picture = path("scan.png");
    ASSERT_TRUE(
        drawScan(QSize(1240, 400), {QStringLiteral("Lantern scanned words")}).save(picture));
    testsupport::PdfFixture f;
    f.addPage(595, 192);
    f.imageFile(0, 0, 595, 192, picture.toStdString());
    const QString scanned = path("docs/scanned.pdf");
    QDir().mkpath(path("docs"));
    f.save(scanned.toStdString());
    // A generous limit for the program on a busy machine; the run waits only as long as needed.
    const SearchRun run = runSearch({path("docs")}, "lantern", LocalSearchOptions::ScanDocuments, 0,
                                    true, {}, 300000);
    const QVector<LocalSearchHit> hits = hitsOf(run, scanned);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].page, 1);
    EXPECT_EQ(hits[0].fromScan, 1);
    EXPECT_TRUE(hits[0].surroundingText.contains("<H>Lantern</H>"))
        << hits[0].surroundingText.toStdString();
    EXPECT_EQ(entryOf(scanned).status, "complete");
}

TEST_F(LocalIndexTest, StoppedTextPassStaysIncompleteAndIsRebuilt) {
    std::map<int, std::string> texts;
    for (int page = 1; page <= 10; ++page)
        texts[page] = "stopword page " + std::to_string(page);
    const QString doc = makePdf(path("ten.pdf"), 10, texts);

    struct Case {
        int stopBefore;
        size_t storedPages;
    };
    for (const Case& c : {Case{3, 2}, Case{10, 9}}) {
        SCOPED_TRACE(c.stopBefore);
        removeDatabase();
        runSearch({dir.path()}, "stopword", 0, 0, true,
                  [&](LocalSearchThread& thread, int page, int) {
                      if (page == c.stopBefore)
                          thread.stop();
                  });
        Entry e = entryOf(doc);
        EXPECT_EQ(e.status, "incomplete");
        EXPECT_EQ(e.scanFile, 0);
        EXPECT_EQ(e.pages.size(), c.storedPages);

        const SearchRun run = runSearch({dir.path()}, "stopword");
        e = entryOf(doc);
        EXPECT_EQ(e.status, "complete");
        EXPECT_EQ(e.pages.size(), 10u);
        EXPECT_EQ(hitsOf(run, doc).size(), 10);
    }
}

TEST_F(LocalIndexTest, APagesLinesJoinWithABlankOnlyWhereTwoWordsMeet) {
    // One page per case: its two lines and a keyword from the first.
    struct Case {
        std::string first, second, keyword, page, snippet;
    };
    const std::vector<Case> cases{
        {"the deep", "learning model", "deep", "the deep learning model",
         "the <H>deep</H> learning "},
        {"研究中文", "内容继续", "中文", "研究中文内容继续", "研究<H>中文</H>内容继续"},
        {"a well-", "known case", "well", "a well-known case", "a <H>well</H>-known cas"},
        {"see 中文", "word end", "中文", "see 中文word end", "see <H>中文</H>word end"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.page);
        testsupport::PdfFixture f;
        f.addPage(300, 300);
        f.text(20, 40, 10, c.first);
        f.text(20, 80, 10, c.second);
        const QString doc = path(QString("lines%1/doc.pdf").arg(i));
        QDir().mkpath(QFileInfo(doc).path());
        f.save(doc.toStdString());
        const SearchRun run = runSearch({QFileInfo(doc).path()}, QString::fromStdString(c.keyword));
        EXPECT_EQ(entryOf(doc).pages,
                  (std::map<int, QString>{{1, QString::fromStdString(c.page)}}));
        const QVector<LocalSearchHit> hits = hitsOf(run, doc);
        ASSERT_EQ(hits.size(), 1);
        EXPECT_EQ(hits[0].surroundingText, QString::fromStdString(c.snippet));
    }
}

TEST_F(LocalIndexTest, KeywordWithAQuoteAndPercentSign) {
    const QString doc = makePdf(path("quote.pdf"), 2, {{1, "Mr O'Brien wrote"}, {2, "a 5% rise"}});
    SearchRun run = runSearch({dir.path()}, "O'Brien");
    QVector<LocalSearchHit> hits = hitsOf(run, doc);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].surroundingText, "Mr <H>O'Brien</H> wrote");
    run = runSearch({dir.path()}, "5%");
    hits = hitsOf(run, doc);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].page, 2);
}

TEST_F(LocalIndexTest, CopyIsFoundThroughTheFirstEntryUntilTheCleanup) {
    const QString first = makePdf(path("a/first.pdf"), 1, {{1, "shared copy text"}});
    const QString copy = path("b/copy.pdf");
    QDir().mkpath(path("b"));
    ASSERT_TRUE(QFile::copy(first, copy));
    runSearch({path("a"), path("b")}, "shared");
    EXPECT_EQ(entryOf(copy).fileName, first);

    ASSERT_TRUE(QFile::remove(first));
    // Not the first search of the run: the entry of the vanished path stays and serves the copy.
    SearchRun run = runSearch({path("b")}, "shared", 0, 0, true);
    EXPECT_EQ(hitsOf(run, copy).size(), 1);
    EXPECT_EQ(entryOf(copy).fileName, first);

    // The first search of a run removes it after its walk; the next search indexes the copy.
    run = runSearch({path("b")}, "shared", 0, 0, false);
    EXPECT_EQ(hitsOf(run, copy).size(), 1);
    EXPECT_FALSE(entryOf(copy).exists);
    runSearch({path("b")}, "shared");
    EXPECT_EQ(entryOf(copy).fileName, copy);
}

} // namespace
