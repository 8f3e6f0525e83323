// The repair job against the services stand-in. Entry 89 is the recording engine's own where the
// flags matter, and a stand-in that lays out strips and maps where the recognition pass matters.
#include "search/autofix/autofixcounter.h"
#include "search/autofix/autofixfont.h"
#include "search/autofix/fragmentorder.h"
#include "search/autofix/maskwidget.h"

#include "dialoganswers.h"
#include "docora.h"
#include "eventwait.h"
#include "fakeservices.h"
#include "pdffixture.h"
#include "foundation/files/notepaths.h"
#include "foundation/process/processstate.h"
#include "foundation/widgets/themehelper.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Builds the reply shape that ocr walks through: an object "json" holding the array "Mirelo",
// whose elements carry content and position as strings.
QByteArray fragments(const QList<QPair<QString, QString>>& items) {
    QJsonArray array;
    for (const auto& item : items)
        array.append(QJsonObject{{"content", item.first}, {"position", item.second}});
    return QJsonDocument(QJsonObject{{"json", QJsonObject{{"Mirelo", array}}}}).toJson();
}

// ASSERT_TRUE returns from the function it stands in, which must be void; a failed open ends only
// this helper, and the calling test goes on with the failure recorded.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString readFile(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

class AutoFixTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        document = dir.filePath("garbled.pdf");
        writeFile(document, "%PDF-1.4 not really");
        folder = getToUnicodeDir(document);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QSettings().setValue("Services/appService", services.baseUrl());
        qputenv("DOCORA_TRACE", dir.filePath("trace.txt").toUtf8());
        g_strCloudAuth = "token-at-start";
    }
    void TearDown() override {
        AutoFixFont::setGlyphEngine({});
        qunsetenv("DOCORA_TRACE");
        QSettings().remove("Services/appService");
        QDir(folder).removeRecursively();
    }
    QStringList trace(const QString& entry) const {
        QStringList lines;
        for (const QString& line : readFile(dir.filePath("trace.txt")).split('\n'))
            if (line.startsWith(entry + " "))
                lines << line;
        return lines;
    }
    // Runs a job and returns jobDone's arguments.
    QVariantList run(bool enhanced = false) {
        // The spy is connected before the job starts, so even a job that ends at once is counted.
        QSignalSpy done(&fix, &AutoFixFont::jobDone);
        fix.startFix(document, true, enhanced);
        EXPECT_TRUE(testsupport::waitForSignals(done));
        // After a time-out the spy is empty and value(0) gives an empty list, so the comparison
        // fails instead of reading out of range.
        return done.value(0);
    }
    // The stand-in for entry 89: lays out these strips and maps, then answers 2.
    void engineWrites(const QMap<QString, QByteArray>& files, int result = 2) {
        // Runs on the job's thread. The files and the result are captured by value, since the
        // function outlives this call; seenFlags is read by the test only after jobDone.
        AutoFixFont::setGlyphEngine([this, files, result](const QString&, int flags, const QString& f) {
            seenFlags = flags;
            for (auto it = files.cbegin(); it != files.cend(); ++it)
                writeFile(f + "/" + it.key(), it.value());
            g_strCloudAuth = "token-renewed"; // the GUI thread renews it meanwhile
            return result;
        });
    }

    QTemporaryDir dir;
    QString document;
    QString folder;
    FakeServices services;
    // Declared after dir and services, hence destroyed before them: its destructor joins the job
    // while the folder and the server still exist.
    AutoFixFont fix;
    int seenFlags = 0;
};
} // namespace

TEST_F(AutoFixTest, FlagsOfBothRepairsAndNothingAfterAnEngineRefusal) {
    // This strip would be sent and deleted if the recognition pass ran, so its survival shows that
    // a result other than 2 skips the pass.
    writeFile(folder + "/7_1_2.jpg", "left by someone");
    // The "document" is no PDF: the engine cannot open it.
    EXPECT_EQ(run(false), QVariantList({false, kDocoraGlyphsNoDocument}));
    EXPECT_EQ(run(true), QVariantList({false, kDocoraGlyphsNoDocument}));
    const QStringList calls = trace("89");
    ASSERT_EQ(calls.size(), 2);
    EXPECT_TRUE(calls[0].contains(" 11 ")) << calls[0].toStdString();
    EXPECT_TRUE(calls[1].contains(" 27 ")) << calls[1].toStdString();
    EXPECT_TRUE(services.requests().isEmpty());
    EXPECT_TRUE(QFile::exists(folder + "/7_1_2.jpg"));
}

