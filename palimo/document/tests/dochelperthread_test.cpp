// The link and word-count walker: the counting rules on page texts, link objects from engine
// link records, and whole walks over generated PDFs.
#include "annotations/objects/linkobject.h"
#include "document/walker/dochelperthread.h"
#include "document/walker/wordcountinfo.h"

#include <docora.h>
#include <eventwait.h>
#include <pdffixture.h>

#include "documenttestfiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using Counts = std::array<int, 8>; // words, with, without, latin, cjk, punct, digits, lines

Counts fields(const WORDCOUNTINFO& c) {
    return {c.words,    c.charsWithSpaces, c.charsWithoutSpaces, c.latinWords,
            c.cjkChars, c.punctuation,     c.digits,             c.lines};
}

WORDCOUNTINFO count(const std::u16string& text) {
    return countPageText(text.data(), int(text.size()));
}

} // namespace

TEST(WordCount, CountsEachPageTextByTheRules) {
    struct Case {
        std::u16string text;
        Counts expected;
    };
    const Case cases[] = {
        {u"Hello, world 2024\n", {3, 17, 15, 3, 0, 1, 4, 1}},
        {u"中文，测试", {4, 5, 5, 0, 4, 1, 0, 1}},
        // The line feed does not end the Latin word; the last letter adds a line.
        {u"abc\ndef", {1, 6, 6, 1, 0, 0, 0, 2}},
        // Backslash, 0x7B..0x7E and the em dash are not counted at all.
        {u"\\{|}~\u2014", {0, 0, 0, 0, 0, 0, 0, 0}},
        // The ideographic space and the full-width question mark are words, not punctuation.
        {u"\u3000\uFF1F", {2, 2, 2, 0, 0, 0, 0, 1}},
        // A carriage return counts as a character and ends nothing.
        {u"a\r\nb", {1, 3, 3, 1, 0, 0, 0, 2}},
        {u"", {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fields(count(c.text)), c.expected) << QString::fromStdU16String(c.text).toStdString();
}

TEST(WordCount, SumsFieldByFieldAndRegistersItsName) {
    WORDCOUNTINFO total = count(u"ab cd");
    total += count(u"中");
    EXPECT_EQ(fields(total), (Counts{3, 6, 5, 2, 1, 0, 0, 2}));
    const int id = wordCountInfoMetaTypeId();
    EXPECT_EQ(QMetaType::type("WORDCOUNTINFO"), id);
    EXPECT_EQ(wordCountInfoMetaTypeId(), id);
}

namespace {

// One link record with one area (two corner points, y up) and its action.
struct Record {
    DocoraLinkAction action{};
    float areas[8]{};
    char16_t title[4] = u"Go";
    DocoraLinkRec rec{};

    Record(float x1, float y1, float x2, float y2) {
        const float quad[8] = {x1, y1, x2, y1, x2, y2, x1, y2};
        std::copy(std::begin(quad), std::end(quad), areas);
        rec.kind = 1;
        rec.areaCount = 1;
        rec.areas = areas;
        rec.action = &action;
        rec.title = title;
        rec.red = 0x12;
        rec.green = 0x34;
        rec.blue = 0x56;
    }
};

} // namespace

TEST(DocHelperLinks, AreasFlipToTopDownRectanglesAndTargetsFollowTheAction) {
    Record url(100, 700, 200, 720);
    char address[] = "https://example.org/x";
    url.action.kind = 0;
    url.action.url = address;
    std::unique_ptr<LinkObject> link(DocHelperThread::linkFromRecord(url.rec, 3, 600, 800));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->color, 0x123456u);
    EXPECT_EQ(link->page, 3);
    ASSERT_EQ(link->rects.size(), 1u);
    EXPECT_EQ(link->rects[0], QRect(100, 80, 100, 20));
    ASSERT_EQ(link->targets.size(), 1u);
    EXPECT_EQ(link->targets[0].Type, "UrlLink");
    EXPECT_EQ(link->targets[0].Aim, "https://example.org/x");
    EXPECT_EQ(link->targets[0].Title, "Go");
    EXPECT_FALSE(link->keep);
    EXPECT_TRUE(link->documentObject);

    // Points given the other way round still give a positive rectangle (page 842 high).
    Record page(200, 720, 100, 700);
    page.action.kind = 1;
    page.action.page = 7;
    page.action.x = 297.5f;
    page.action.y = 421;
    page.action.fourth = 3;
    link.reset(DocHelperThread::linkFromRecord(page.rec, 1, 595, 842));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->rects[0], QRect(100, 122, 100, 20));
    EXPECT_EQ(link->targets[0].Type, "PageLink");
    EXPECT_EQ(link->targets[0].Aim, "7:50:50:3");
    EXPECT_EQ(link->targets[0].page, 7);
}

