/*
 * Checks the text fitting by its numbers and the page writer by what it leaves behind. The fitting
 * tests build their boxes from a width measured here, so the expected sizes follow from the
 * installed font. The writer is driven in the order open, page size, page, text, picture, close,
 * and then judged twice: by counting the engine calls in a trace file, and by opening the PDF
 * again. The last test runs the same steps over paths where something was planted first.
 */
#include "search/ocr/pdfpagewriter.h"

#include "docora.h"
#include "foundation/files/engineopen.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <plantedtargets.h>

namespace {

// Adds up the advance of each QChar on its own, scaled by 0.75, so kerning between neighbours
// doesn't count.
double measured(const QString& text, double size) {
    QFont font(QStringLiteral("SimSun"));
    font.setPointSizeF(size);
    const QFontMetricsF m(font);
    double total = 0;
    for (const QChar c : text)
        total += m.horizontalAdvance(c) * 0.75;
    return total;
}

// A trace that can't be opened gives an empty list, so the expected counts fail instead of passing
// unnoticed.
QStringList traceLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The space after the number keeps a longer entry number with the same first digits from being
// counted.
int entryCalls(const QStringList& lines, int entry) {
    int n = 0;
    for (const QString& l : lines)
        n += l.startsWith(QString::number(entry) + QLatin1Char(' '));
    return n;
}

} // namespace

TEST(FitTextRun, SizeAndSpacing) {
    const QString family = QStringLiteral("SimSun");
    // One unit: no spacing; a run that fits keeps the box height.
    TextRunFit one = fitTextRun(QStringLiteral("字"), QRectF(0, 0, 100, 20), family);
    EXPECT_DOUBLE_EQ(one.fontSize, 20);
    EXPECT_TRUE(one.spacing.isEmpty());

    const QString text = QStringLiteral("识别文字 text");
    const double wide = measured(text, 20);
    TextRunFit fits = fitTextRun(text, QRectF(0, 0, wide + 1, 20), family);
    EXPECT_DOUBLE_EQ(fits.fontSize, 20);
    // Spacing has one value per gap: the text's 9 UTF-16 units give 8 zeros.
    EXPECT_EQ(fits.spacing, QVector<double>(text.size() - 1, 0.0));

    // Too wide: shrunk in proportion, never below 6.
    TextRunFit shrunk = fitTextRun(text, QRectF(0, 0, wide / 2, 20), family);
    // Half the needed width halves the size, 20 to 10. A hundredth of it would give 0.2, which is
    // raised to 6.
    EXPECT_NEAR(shrunk.fontSize, 10, 1e-9);
    TextRunFit floor = fitTextRun(text, QRectF(0, 0, wide / 100, 20), family);
    EXPECT_DOUBLE_EQ(floor.fontSize, 6);
}

TEST(PdfPageWriter, WritesPagesSkipsEmptyRunsAndClosesOnce) {
    QTemporaryDir dir;
    const QString trace = dir.filePath(QStringLiteral("trace.txt"));
    qputenv("DOCORA_TRACE", trace.toLocal8Bit());
    const QString out = dir.filePath(QStringLiteral("out.pdf"));
    {
        PdfPageWriter writer;
        ASSERT_TRUE(writer.open(out));
        writer.setPageSize(QSizeF(300, 200));
        ASSERT_TRUE(writer.addPage());
        writer.drawTextRun(QStringLiteral("可搜索 text"), QRectF(20, 150, 200, 14));
        writer.drawTextRun(QString(), QRectF(20, 100, 200, 14));
        QImage picture(60, 40, QImage::Format_RGB888);
        picture.fill(Qt::white);
        writer.addPageImage(picture);
        EXPECT_TRUE(writer.close());
        // A second close reports false, and the output must still be readable below.
        EXPECT_FALSE(writer.close());
    }
    // Closing without a page issues no 110.
    {
        PdfPageWriter empty;
        ASSERT_TRUE(empty.open(dir.filePath(QStringLiteral("empty.pdf"))));
        empty.close();
    }
    qunsetenv("DOCORA_TRACE");
    const QStringList lines = traceLines(trace);
    // One trace covers both writers, so these counts are totals: 107 and 108 come to two, while
    // the page entries come from the first writer alone.
    EXPECT_EQ(entryCalls(lines, 107), 2);
    EXPECT_EQ(entryCalls(lines, 108), 2);
    EXPECT_EQ(entryCalls(lines, 109), 1);
    EXPECT_EQ(entryCalls(lines, 110), 1);
    EXPECT_EQ(entryCalls(lines, 114), 3); // one run: ops 9, 6, 13; the empty run is skipped
    EXPECT_EQ(entryCalls(lines, 115), 1);

    const EngineOpen opened = openEngineDocument(out);
    ASSERT_TRUE(opened.document);
    int wh[2];
    docora_36(opened.document, 1, wh, 0);
    // The engine reports hundredths of the size given to the writer: 300 × 200 reads back as 30000
    // × 20000.
    EXPECT_EQ(wh[0], 30000);
    EXPECT_EQ(wh[1], 20000);
    char16_t buf[256];
    const int n = docora_17(opened.document, 1, buf, 256);
    // A negative count becomes 0, so a failed read compares as empty text.
    EXPECT_TRUE(QString::fromUtf16(buf, qMax(n, 0)).contains(QStringLiteral("可搜索 text")));
    closeEngineOpen(opened);
}

namespace {

// The OCR result written onto what another user planted at its name: a link is replaced by the
// PDF, never written through; their FIFO is refused before a page is written.
class PdfPageWriterPlanted : public ::testing::TestWithParam<testsupport::Plant> {};

TEST_P(PdfPageWriterPlanted, NothingIsWrittenThroughWhatWasPlanted) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("ocr.pdf"));
    // Planted before the writer opens, since open is the step that may refuse the path.
    testsupport::Planted planted(GetParam(), QFile::encodeName(out).toStdString(),
                                 QFile::encodeName(dir.filePath("victim")).toStdString());
    if (!planted.ready())
        GTEST_SKIP() << planted.why();
    PdfPageWriter writer;
    const bool opened = writer.open(out);
    // Stays false when open fails, so the check on closed below also catches a link that was
    // wrongly refused.
    bool closed = false;
    if (opened) {
        writer.setPageSize(QSizeF(200, 100));
        writer.addPage();
        writer.drawTextRun(QStringLiteral("识别"), QRectF(10, 10, 80, 20));
        closed = writer.close();
    }
    EXPECT_EQ(planted.harm(), "");
    if (GetParam() == testsupport::Plant::ForeignFifo) {
        EXPECT_FALSE(opened);
        EXPECT_EQ(planted.atPath(), "fifo");
    } else {
        EXPECT_TRUE(closed);
        EXPECT_EQ(planted.atPath(), "file");
        // rfind from position 0 matches only at the start, so the file must begin with the PDF
        // signature.
        EXPECT_TRUE(
            testsupport::Planted::read(QFile::encodeName(out).toStdString()).rfind("%PDF", 0) == 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Plants, PdfPageWriterPlanted, testsupport::everyPlant(),
                         testsupport::plantTestName);

} // namespace