TEST_F(AutoFixTest, StripsAreReadInOrderAndMapsWritten) {
    services.route("POST", "/vozod/ocr/smyocrjson", [](const FakeRequest& r) {
        // Each strip file contains its own font and strip number, so the request bodies tell which
        // strips were sent and in what order.
        const QByteArray strip = r.body;
        if (strip == "3_1") // out of order: the reading order puts them right
            return FakeReply::json(fragments({{"c", "30,0,10,10"}, {"a b", "0,0,10,10"},
                                              {" ", "20,0,5,10"}}));
        if (strip == "3_2")
            return FakeReply::json(fragments({{"xyz", "0,0,30,10"}}));
        if (strip == "10_1")
            return FakeReply::json(fragments({{"q", "0,0,10,10"}}));
        return FakeReply::json(fragments({{"?", "0,0,1,1"}}));
    });
    // 1_2_3_4.jpg matches the name pattern but has four parts, so it is read and deleted without
    // reaching a map. 3.jpg does not match and is not sent, yet it is the key of font 3 and goes
    // with its map. Font 3 has six codes for 4 + 2 characters.
    engineWrites({{"3_1_4.jpg", "3_1"}, {"3_2_2.jpg", "3_2"}, {"10_1_1.jpg", "10_1"},
                  {"1_2_3_4.jpg", "1_2_3_4"}, {"3.jpg", "whole font"},
                  {"3.map", "0123456789" "42\n0061\n0062\n0063\n0020\n00e9\n0079\n"},
                  {"10.map", "abcdefghij7\n41\n"}});
    EXPECT_EQ(run(), QVariantList({true, 2}));
    EXPECT_EQ(seenFlags, 11);

    QStringList order;
    for (const FakeRequest& r : services.requests())
        order << r.body;
    EXPECT_EQ(order, QStringList({"1_2_3_4", "3_1", "3_2", "10_1"}));
    const FakeRequest& first = services.requests().value(0);
    QList<QByteArray> names;
    // The client may add headers of its own, so only the four of the service are picked out; their
    // order is compared too.
    for (const auto& h : first.headers)
        if (QList<QByteArray>{"content-type", "accept", "accept-charset", "cloudauth"}.contains(h.first.toLower()))
            names << h.first.toLower();
    EXPECT_EQ(names, QList<QByteArray>({"content-type", "accept", "accept-charset", "cloudauth"}));
    EXPECT_EQ(first.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(first.header("CloudAuth"), "token-at-start");

    // Map 3: "a", "b", "c", " " (white space removed, padded to 4), then "x", "y" (cut to 2).
    EXPECT_EQ(readFile(folder + "/3.tounicode"),
              "tounicode 42\n61 0061\n62 0062\n63 0063\n20 0020\ne9 0078\n79 0079\n");
    EXPECT_EQ(readFile(folder + "/10.tounicode"), "tounicode 7\n41 0071\n");
    // Applied in the string order of their keys: map 10 before map 3.
    const QStringList writes = trace("362");
    ASSERT_EQ(writes.size(), 2);
    EXPECT_TRUE(writes[0].contains("10.tounicode"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"10.tounicode", "3.tounicode"}));
}

TEST_F(AutoFixTest, UnrecognisedStripsLeaveTheirMapUnwritten) {
    // Three ways to fail: an error status, no answer until the time-out, and a body that is not
    // JSON. Only font 9 gets a usable reply.
    services.route("POST", "/vozod/ocr/smyocrjson", [](const FakeRequest& r) {
        if (r.body == "5_1")
            return FakeReply::json("server trouble", 500);
        if (r.body == "6_1")
            return FakeReply::stall();
        if (r.body == "8_1")
            return FakeReply::text("not json");
        return FakeReply::json(fragments({{"ok", "0,0,10,10"}}));
    });
    fix.setRequestTimeout(1500);
    engineWrites({{"5_1_2.jpg", "5_1"}, {"5.map", "0123456789" "5\n1\n2\n"},
                  {"6_1_2.jpg", "6_1"}, {"6.map", "0123456789" "6\n1\n2\n"},
                  {"8_1_2.jpg", "8_1"}, {"8.map", "0123456789" "8\n1\n2\n"},
                  {"9_1_2.jpg", "9_1"}, {"9.map", "0123456789" "9\n1\n2\n"}});
    // One written map is enough for success; the maps and strips of fonts 5, 6 and 8 are deleted
    // although nothing was written for them.
    EXPECT_EQ(run(), QVariantList({true, 2}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"9.tounicode"}));

    // Nothing recognised at all: the job reports the failure.
    engineWrites({{"5_1_2.jpg", "5_1"}, {"5.map", "0123456789" "5\n1\n2\n"}});
    EXPECT_EQ(run(), QVariantList({false, 2}));
}