TEST(DocHelperLinks, OtherKindsAndLinksWithoutActionAreSkipped) {
    Record other(0, 0, 10, 10);
    other.rec.kind = 2;
    EXPECT_EQ(DocHelperThread::linkFromRecord(other.rec, 1, 100, 100), nullptr);
    Record bare(0, 0, 10, 10);
    bare.rec.action = nullptr;
    EXPECT_EQ(DocHelperThread::linkFromRecord(bare.rec, 1, 100, 100), nullptr);
    // An action of an unknown kind keeps the link with an empty target.
    Record unknown(0, 0, 10, 10);
    unknown.action.kind = 5;
    std::unique_ptr<LinkObject> link(DocHelperThread::linkFromRecord(unknown.rec, 1, 100, 100));
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->targets[0].Type.isEmpty());
    EXPECT_TRUE(link->targets[0].Aim.isEmpty());
}

namespace {

WORDCOUNTINFO walk(DocHelperThread& thread) {
    QSignalSpy done(&thread, QOverload<WORDCOUNTINFO>::of(&DocHelperThread::finished));
    thread.start();
    EXPECT_TRUE(testsupport::waitForSignals(done));
    EXPECT_TRUE(thread.wait(testsupport::kEventDeadlineMs));
    return done.isEmpty() ? WORDCOUNTINFO() : done.first().first().value<WORDCOUNTINFO>();
}

} // namespace

TEST(DocHelperWalk, CountsTheTextAndCollectsColouredLinksOfEveryPage) {
    QTemporaryDir dir;
    const QString path = dir.filePath("links.pdf");
    testsupport::PdfFixture f;
    f.addPage(595, 842);
    f.text(72, 100, 12, "Hello world");
    f.linkUri(72, 120, 100, 20, "https://example.org/a", 0xFF0000);
    f.addPage(595, 842);
    f.text(72, 100, 12, "Two more words");
    f.link(72, 200, 50, 10, 1, 421);
    f.save(path.toStdString());

    DocHelperThread thread(path, nullptr);
    const WORDCOUNTINFO c = walk(thread);
    EXPECT_EQ(c.words, 5);
    EXPECT_EQ(c.latinWords, 5);
    EXPECT_GE(c.lines, 2);

    const QList<NoteObject*> links = thread.takeLinks();
    ASSERT_EQ(links.size(), 2);
    EXPECT_TRUE(thread.takeLinks().isEmpty()); // handed over once
    const auto* url = static_cast<LinkObject*>(links[0]);
    const auto* page = static_cast<LinkObject*>(links[1]);
    EXPECT_EQ(url->page, 1);
    EXPECT_EQ(url->color, 0xFF0000u);
    EXPECT_EQ(url->targets[0].Type, "UrlLink");
    EXPECT_EQ(url->targets[0].Aim, "https://example.org/a");
    // (72, 120) 100 x 20 points, in page units from the top.
    EXPECT_EQ(url->rects[0], QRect(7200, 12000, 10000, 2000));
    EXPECT_EQ(page->page, 2);
    EXPECT_EQ(page->color, 0x0000FFu); // no colour of its own: the usual blue
    EXPECT_EQ(page->targets[0].Type, "PageLink");
    EXPECT_TRUE(page->targets[0].Aim.startsWith("1:0:50:")) << page->targets[0].Aim.toStdString();
    EXPECT_EQ(page->rects[0], QRect(7200, 20000, 5000, 1000));
    qDeleteAll(links);
}

TEST(DocHelperWalk, AFileThatDoesNotOpenAndAnEmptyDocumentStillReportZeros) {
    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.pdf");
    testsupport::PdfFixture::saveBroken(broken.toStdString());
    const QString empty = dir.filePath("empty.pdf");
    testsupport::PdfFixture f;
    f.addPage(300, 400);
    f.save(empty.toStdString());
    for (const QString& path : {broken, empty, dir.filePath("missing.pdf")}) {
        DocHelperThread thread(path, nullptr);
        EXPECT_EQ(fields(walk(thread)), Counts{}) << path.toStdString();
        EXPECT_TRUE(thread.takeLinks().isEmpty());
    }
}

TEST(DocHelperWalk, ALongWalkStopsWhenItsOwnerGoes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("long.pdf");
    saveLongLinkedPdf(path);
    auto thread = std::make_unique<DocHelperThread>(path, nullptr);
    QSignalSpy done(thread.get(), QOverload<WORDCOUNTINFO>::of(&DocHelperThread::finished));
    thread->start();
    // The links made so far go with the thread (LeakSanitizer checks).
    thread.reset();
    EXPECT_EQ(done.count(), 1);
}
