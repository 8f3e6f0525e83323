// Input that once made runs misbehave: a page count the document only claims, and runs started
// together into one folder, whose temporary files once shared a name.
#include "runnelrun.h"

#include "api/tesselexports.h"
#include "folderlock.h"
#include "pdfedit.h"
#include "pdffixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <list>
#include <utility>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace runneltest;

namespace {

// The page tree of a 7-page paper claiming a hundred million and 2^31 - 1 pages: each mode
// finishes within the limits and sees the 7 pages.
TEST(RunnelBadInput, ClaimedPageCountBeyondThePageTree) {
    Folder dir;
    const std::string paper = dir.path("paper.pdf").toStdString();
    testsupport::PdfFixture::savePaper(paper, 7);
    for (long long claim : {100000000LL, 2147483647LL}) {
        SCOPED_TRACE(claim);
        const QString lying = dir.path(QStringLiteral("claims-%1.pdf").arg(claim));
        testsupport::copyWithPageCount(paper, lying.toStdString(), claim);
        for (const QString mode : {"1", "2", "3"}) {
            SCOPED_TRACE(mode.toStdString());
            const QString result =
                dir.path(QStringLiteral("result-%1-%2.xml").arg(claim).arg(mode));
            const RunResult r = runLimited(lying, result, mode, size_t(1) << 30, kRunSecondsLimit);
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
            CMarkup doc = load(result);
            if (mode == "1") {
                EXPECT_EQ(attribute(doc, "Extract/CommonDatas/pages", "pageCount"), "7");
                EXPECT_EQ(childTags(doc, "Extract/FullTextParagraphs").size(), 7u);
            } else {
                EXPECT_FALSE(childTags(doc, "Extract").empty());
            }
        }
    }
}

// A page of thousands of links naming destinations in a name tree whose kids lead back, or
// behind objects left open: each page load once read the damage again for every link, for
// hours. Each mode finishes within the limits and reads the document's two pages.
TEST(RunnelBadInput, LinksNamedThroughADamagedNameTree) {
    Folder dir;
    const struct {
        const char* name;
        testsupport::NameDamage damage;
    } cases[] = {{"kids leading back", testsupport::NameDamage::KidsLoop},
                 {"leaf left open", testsupport::NameDamage::LeafOpen},
                 {"destinations left open", testsupport::NameDamage::ValuesOpen}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString document = dir.path(QStringLiteral("named-%1.pdf").arg(int(c.damage)));
        {
            QFile out(document);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const std::string bytes = testsupport::namedDestinationsPdf(c.damage);
            out.write(bytes.data(), qint64(bytes.size()));
        }
        for (const QString mode : {"1", "2", "3"}) {
            SCOPED_TRACE(mode.toStdString());
            const QString result =
                dir.path(QStringLiteral("result-%1-%2.xml").arg(int(c.damage)).arg(mode));
            const RunResult r = runLimited(document, result, mode, size_t(1) << 30, kRunSecondsLimit);
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
            CMarkup doc = load(result);
            if (mode == "1")
                EXPECT_EQ(attribute(doc, "Extract/CommonDatas/pages", "pageCount"), "2");
            else
                EXPECT_FALSE(childTags(doc, "Extract").empty());
        }
    }
}

// The texts of a result file's text elements, in order.
QStringList textsOf(const QString& path) {
    QStringList texts;
    const QString xml = QString::fromUtf8(readFile(path));
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("<text>([^<]*)</text>")).globalMatch(xml);
    while (it.hasNext())
        texts << it.next().captured(1);
    return texts;
}

// A paper whose pages say they are 14,400,000 points square around their ordinary content, and
// one whose box lies past what 32-bit page units hold (clamped, never read as size 0): modes 1
// and 3 finish and read the texts of the same paper at its own size.
TEST(RunnelBadInput, AHugePageBoxReadsAsTheSamePaper) {
    Folder dir;
    const std::string paper = dir.path("paper.pdf").toStdString();
    testsupport::PdfFixture::savePaper(paper, 12);
    const QByteArray bytes = readFile(QString::fromStdString(paper));
    for (const char* box : {"0 0 14400000 14400000", "0 0 2147483648 2147483648"}) {
        SCOPED_TRACE(box);
        const QString huge = dir.path("huge.pdf");
        {
            QFile out(huge);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const std::string edited = testsupport::withMediaBox(bytes.toStdString(), box);
            out.write(edited.data(), qint64(edited.size()));
        }
        for (const QString mode : {"1", "3"}) {
            SCOPED_TRACE(mode.toStdString());
            QStringList texts[2];
            for (int i = 0; i < 2; ++i) {
                const QString result =
                    dir.path(QStringLiteral("result-%1-%2.xml").arg(mode).arg(i));
                const RunResult r = runLimited(i == 0 ? QString::fromStdString(paper) : huge,
                                               result, mode, size_t(1) << 30, kRunSecondsLimit);
                ASSERT_EQ(r.status, 0) << r.err.toStdString();
                texts[i] = textsOf(result);
            }
            EXPECT_FALSE(texts[0].isEmpty());
            EXPECT_EQ(texts[1], texts[0]);
        }
    }
}