namespace {
// The page texts of the document opened with its repair folder, as a document window opens it.
QStringList repairedTexts(const QString& path) {
    const std::u16string p = path.toStdU16String();
    DocoraOpenBlock block{};
    block.size = sizeof block;
    block.flags = 0x40101;
    void* doc = docora_274(p.c_str(), &block);
    if (!doc)
        return {};
    const std::u16string folder = getToUnicodeDir(path).toStdU16String();
    docora_361(doc, "toUnicodeDir", folder.c_str());
    QStringList texts;
    for (int page = 1; page <= docora_9(doc); ++page) {
        std::u16string buf(256, u'\0');
        const int n = docora_17(doc, page, &buf[0], int(buf.size()));
        // A negative count becomes an empty text; cast to size_t unchanged, it would ask for the
        // whole 256-character buffer.
        texts << QString::fromStdU16String(buf.substr(0, size_t(std::max(n, 0))));
    }
    docora_7(doc);
    return texts;
}
} // namespace

// The whole repair with the real engine: a document in a garbled font is drawn into strips, the
// stand-in reads each strip as the characters the test drew (their first-appearance order makes
// them known), and the document then reads right; without the maps it is garbled again.
TEST_F(AutoFixTest, GarbledDocumentReadsRightAfterARepair) {
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    pdf.garbledText(72, 100, 12, "The quick brown fox");
    pdf.addPage(595, 842);
    pdf.garbledText(72, 100, 12, "jumps over the lazy dog");
    pdf.save(document.toStdString());
    // SetUp made the folder for the placeholder's content. It is removed now because TearDown only
    // knows the folder that the next line sets.
    QDir(folder).removeRecursively();
    folder = getToUnicodeDir(document); // named for the document's content
    const QStringList garbled = repairedTexts(document);
    ASSERT_EQ(garbled.size(), 2);
    ASSERT_NE(garbled[1], "jumps over the lazy dog");

    // Each character stands once, at its first appearance: the first page gives 15,
    // "Thequickbrownfx", and the second adds 12, for T and t are separate glyphs and spaces give
    // none.
    const QString drawn = QStringLiteral("Thequickbrownfxjmpsvtlazydg"); // 20 + 7 glyphs
    int strips = 0;
    // Relies on the strips arriving in order: the first request is answered with
    // "Thequickbrownfxjmpsv", the second with "tlazydg", split into "tlazy" and "dg".
    services.route("POST", "/vozod/ocr/smyocrjson", [&](const FakeRequest& r) {
        EXPECT_TRUE(r.body.startsWith("\xff\xd8")) << "a JPEG strip";
        const QString text = strips++ == 0 ? drawn.left(20) : drawn.mid(20);
        // Two fragments, the right one first: the reading order puts them together.
        return FakeReply::json(fragments({{text.mid(5), "60,2,200,30"}, {text.left(5), "2,0,50,30"}}));
    });
    EXPECT_EQ(run(), QVariantList({true, 2}));
    EXPECT_EQ(strips, 2);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"1.tounicode"}));
    EXPECT_EQ(repairedTexts(document), QStringList({"The quick brown fox", "jumps over the lazy dog"}));

    QFile::remove(folder + "/1.tounicode");
    // Equal to the text read before the repair, which shows that the repair lives in the map file
    // and not in the document.
    EXPECT_EQ(repairedTexts(document), garbled);
}

