// The print job: page ranges, sheet counts, paper sizes and the composition of sheets, checked
// by the colours of a document whose pages are each one solid colour.
#include "printfixture.h"

#include "print/printpagerange.h"

using namespace printtest;

// The last page is 20 throughout. A falling range gives just its two ends, so "8-3" is 8 and 3,
// while an open start counts from 1. A repeat is dropped: "2-5,4" lists 4 once. One empty item in
// the middle or at the end is skipped; a leading comma or two trailing ones make the whole text
// malformed.
TEST(PrintPageRange, ParsesItemsRangesRepeatsAndRefusesMalformedTexts)
{
    struct Case {
        const char* text;
        bool ok;
        QVector<int> pages;
    } cases[] = {
        {"1,3,8-11", true, {1, 3, 8, 9, 10, 11}},
        {"8-3", true, {8, 3}},
        {"-3", true, {1, 2, 3}},
        {"2-5,4", true, {2, 3, 4, 5}},
        {"1,,3", true, {1, 3}},
        {"5,", true, {5}},
        {"1+4", true, {1, 4}},
        {",5", false, {}},
        {"5,,", false, {}},
        {"0-3", false, {}},
        {"21", false, {}},
        {"3-", false, {}},
        {"+2", false, {}},
        {"2a", false, {}},
        {"", false, {}},
        {"99999999999999999999", false, {}},
    };
    for (const Case& c : cases) {
        // The 42 must be gone in every case: accepted text replaces the list instead of appending
        // to it, and refused text leaves it empty.
        QVector<int> pages{42};
        EXPECT_EQ(parsePageRange(QString::fromLatin1(c.text), pages, 20), c.ok) << c.text;
        EXPECT_EQ(pages, c.pages) << c.text;
    }
}

class PrintJobTest : public PrintTest {};

TEST_F(PrintJobTest, SubsetAndReverseOrderFilterByPageNumber)
{
    PrintEngine* job = makeJob(6);
    EXPECT_EQ(job->pageCount(), 6);
    EXPECT_EQ(job->pages(), (QVector<int>{1, 2, 3, 4, 5, 6}));
    job->updateOptions([](PrintOptions& o) {
        o.m_subset = 1;
        o.m_reverseOrder = true;
    });
    job->setPageRange(QStringLiteral("1-6"));
    EXPECT_EQ(job->pages(), (QVector<int>{5, 3, 1}));
    job->updateOptions([](PrintOptions& o) { o.m_reverseOrder = false; o.m_subset = 2; });
    // This tells page numbers from positions: an even-position filter would keep only 2, the
    // second item, while filtering by number keeps 2 and 6.
    job->setPageRange(QStringLiteral("3,2,6"));
    EXPECT_EQ(job->pages(), (QVector<int>{2, 6}));
    // Page 7 lies outside the six-page document. The earlier selection must not survive, so both
    // the pages and the sheets drop to none.
    job->setPageRange(QStringLiteral("7"));
    EXPECT_TRUE(job->pages().isEmpty());
    EXPECT_EQ(job->sheetCount(), 0);
}

TEST_F(PrintJobTest, SheetCountFollowsTypeAndPagesPerSheet)
{
    PrintEngine* job = makeJob(8);
    struct Case {
        // Several pages per sheet round up: 7 pages at 4 give 2 sheets. For type 2 the count is of
        // sides, and pages are padded to a multiple of four: 5 becomes 8, which takes 4 sides. A
        // single page is the exception, with 1 side.
        int pages, type, perSheet, sheets;
    } cases[] = {{0, 0, 1, 0}, {5, 0, 1, 5}, {7, 1, 4, 2}, {8, 1, 4, 2}, {3, 1, 2, 2},
                 {1, 2, 2, 1}, {4, 2, 2, 2}, {5, 2, 2, 4}, {8, 2, 2, 4}, {0, 2, 2, 0}};
    for (const Case& c : cases) {
        job->updateOptions([&](PrintOptions& o) {
            o.m_printType = c.type;
            o.m_pagesPerSheet = c.perSheet;
        });
        job->setPageRange(c.pages ? QStringLiteral("1-%1").arg(c.pages) : QString());
        EXPECT_EQ(job->sheetCount(), c.sheets) << c.pages << " pages, type " << c.type;
    }
}