// Mode 2 on the document `bytes`, written to dir/name.pdf, within a gigabyte: its result is
// dir/name.xml, its pictures in dir/name/.
RunResult picturesOf(const Folder& dir, const QString& name, const std::string& bytes) {
    QFile out(dir.path(name + ".pdf"));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        return RunResult{-1, {}, ("cannot write " + name).toUtf8()};
    out.close();
    return runLimited(dir.path(name + ".pdf"), dir.path(name + ".xml"), "2", size_t(1) << 30,
                      kRunSecondsLimit);
}

// Width and height of the PNG file at path (its header), or 0 x 0.
std::pair<quint32, quint32> pngSize(const QString& path) {
    const QByteArray png = readFile(path);
    if (png.size() < 24 || !png.startsWith("\x89PNG"))
        return {0, 0};
    const auto at = [&](int offset) {
        quint32 value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | quint8(png[offset + i]);
        return value;
    };
    return {at(16), at(20)};
}

// A page whose picture of a few hundred bytes claims millions of pixels: one claiming 65536 x
// 3508 once cost mode 2 over a gigabyte and a minute, and so did an Indexed one of 16384 x 16384.
// Beyond 64 megapixels a picture is saved at a half (a quarter ...) of each side; within them at
// its own size; beyond 256 megapixels it is listed and refused (saveReturn 0, no file). Each run
// stays within a gigabyte, an inline picture's too: MuPDF decoded one whole on every reading of
// its page only to find where its data ends (a gigabyte at 32768 x 32769, three times a run).
TEST(RunnelBadInput, APictureClaimingMillionsOfPixelsIsSavedSmaller) {
    enum class Kind { Plain, Indexed, Inline };
    const struct {
        int width, height;
        quint32 savedWidth, savedHeight; // 0 x 0: refused
        Kind kind = Kind::Plain;
    } cases[] = {{65536, 3508, 32768, 1754},
                 {8192, 8193, 4096, 4097},
                 {8192, 8192, 8192, 8192},
                 {16384, 16384, 8192, 8192, Kind::Indexed},
                 {16384, 7, 16384, 7, Kind::Indexed},
                 {16000, 16000, 8000, 8000, Kind::Inline},
                 {32768, 32769, 0, 0, Kind::Inline}};
    Folder dir;
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    pdf.text(72, 80, 10.5, "A page of text above a picture");
    pdf.image(72, 300, 200, 150, 40, 30);
    pdf.save(dir.path("plain.pdf").toStdString());
    const std::string plain = readFile(dir.path("plain.pdf")).toStdString();
    for (const auto& c : cases) {
        const QString name = QStringLiteral("%1x%2%3").arg(c.width).arg(c.height).arg(
            c.kind == Kind::Indexed ? "i" : c.kind == Kind::Inline ? "bi" : "");
        SCOPED_TRACE(name.toStdString());
        std::string claiming = c.kind == Kind::Inline
                                   ? testsupport::inlinePicturePdf(c.width, c.height)
                                   : testsupport::indexedPicturePdf(c.width, c.height);
        if (c.kind == Kind::Plain) {
            claiming = testsupport::replaceKeepingXref(plain, "/Width 40",
                                                       "/Width " + std::to_string(c.width));
            claiming = testsupport::replaceKeepingXref(claiming, "/Height 30",
                                                       "/Height " + std::to_string(c.height));
        }
        const RunResult r = picturesOf(dir, name, claiming);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        CMarkup result = load(dir.path(name + ".xml"));
        EXPECT_EQ(attribute(result, "root/page/pic", "width"), std::to_string(c.width));
        EXPECT_EQ(attribute(result, "root/page/pic", "saveReturn"), c.savedWidth ? "1" : "0");
        EXPECT_EQ(pngSize(dir.path(name + "/1_0")), std::make_pair(c.savedWidth, c.savedHeight));
        EXPECT_EQ(QFile::exists(dir.path(name + "/1_0")), c.savedWidth != 0);
    }
}