TEST(FragmentOrder, ReadingOrder) {
    const struct {
        const char* a;
        const char* b;
        bool before;
    } cases[] = {
        {"5,0,10,10", "0,10,10,10", false}, // ends exactly where the other begins
        {"0,10,10,10", "5,0,10,10", false},
        {"0,0,10,10", "20,5,10,10", true},  // overlapping: left first
        {"20,5,10,10", "0,0,10,10", false},
        {"50,0,10,10", "0,20,10,10", true}, // above comes first
        {"0,20,10,10", "50,0,10,10", false},
        {"0,0,10", "0,20,10,10", false},    // not four numbers
    };
    for (const auto& c : cases)
        EXPECT_EQ(fragmentBefore({"a", c.a}, {"b", c.b}), c.before) << c.a << " / " << c.b;
    // Worked through: "2" stays behind "c", "a" moves before both, and "b" passes "2" and "c" but
    // stops at "a", since 15 is not left of 0.
    QVector<OcrFragment> line = {{"c", "30,0,10,10"}, {"2", "0,20,10,10"}, {"a", "0,0,10,10"},
                                 {"b", "15,2,10,10"}};
    sortFragments(line);
    QString text;
    for (const OcrFragment& f : line)
        text += f.content;
    EXPECT_EQ(text, "abc2");
}

TEST(MaskWidget, CoversTheParentWithTheAnimationCentredUntilTheJobEnds) {
    QWidget main;
    main.setGeometry(40, 30, 800, 600);
    main.show();
    AutoFixCounter counter(&main);
    MaskWidget* mask = counter.mask();
    EXPECT_EQ(mask->textLabel()->text(), "<b>修复中,请稍候...</b>");
    EXPECT_EQ(mask->animationLabel()->size(), QSize(130, 132));
    ScopedDialogAnswers answers;
    bool covered = false;
    // The queued answer is called in place of the modal loop, so showMask returns without
    // hideMask. The geometry is compared inside it, which shows that the mask was placed before it
    // was run.
    answers.push([&](const ModalRequest& r) {
        covered = r.dialog == mask && mask->geometry() == main.frameGeometry();
        return QVariant(0);
    });
    counter.showMask();
    EXPECT_TRUE(covered);
    const QPoint centre = main.rect().center();
    const QPoint offset = mask->animationLabel()->geometry().center() - centre;
    // Halving whole pixels costs up to one per axis: in a parent of 800 x 600 the centre is (399,
    // 299), the animation starts at (334, 233), and QRect gives its centre as (398, 298), a
    // distance of 2.
    EXPECT_LE(offset.manhattanLength(), 2);
    const QRect text = mask->textLabel()->geometry();
    EXPECT_LE(std::abs(text.center().x() - centre.x()), 1);
    const int below = qRound((132 + text.height()) / 2.0);
    EXPECT_LE(std::abs(text.center().y() - (centre.y() + below)), 1);

    // Escape and closing leave it up; only the job's end takes it away.
    mask->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mask, testsupport::kEventDeadlineMs));
    // Both ways of dismissing a dialog end in reject(), which the mask overrides to do nothing;
    // hideMask uses done() and so still works.
    QTest::keyClick(mask, Qt::Key_Escape);
    mask->close();
    EXPECT_TRUE(mask->isVisible());
    counter.hideMask();
    EXPECT_FALSE(mask->isVisible());
}

// The mask dims the window it covers in either theme, and its text stands out light on it.
class MaskThemeTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ThemeHelper::resetForTest();
        QSettings().setValue("APPEARANCE/OVERALL_APPEARANCE", GetParam());
        ThemeHelper::setStyleSheet(nullptr);
    }
    void TearDown() override {
        qApp->setStyleSheet(QString());
        ThemeHelper::resetForTest();
        QSettings().remove("APPEARANCE/OVERALL_APPEARANCE");
    }
};

TEST_P(MaskThemeTest, DimsTheWindowWithLightText) {
    QWidget main;
    main.setGeometry(40, 30, 800, 600);
    main.show();
    AutoFixCounter counter(&main);
    MaskWidget* mask = counter.mask();
    // Placed and shown directly, without the modal showMask, so the test can take a picture while
    // the mask is up.
    mask->coverParent();
    mask->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mask, testsupport::kEventDeadlineMs));
    const QImage shot = mask->grab().toImage();
    // A point near the corner lies clear of the centred animation and text, so it shows the mask's
    // background alone.
    EXPECT_LT(QColor(shot.pixel(5, 5)).lightness(), 100) << "theme " << GetParam();
    const QRect text = mask->textLabel()->geometry();
    int lightest = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x)
            lightest = std::max(lightest, QColor(shot.pixel(x, y)).lightness());
    EXPECT_GT(lightest, 200) << "theme " << GetParam();
    counter.hideMask();
}

INSTANTIATE_TEST_SUITE_P(Themes, MaskThemeTest, ::testing::Values(1, 2));