TEST_F(PrintJobTest, PaperSizeForPrintAndPreview)
{
    PrintEngine* job = makeJob(2, QStringLiteral("office"), 2);
    job->updateOptions([](PrintOptions& o) {
        o.m_dpi = 100;
        o.m_previewSize = QSize(300, 300);
    });
    QSize tenths;
    EXPECT_EQ(job->getPaperSize(0, true, &tenths), QSize(825, 1167)); // A4 at 100 dpi (28.3 units a tenth)
    EXPECT_EQ(tenths, QSize(2100, 2970));
    // The height is the limit here: 300 * 2100 / 2970 is about 212. The tenths still describe the
    // paper, not the preview.
    EXPECT_EQ(job->getPaperSize(0, false, &tenths), QSize(212, 300));
    // An automatic orientation follows a landscape page.
    EXPECT_EQ(job->getPaperSize(2, false, &tenths), QSize(300, 212));
    EXPECT_EQ(tenths, QSize(2970, 2100));
    job->updateOptions([](PrintOptions& o) {
        o.m_paperIndex = 1; // A5
        o.m_marginLeft = o.m_marginRight = o.m_marginTop = o.m_marginBottom = 10;
    });
    // Margins are taken off the printed size and count in millimetres: A5 is about 582 x 825 dots
    // at 100 dpi, and 10 on each side removes some 39 dots per edge.
    EXPECT_EQ(job->getPaperSize(0, true), QSize(503, 747));
    job->updateOptions([](PrintOptions& o) { o.m_orientation = 2; });
    EXPECT_EQ(job->getPaperSize(0, true), QSize(747, 503));

    // An invalid paper gives the preview size and no paper; the preview shows no margins.
    job->updateOptions([](PrintOptions& o) { o.m_paperIndex = 5; });
    // An impossible size as a marker shows that the output argument is left untouched for an
    // invalid paper.
    tenths = QSize(-7, -7);
    EXPECT_EQ(job->getPaperSize(0, false, &tenths), QSize(300, 300));
    EXPECT_EQ(tenths, QSize(-7, -7));
    EXPECT_EQ(job->renderSheet(1, false).size(), QSize(300, 300));

    // Margins that leave no printable area give a blank (null) sheet rather than a division
    // by zero.
    job->updateOptions([](PrintOptions& o) {
        o.m_paperIndex = 1;
        o.m_orientation = 1;
        // 99 + 99 = 198 mm exceeds the 148 mm width of upright A5. The fixed orientation above
        // keeps that width from becoming the 210 mm side.
        o.m_marginLeft = o.m_marginRight = 99;
    });
    EXPECT_TRUE(job->renderSheet(1, true).isNull());
}