// A picture saved smaller has the pixels of the same picture drawn at half its size, which is
// saved at its own size by MuPDF's writer: each 2 x 2 block of the large one is one pixel of the
// small one, so halving keeps every value. Grey, RGB and CMYK (made RGB as it is saved).
TEST(RunnelBadInput, APictureSavedSmallerKeepsItsPixels) {
    constexpr int kWidth = 4100, kHeight = 16400; // just over 64 megapixels
    const struct {
        const char* colorSpace;
        int components;
    } cases[] = {{"DeviceGray", 1}, {"DeviceRGB", 3}, {"DeviceCMYK", 4}};
    Folder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colorSpace);
        // Every value of every sample, varying across, down and between samples.
        const auto pattern = [&](int halving, int width) {
            return [=](int y, unsigned char* row) {
                for (int x = 0; x < width; ++x)
                    for (int k = 0; k < c.components; ++k)
                        row[x * c.components + k] =
                            (3 * (x >> halving) + 5 * (y >> halving) + 77 * k) & 0xFF;
            };
        };
        QImage saved[2];
        for (const int halving : {0, 1}) {
            const int width = kWidth >> (1 - halving), height = kHeight >> (1 - halving);
            const QString name = QStringLiteral("%1-%2").arg(c.colorSpace).arg(width);
            const RunResult r = picturesOf(
                dir, name,
                testsupport::flatePicturePdf(width, height, c.colorSpace, pattern(halving, width)));
            ASSERT_EQ(r.status, 0) << r.err.toStdString();
            saved[halving] = QImage(dir.path(name + "/1_0"), "PNG").convertToFormat(QImage::Format_RGB888);
        }
        ASSERT_EQ(saved[1].size(), QSize(kWidth / 2, kHeight / 2));
        ASSERT_EQ(saved[0].size(), saved[1].size());
        EXPECT_NE(saved[1].pixel(0, 0), saved[1].pixel(1, 1));
        for (int y = 0; y < saved[0].height(); ++y)
            ASSERT_EQ(std::memcmp(saved[0].constScanLine(y), saved[1].constScanLine(y),
                                  size_t(saved[0].width()) * 3),
                      0)
                << "row " << y;
    }
}

// A JPEG 2000 picture that cannot be decoded: one whose header claims 16384 x 16384 pixels (in
// its dictionary, or only in its codestream or jp2 header) was decoded whole before it was
// refused, gigabytes for nothing, and one whose data fails to decode took its page's text with
// it, while the run said it had succeeded. Each mode keeps the page's text, mode 2 lists both
// pictures and saves the other one, within a gigabyte.
TEST(RunnelBadInput, APictureThatCannotBeDecodedLeavesItsPageWhole) {
    Folder dir;
    for (const auto& c : testsupport::kUndecodableJpx) {
        SCOPED_TRACE(c.name);
        const QString document = dir.path(QString(c.name) + ".pdf");
        {
            const std::string pdf = c.bytes();
            QFile out(document);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(pdf.data(), qint64(pdf.size()));
        }
        const QString pictures = dir.path(QString(c.name) + "-2.xml");
        const RunResult listed = runLimited(document, pictures, "2", size_t(1) << 30, kRunSecondsLimit);
        ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
        const QByteArray list = readFile(pictures);
        EXPECT_EQ(list.count("<pic "), 2) << list.constData();
        EXPECT_EQ(list.count("saveReturn=\"1\""), 1) << list.constData();
        EXPECT_EQ(QDir(dir.path(QString(c.name) + "-2")).entryList(QDir::Files), QStringList{"1_1"});

        const QString text = dir.path(QString(c.name) + "-1.xml");
        const RunResult read = runLimited(document, text, "1", size_t(1) << 30, kRunSecondsLimit);
        ASSERT_EQ(read.status, 0) << read.err.toStdString();
        EXPECT_NE(readFile(text).indexOf("A page of text above two pictures"), -1);
    }
}

// The engine running out of memory on a page (here as it reads a picture of 1.44 MB, with every
// engine allocation of a megabyte or more failing) went on without the picture: each mode ended
// 0 with a result that passed for the document's. Such a run ends 1 and says why; the same page
// with a small picture, under the same failing allocations, is read as usual. A starved run
// leaves no result file.
// A font allocation (FreeType's) that failed on the second page made the engine evict the first
// page's font to make room, and dropping it took the font lock the thread already held: the run
// waited for itself for ever. It now ends with the document's text when that room was enough,
// and 1, saying why, when no font can be read at all.
TEST(RunnelBadInput, APageTheEngineRunsOutOfMemoryOnFailsTheRun) {
    Folder dir;
    for (const int side : {64, 1200}) {
        const std::string pdf = testsupport::wholeGreyPicturePdf(side);
        QFile out(dir.path(QStringLiteral("picture-%1.pdf").arg(side)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(pdf.data(), qint64(pdf.size()));
    }
    {
        const std::string pdf =
            testsupport::twoFacesPdf(testsupport::PdfFixture::chineseFontPath());
        QFile out(dir.path("faces.pdf"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(pdf.data(), qint64(pdf.size()));
    }
    const QString fontsOnly = QStringLiteral("DOCORA_FAIL_ALLOCATIONS_IN=fonts");
    const struct {
        const char* document;
        const char* failFrom;
        bool inFonts;
        bool starved;
        const char* text; // what mode 1 reads when the run is not starved
    } cases[] = {{"picture-64", "1048576", false, false, "A page of text above a picture"},
                 {"picture-1200", "1048576", false, true, ""},
                 {"faces", "65536", true, false, "A page set in another face"},
                 {"faces", "1", true, true, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.document << " from " << c.failFrom << (c.inFonts ? " in fonts" : ""));
        QStringList failing{QStringLiteral("DOCORA_FAIL_ALLOCATIONS_FROM=") + c.failFrom};
        if (c.inFonts)
            failing << fontsOnly;
        const QString document = dir.path(QString(c.document) + ".pdf");
        for (const QString mode : {"1", "2", "3"}) {
            SCOPED_TRACE(mode.toStdString());
            const QString result =
                dir.path(QStringLiteral("%1-%2-%3.xml").arg(c.document, c.failFrom, mode));
            const RunResult r =
                runLimited(document, result, mode, size_t(1) << 30, kRunSecondsLimit, failing);
            EXPECT_EQ(r.status, c.starved ? 1 : 0) << r.err.toStdString();
            EXPECT_EQ(r.err.contains("runnel: out of memory"), c.starved) << r.err.toStdString();
            // A starved run's list of pictures once stood complete beside its status 1.
            EXPECT_EQ(QFileInfo::exists(result), !c.starved);
            if (mode == "1" && !c.starved)
                EXPECT_NE(readFile(result).indexOf(c.text), -1);
        }
    }
}

// A page that draws one picture 3,000 times over, each place large enough to be laid out: mode 2
// lists every place and saves the picture once, and the text lines it reads of the page (the
// export of page 1 it asks tessel for) hold at most 128 pictures. The reading order weighs every
// pair of a page's parts against the others: 50,000 such places once took it minutes and
// gigabytes.
TEST(RunnelBadInput, APagePlacingOnePictureThousandsOfTimesKeepsItsLayoutSmall) {
    constexpr int kPlaces = 3000;
    Folder dir;
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    pdf.text(72, 60, 10.5, "Tiles of one picture");
    pdf.image(10, 80, 60, 60, 2, 2);
    for (int i = 1; i < kPlaces; ++i)
        pdf.imageAgain(10 + 2.1 * (i % 250), 80 + 3.8 * (i / 250), 60, 60);
    const QString document = dir.path("tiles.pdf");
    pdf.save(document.toStdString());

    const RunResult r =
        runLimited(document, dir.path("tiles.xml"), "2", size_t(1) << 30, kRunSecondsLimit);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    CMarkup result = load(dir.path("tiles.xml"));
    EXPECT_EQ(childTags(result, "root/page"), std::vector<std::string>(kPlaces, "pic"));
    EXPECT_EQ(QDir(dir.path("tiles")).entryList(QDir::Files), QStringList{"1_0"});

    const QString lines = dir.path("lines.xml");
    ASSERT_EQ(ZPDF2TextLineLocal(document.toUtf8().constData(), lines.toUtf8().constData(), 0, 1,
                                 nullptr, 0),
              0);
    const int pictures = int(readFile(lines).count("<image "));
    EXPECT_GT(pictures, 0);
    EXPECT_LE(pictures, 128);
}

// A plot drawn as a form of a few rules and curves, placed thousands of times on a page of text:
// the reading order once weighed every pair of the thousands of rules those places make, for a
// minute and hundreds of megabytes, and ended by an uncaught failed allocation under a memory
// limit. Every mode now ends 0 within a quarter of a gigabyte, and the page keeps its text.
TEST(RunnelBadInput, AFigurePlacedThousandsOfTimesKeepsThePageItsText) {
    Folder dir;
    for (const double scale : {1.5, 60.0}) {
        SCOPED_TRACE(scale);
        const QString document = dir.path(QStringLiteral("plots-%1.pdf").arg(scale));
        {
            QFile out(document);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const std::string bytes = testsupport::repeatedFormPdf(3000, scale);
            out.write(bytes.data(), qint64(bytes.size()));
        }
        for (const QString mode : {"1", "2", "3"}) {
            SCOPED_TRACE(mode.toStdString());
            const QString result = dir.path(QStringLiteral("plots-%1-%2.xml").arg(scale).arg(mode));
            const RunResult r =
                runLimited(document, result, mode, size_t(256) << 20, kRunSecondsLimit);
            ASSERT_EQ(r.status, 0) << r.err.toStdString();
            if (mode != "2")
                EXPECT_TRUE(readFile(result).contains("whose text stays"));
        }
    }
}

// A short text (a form of one line) or a picture placed tens of thousands of times on a journal
// page: past the bound of paired elements the layout asked every line of the page for each
// small line and every base for each block, and a page of 42 MB of text lines was copied four
// times on its way into its document. The text placed 50,000 times took mode 1 past 448 MB of
// address space (ended 255 or "out of memory"); every mode now ends 0 within it, and mode 1
// reads every line of both columns, also in a page box that puts the text past 999 points down.
TEST(RunnelBadInput, TextOrAPicturePlacedThousandsOfTimesOverAPageOfText) {
    Folder dir;
    const struct {
        testsupport::Placed what;
        int placements;
        double size;
        const char* box; // null: A4
    } cases[] = {{testsupport::Placed::Text, 50000, 6.0, nullptr},
                 {testsupport::Placed::TurnedPicture, 30000, 60.0, nullptr},
                 {testsupport::Placed::Picture, 3000, 2.0, nullptr},
                 {testsupport::Placed::Text, 50000, 6.0, "0 0 1200 1600"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.what) << " x " << c.placements);
        const QString document =
            dir.path(QStringLiteral("placed-%1-%2.pdf").arg(int(c.what)).arg(c.box != nullptr));
        {
            QFile out(document);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            std::string bytes = testsupport::placedOverTextPdf(c.what, c.placements, c.size);
            if (c.box != nullptr)
                bytes = testsupport::withMediaBox(bytes, c.box);
            out.write(bytes.data(), qint64(bytes.size()));
        }
        for (const QString mode : {"1", "2", "3"}) {
            SCOPED_TRACE(mode.toStdString());
            const QString result =
                dir.path(QStringLiteral("placed-%1-%2.xml").arg(int(c.what)).arg(mode));
            const RunResult r =
                runLimited(document, result, mode, size_t(448) << 20, kRunSecondsLimit);
            ASSERT_EQ(r.status, 0) << r.err.toStdString();
            if (mode != "1")
                continue;
            const QByteArray text = readFile(result);
            for (const char* column : {"one", "two"})
                for (int line = 1; line <= 28; ++line)
                    EXPECT_TRUE(text.contains(QStringLiteral("Column %1 line %2 ")
                                                  .arg(QLatin1String(column))
                                                  .arg(line)
                                                  .toUtf8()))
                        << column << " " << line;
        }
    }
}

// One shading clipped to a square placed thousands of times on a page of text: every mode
// painted and kept each placement (1.7 GB at 5,000 placements of 300 points, "out of memory"
// at 15,000), and mode 2 saved each placement as a file of its own. Every mode ends 0 within a
// quarter of a gigabyte, the page keeps its text, and mode 2 lists every placement and saves
// the shading once, also where its placements show it at seven sizes. Mode 2 kept every
// placement's entry and built its whole list as a document before saving it: past a quarter of
// a gigabyte at 200,000 placements.
TEST(RunnelBadInput, AShadingPlacedThousandsOfTimesIsOnePicture) {
    Folder dir;
    const struct {
        int placements, side, sizes;
    } cases[] = {{5000, 300, 1}, {20000, 20, 1}, {3000, 300, 7}, {200000, 20, 1}};
    for (const auto& c : cases) {
        const QString name =
            QStringLiteral("shadings-%1-%2-%3").arg(c.placements).arg(c.side).arg(c.sizes);
        SCOPED_TRACE(name.toStdString());
        const QString document = dir.path(name + ".pdf");
        {
            QFile out(document);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const std::string bytes =
                testsupport::repeatedShadingPdf(c.placements, c.side, c.sizes);
            out.write(bytes.data(), qint64(bytes.size()));
        }
        for (const QString mode : {"1", "2", "3"}) {
            SCOPED_TRACE(mode.toStdString());
            const QString result = dir.path(name + "-" + mode + ".xml");
            const RunResult r =
                runLimited(document, result, mode, size_t(256) << 20, kRunSecondsLimit);
            ASSERT_EQ(r.status, 0) << r.err.toStdString();
            if (mode != "2")
                EXPECT_TRUE(readFile(result).contains("Shaded tiles under a line of text"));
        }
        CMarkup pictures = load(dir.path(name + "-2.xml"));
        EXPECT_EQ(childTags(pictures, "root/page"),
                  std::vector<std::string>(size_t(c.placements), "pic"));
        EXPECT_EQ(QDir(dir.path(name + "-2")).entryList(QDir::Files), QStringList{"1_0"});
    }
}

// Runs started at once into one folder, each with a TMPDIR of its own as separate shells have,
// with files of the temporary file's plain name already there for the seconds they may start in,
// held by their writers: every run reads its own text lines, the files already there stay as they
// were, and no temporary file is left.
TEST(RunnelBadInput, ConcurrentRunsIntoOneFolderKeepTheirOwnTemporaryFiles) {
    Folder dir;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QStringList planted;
    std::list<QFile> held;
    for (qint64 second = now - 1; second <= now + 40; ++second) {
        const QString name = QString::number(second * 1000) + QStringLiteral("_temp.xml");
        QFile& file = held.emplace_back(dir.path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<Pages><Page pageNum=\"99\"/></Pages>");
        file.flush();
        ASSERT_EQ(flock(file.handle(), LOCK_EX), 0);
        planted << name;
    }
    constexpr int kRuns = 6;
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int pages = 1; pages <= kRuns; ++pages) {
        englishPages(dir.path(QStringLiteral("doc%1.pdf").arg(pages)), pages);
    }
    std::list<QTemporaryDir> tempDirs;
    for (int pages = 1; pages <= kRuns; ++pages) {
        runs.push_back(startRun(dir.path(QStringLiteral("doc%1.pdf").arg(pages)),
                                dir.path(QStringLiteral("result%1.xml").arg(pages)),
                                QStringLiteral("1"), tempDirs.emplace_back().path()));
    }
    for (int pages = 1; pages <= kRuns; ++pages) {
        SCOPED_TRACE(pages);
        QProcess& run = *runs[size_t(pages - 1)];
        ASSERT_TRUE(run.waitForFinished(testsupport::kEventDeadlineMs));
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        CMarkup doc = load(dir.path(QStringLiteral("result%1.xml").arg(pages)));
        EXPECT_EQ(attribute(doc, "Extract/CommonDatas/pages", "pageCount"), std::to_string(pages));
        EXPECT_EQ(childTags(doc, "Extract/FullTextParagraphs").size(), size_t(pages));
    }
    for (const QString& name : planted)
        EXPECT_EQ(readFile(dir.path(name)).toStdString(), "<Pages><Page pageNum=\"99\"/></Pages>")
            << name.toStdString();
    QStringList left = dir.entries().filter(QStringLiteral("_temp"));
    for (const QString& name : planted)
        left.removeOne(name);
    EXPECT_EQ(left, QStringList());
}

// A lock on an open folder, taken without waiting and held while the object lives: by this test
// process, which stands for another user who can open the folder (folderLock false), or the
// folder's own lock as a run of the user's holds it (folderLock true).
class HeldFolder {
public:
    HeldFolder(const QString& folder, int how, bool folderLock) {
        const int folderFd = open(folder.toUtf8().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        m_fd = folderLock && folderFd >= 0 ? runnel::openFolderLock(folderFd) : folderFd;
        if (folderLock && folderFd >= 0)
            close(folderFd);
        m_held = m_fd >= 0 && flock(m_fd, how | LOCK_NB) == 0;
    }
    ~HeldFolder() {
        if (m_fd >= 0)
            close(m_fd);
    }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    bool held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

// A run's lock file goes when its last run ends: runs into many folders once left a file each in
// the lock folder, 1,983 after one session. Holds of one folder's lock taken and let go by many
// threads at once still exclude each other: whenever one holds it alone (and cleans up), no other
// holds it, though the file is removed and made again all the while.
TEST(RunnelBadInput, LockFilesGoWithTheirLastRun) {
    const auto lockOf = [](const QString& folder) {
        const int fd = open(folder.toUtf8().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const std::string path = runnel::folderLockPath(fd);
        close(fd);
        return QString::fromStdString(path);
    };
    std::list<Folder> folders;
    for (int i = 0; i < 3; ++i) {
        const Folder& dir = folders.emplace_back();
        englishPages(dir.path("doc.pdf"), 1);
        for (const QString mode : {"1", "2", "3"})
            ASSERT_EQ(run(dir.path("doc.pdf"), dir.path("r" + mode + ".xml"), mode).status, 0);
        const QString lock = lockOf(dir.path(""));
        ASSERT_FALSE(lock.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(lock)) << lock.toStdString();
    }

    Folder shared;
    const int folderFd = open(shared.path("").toUtf8().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folderFd, 0);
    std::atomic<int> holding{0}, alone{0}, alones{0}, failed{0}, overlaps{0};
    std::vector<std::thread> runs;
    for (int t = 0; t < 8; ++t)
        runs.emplace_back([&] {
            for (int i = 0; i < 300; ++i) {
                runnel::FolderLockHold hold(folderFd, [&] {
                    if (alone.fetch_add(1) > 0 || holding.load() > 0)
                        ++overlaps;
                    ++alones;
                    std::this_thread::yield();
                    if (holding.load() > 0)
                        ++overlaps;
                    --alone;
                });
                if (!hold.held()) {
                    ++failed;
                    continue;
                }
                ++holding;
                std::this_thread::yield();
                --holding;
            }
        });
    for (std::thread& t : runs)
        t.join();
    close(folderFd);
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_GT(alones.load(), 0);
    EXPECT_FALSE(QFileInfo::exists(lockOf(shared.path(""))));
}

// Another user who can open the result folder locks it, exclusively or shared: no run waits for
// that, every mode finishes and leaves no temporary file, and what a killed run left there goes
// all the same.
TEST(RunnelBadInput, ALockOnTheResultFolderByAnotherUserHoldsUpNoRun) {
    for (const int how : {LOCK_SH, LOCK_EX}) {
        SCOPED_TRACE(how == LOCK_EX ? "exclusive" : "shared");
        Folder dir;
        englishPages(dir.path("doc.pdf"), 2);
        const QString left = dir.path("1700000000000_temp.xml");
        {
            QFile file(left);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            file.write("<Pages/>");
        }
        const HeldFolder other(dir.path(""), how, false);
        ASSERT_TRUE(other.held());
        std::vector<std::unique_ptr<QProcess>> runs;
        for (const QString mode : {"1", "2", "3"})
            runs.push_back(startRun(dir.path("doc.pdf"), dir.path("result" + mode + ".xml"), mode));
        for (size_t i = 0; i < runs.size(); ++i) {
            SCOPED_TRACE(i + 1);
            ASSERT_TRUE(runs[i]->waitForFinished(testsupport::kEventDeadlineMs));
            EXPECT_EQ(runs[i]->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(runs[i]->exitCode(), 0) << runs[i]->readAllStandardError().toStdString();
        }
        EXPECT_EQ(dir.entries().filter(QStringLiteral("_temp")).join(' ').toStdString(), "");
    }
}

// What killed runs left of runnel's own temporary files goes with the next run whatever its age,
// but only while no other run holds the folder; other names, other kinds of entries and files
// a process holds stay.
TEST(RunnelBadInput, TemporaryFilesOfKilledRunsAreRemovedByTheNextRun) {
    Folder dir;
    englishPages(dir.path("doc.pdf"), 1);
    ASSERT_TRUE(QDir().mkpath(dir.path("r")));
    ASSERT_TRUE(QDir().mkpath(dir.path("1700000000000_temp.xml.dIr123")));
    const QStringList own = {"1700000000000_temp.xml",
                             "1700000000000_temp.xml.a1B2c3",
                             "1700000000000_temp_Q1w2E3.xml",
                             "1700000000000_temp_Q1w2E3.xml.zZ9yY8",
                             "r.xml.k3J4h5",
                             "r/1_0.partial.Ab12Cd"};
    const QStringList recent = {"1700000001000_temp.xml", "1700000001000_temp.xml.n0W0n0",
                                "r.xml.n0W0n0"};
    const QStringList kept = {"other.xml.a1B2c3",
                              "1700000000000_temp.xml.bak",
                              "1700000000000_temp.xml.a1B2c",
                              "notes_temp.xml",
                              "1700000000000_temp.txt",
                              "r.xml.k3J4h5x",
                              "r/1_0.partial",
                              "r/1_0",
                              "x1700000000000_temp.xml"};
    const QString held = "1700000002000_temp.xml.h0Ld3r"; // a writer still holds it
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString& name : own + kept + recent) {
        QFile file(dir.path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write("left");
        file.flush();
        if (!recent.contains(name))
            ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    QFile writer(dir.path(held));
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
    writer.write("half");
    writer.flush();
    ASSERT_EQ(flock(writer.handle(), LOCK_EX), 0);
    const auto present = [&](const QStringList& names) {
        QStringList found;
        for (const QString& name : names)
            if (QFileInfo::exists(dir.path(name)))
                found << name;
        return found.join(' ').toStdString();
    };

    {
        const HeldFolder running(dir.path(""), LOCK_SH, true); // another run is under way
        ASSERT_TRUE(running.held());
        ASSERT_EQ(run(dir.path("doc.pdf"), dir.path("r.xml"), "2").status, 0);
        // Another TMPDIR is another shell of the same user's: the run still sees the one under way.
        const QTemporaryDir otherTemp;
        std::unique_ptr<QProcess> elsewhere =
            startRun(dir.path("doc.pdf"), dir.path("r.xml"), "2", otherTemp.path());
        ASSERT_TRUE(elsewhere->waitForFinished(testsupport::kEventDeadlineMs));
        ASSERT_EQ(elsewhere->exitCode(), 0);
    }
    EXPECT_EQ(present(own + recent), (own + recent).join(' ').toStdString());

    ASSERT_EQ(run(dir.path("doc.pdf"), dir.path("r.xml"), "2").status, 0);
    EXPECT_EQ(present(own + recent), "");
    EXPECT_EQ(present(kept), kept.join(' ').toStdString());
    EXPECT_TRUE(QFileInfo::exists(dir.path(held)));
    EXPECT_TRUE(QFileInfo(dir.path("1700000000000_temp.xml.dIr123")).isDir());
}

// A run killed while its text lines lie beside the result leaves them there; the run that
// follows at once in the folder removes them.
TEST(RunnelBadInput, AKilledRunsTextLinesGoWithTheNextRunAtOnce) {
    Folder dir;
    englishPages(dir.path("doc.pdf"), 400);
    const auto textLines = [&] {
        return QDir(dir.path("")).entryList({"*_temp*"}, QDir::Files);
    };
    bool caught = false;
    // The text lines lie there only for the paragraphs' building; a run that ends before they
    // are seen is tried again.
    for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
        std::unique_ptr<QProcess> killed = startRun(dir.path("doc.pdf"), dir.path("r.xml"), "1");
        ASSERT_TRUE(killed->waitForStarted(testsupport::kEventDeadlineMs));
        ASSERT_TRUE(testsupport::waitFor([&] {
            for (const QString& name : textLines())
                if (QFileInfo(dir.path(name)).size() > 0)
                    return caught = true;
            return killed->state() == QProcess::NotRunning;
        }));
        ::kill(pid_t(killed->processId()), SIGKILL);
        killed->waitForFinished(testsupport::kEventDeadlineMs);
    }
    ASSERT_TRUE(caught) << "no run was seen with its text lines written";
    ASSERT_NE(textLines(), QStringList());

    ASSERT_EQ(run(dir.path("doc.pdf"), dir.path("r.xml"), "1").status, 0);
    EXPECT_EQ(textLines(), QStringList());
}

} // namespace