TEST_F(PrintJobTest, BookletSidesCarryTheirPagesForEitherBinding)
{
    PrintEngine* job = makeJob(8);
    // Each call sets the subset again, with 0 as default, so a fronts-only or backs-only choice
    // does not leak into the next booklet.
    const auto booklet = [&](int pages, int binding, int subset = 0) {
        job->updateOptions([&](PrintOptions& o) {
            setLayout(o, 2, 2, 1, 2);
            o.m_bindingLine = binding;
            o.m_bookletSubset = subset;
        });
        job->setPageRange(QStringLiteral("1-%1").arg(pages));
    };
    // Samples the middle of the left and right halves; 0 means that half is blank.
    const auto halves = [&](int sheet) {
        const QImage s = job->renderSheet(sheet, false);
        return std::make_pair(pageAt(s, 0.25, 0.5), pageAt(s, 0.75, 0.5));
    };
    booklet(4, 0);
    EXPECT_EQ(halves(1), std::make_pair(4, 1));
    EXPECT_EQ(halves(2), std::make_pair(2, 3));
    booklet(4, 1);
    EXPECT_EQ(halves(1), std::make_pair(1, 4));
    EXPECT_EQ(halves(2), std::make_pair(3, 2));
    // Five pages are laid out as eight. The outer side would hold 8 and 1, its back 2 and 7; pages
    // 7 and 8 do not exist, so those halves stay white.
    booklet(5, 0);
    EXPECT_EQ(halves(1), std::make_pair(0, 1));
    EXPECT_EQ(halves(2), std::make_pair(2, 0));
    booklet(1, 0);
    EXPECT_EQ(halves(1), std::make_pair(0, 1));
    booklet(1, 1);
    EXPECT_EQ(halves(1), std::make_pair(1, 0));

    // Sides left out by the subset keep their sheet numbers and come out blank, so side 2 is still
    // the back of side 1.
    booklet(8, 0, 1); // fronts only
    EXPECT_EQ(halves(1), std::make_pair(8, 1));
    EXPECT_EQ(halves(2), std::make_pair(0, 0));
    EXPECT_EQ(halves(4), std::make_pair(0, 0));
    booklet(8, 0, 2); // backs only
    EXPECT_EQ(halves(1), std::make_pair(0, 0));
    EXPECT_EQ(halves(2), std::make_pair(2, 7));
    EXPECT_EQ(halves(3), std::make_pair(0, 0));

    // Printed back sides are turned over and, in grayscale, grey as well.
    booklet(4, 0);
    job->updateOptions([](PrintOptions& o) { o.m_colorMode = 1; });
    const QImage back = job->renderSheet(2, true);
    ASSERT_EQ(back.format(), QImage::Format_Grayscale8);
    // The colour lookup of pageAt does not suit a grey image, so grey levels are compared: blue
    // page 3 is about 39 and green page 2 about 127, far enough apart for a tolerance of 12.
    const auto greyAt = [&](double fx) {
        return qGray(back.pixel(int(fx * back.width()), back.height() / 2));
    };
    EXPECT_NEAR(greyAt(0.25), qGray(QRgb(kColours[2])), 12); // page 3, now on the left
    EXPECT_NEAR(greyAt(0.75), qGray(QRgb(kColours[1])), 12); // page 2
}

TEST_F(PrintJobTest, NupPlacesPagesInTheChosenOrder)
{
    PrintEngine* job = makeJob(8);
    const auto nup = [&](int reverse, int direction) {
        job->updateOptions([&](PrintOptions& o) {
            setLayout(o, 1, 2, 2, 1);
            o.m_multiReverse = reverse;
            o.m_multiDirection = direction;
        });
    };
    // Cells are read left to right, top to bottom, whatever order the pages were placed in.
    const auto cells = [&](int sheet) {
        const QImage s = job->renderSheet(sheet, false);
        return QVector<int>{pageAt(s, 0.25, 0.25), pageAt(s, 0.75, 0.25), pageAt(s, 0.25, 0.75),
                            pageAt(s, 0.75, 0.75)};
    };
    nup(1, 2); // "横向反序": row by row, right to left
    job->setPageRange(QStringLiteral("1-4"));
    EXPECT_EQ(cells(1), (QVector<int>{2, 1, 4, 3}));
    nup(0, 1); // column by column
    job->setPageRange(QStringLiteral("1-7"));
    EXPECT_EQ(job->sheetCount(), 2);
    EXPECT_EQ(cells(1), (QVector<int>{1, 3, 2, 4}));
    // The second sheet starts at page 5 and fills its left column with 5 and 6, then puts 7 at the
    // top right. Read by rows, that is 5, 7, 6 and a blank.
    EXPECT_EQ(cells(2), (QVector<int>{5, 7, 6, 0}));
}

TEST_F(PrintJobTest, OnePageSheetsTurnCentreAndFrame)
{
    PrintEngine* job = makeJob(3, QStringLiteral("office"), 2);
    // A landscape page gets a landscape sheet, which the printer gets turned upright.
    const QImage preview = job->renderSheet(2, false);
    EXPECT_GT(preview.width(), preview.height());
    EXPECT_EQ(pageAt(preview, 0.5, 0.5), 2);
    const QImage printed = job->renderSheet(2, true);
    EXPECT_LT(printed.width(), printed.height());
    EXPECT_EQ(pageAt(printed, 0.5, 0.5), 2);

    // A 2:3 page on A4 fills the height and is centred across.
    const auto whiteRun = [](const QImage& s, bool fromLeft) {
        const int y = s.height() / 2;
        int n = 0;
        for (int x = 0; x < s.width(); ++x) {
            const int at = fromLeft ? x : s.width() - 1 - x;
            if (s.pixel(at, y) != qRgb(255, 255, 255))
                break;
            ++n;
        }
        return n;
    };
    QImage sheet = job->renderSheet(1, true);
    EXPECT_GT(whiteRun(sheet, true), 5);
    // An odd number of spare pixels cannot be split evenly, hence the tolerance of one.
    EXPECT_NEAR(whiteRun(sheet, true), whiteRun(sheet, false), 1);
    job->updateOptions([](PrintOptions& o) { o.m_autoCenter = false; });
    EXPECT_EQ(whiteRun(job->renderSheet(1, true), true), 0);

    job->updateOptions([](PrintOptions& o) {
        // Centring is needed again here: the white strip lets whiteRun stop exactly on the frame's
        // first pixel.
        o.m_autoCenter = true;
        o.m_pageBorder = true;
    });
    sheet = job->renderSheet(1, true);
    const int edge = whiteRun(sheet, true);
    const QColor frame = sheet.pixelColor(edge, sheet.height() / 2);
    EXPECT_LT(frame.red() + frame.green() + frame.blue(), 60); // black, not the page's red
    EXPECT_EQ(pageAt(sheet, 0.5, 0.5), 1);

    // The preview fits the paper into its area and keeps the paper's shape.
    job->updateOptions([](PrintOptions& o) { o.m_previewSize = QSize(300, 300); });
    EXPECT_EQ(job->renderSheet(1, false).size(), QSize(212, 300));
}

TEST_F(PrintJobTest, AnnotationsArePaintedOnlyWhenAskedFor)
{
    const QString notes = m_dir.filePath(QStringLiteral("colours.xml"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Package><Note-Package>"
               "<NoteItems Unit=\"PointsM\"><Item id=\"A\" Page=\"1\" Type=\"Rectangle\" "
               "Color=\"ff000000\" Width=\"800\"><RC l=\"4000\" t=\"6000\" r=\"16000\" "
               "b=\"24000\"/></Item></NoteItems></Note-Package></Package>");
    // Closing flushes the buffered text to disk, which must happen before openDocument reads the
    // notes.
    file.close();
    const QString pdf = makeColourPdf(m_dir.filePath(QStringLiteral("noted.pdf")), 1);
    PrintEngine* job = PrintEngine::newJob();
    ASSERT_TRUE(job->openDocument(pdf, notes));
    // The job is not built by makeJob, which passes no notes file, so the printer, resolution and
    // preview size are set by hand.
    job->updateOptions([&](PrintOptions& o) {
        o.m_printerInfo = job->printers().first();
        o.m_dpi = 40;
        o.m_previewSize = QSize(400, 400);
    });
    const auto darkPixels = [](const QImage& s) {
        int n = 0;
        // The threshold separates the black outline from the page itself: pure red has a grey
        // value of about 87, well above 40.
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                n += qGray(s.pixel(x, y)) < 40;
        return n;
    };
    // Each pass ends with notes switched off, so the preview pass also begins by proving that none
    // are painted.
    for (bool forPrint : {true, false}) {
        EXPECT_EQ(darkPixels(job->renderSheet(1, forPrint)), 0);
        job->updateOptions([](PrintOptions& o) { o.m_printNote = true; });
        const QImage noted = job->renderSheet(1, forPrint);
        EXPECT_GT(darkPixels(noted), 20) << forPrint;
        // The centre lies inside the rectangle and must still show the page's red, so only the
        // outline is drawn.
        EXPECT_EQ(pageAt(noted, 0.5, 0.5), 1);
        job->updateOptions([](PrintOptions& o) { o.m_printNote = false; });
    }
}
