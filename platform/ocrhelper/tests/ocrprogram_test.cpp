// The built OCR helper program, run with real Tesseract on small pictures drawn here.
#include "eventwait.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What one run left behind. finished is false when the program did not end within the deadline.
// The exit code is not kept: the tests judge a run by its two streams and its files.
struct ProgramRun {
    QString out, err;
    bool finished = false;
};

ProgramRun runProgram(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With the limit already set, the program does not start itself again through execv.
    env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(OCRHELPER_PROGRAM), args);
    ProgramRun r;
    r.finished = p.waitForFinished(testsupport::kEventDeadlineMs);
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A line of text to draw; its box later serves to check the position the program reports.
struct DrawnLine {
    QString text;
    QRect box; // where the text was drawn
};

// A white picture with the lines drawn in WenQuanYi Zen Hei; pixelSize scales with the dpi.
QImage drawLines(const QSize& size, const QVector<DrawnLine>& lines, int pixelSize) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    // Set in pixels, not points, so the glyph size does not depend on the resolution the image
    // states.
    font.setPixelSize(pixelSize);
    p.setFont(font);
    p.setPen(Qt::black);
    for (const DrawnLine& l : lines)
        p.drawText(l.box, Qt::AlignLeft | Qt::AlignVCenter, l.text);
    return img;
}

// An entry without exactly four numbers gives a null rectangle. That contains nothing, so a
// malformed position fails the coverage check instead of slipping through.
QRect boxOf(const QJsonValue& v) {
    const QJsonArray a = v.toObject().value(QStringLiteral("position")).toArray();
    return a.size() == 4 ? QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()) : QRect();
}

// Every test gets a temporary folder of its own, removed with the fixture, so pictures and result
// files of one test never meet those of another.
class OcrProgram : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

// Print resolution (12 pt at 300 dpi is 50 px) and screen resolution (12 pt at 96 dpi is 16 px):
// the words come out on standard output, and every drawn line has a result box covering it.
TEST_F(OcrProgram, RecognisesChineseAndEnglishAtPrintAndScreenResolution) {
    // The same two texts at both sizes, the picture shrinking by about the same factor of three as
    // the glyphs: 50 pixels on 1400 x 330, 16 pixels on 460 x 110.
    const struct {
        const char* name;
        QSize size;
        int pixelSize;
        QVector<DrawnLine> lines;
    } cases[] = {
        {"print.png", {1400, 330}, 50,
         {{QStringLiteral("文字识别测试"), {40, 40, 1300, 100}},
          {QStringLiteral("Hello Tesseract 2024"), {40, 190, 1300, 100}}}},
        {"screen.png", {460, 110}, 16,
         {{QStringLiteral("文字识别测试"), {12, 14, 430, 34}},
          {QStringLiteral("Hello Tesseract 2024"), {12, 62, 430, 34}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString image = path(c.name);
        ASSERT_TRUE(drawLines(c.size, c.lines, c.pixelSize).save(image));
        const ProgramRun r = runProgram({image, QStringLiteral("1")});
        ASSERT_TRUE(r.finished);
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("文字识别"))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("Hello"))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("Tesseract"))) << r.out.toStdString();

        QFile file(image + "-result.txt");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
        // The height is that of the input picture, whether or not the program enlarged it before
        // recognition.
        EXPECT_EQ(json.value(QStringLiteral("image_hight")).toInt(), c.size.height());
        const QJsonArray ocr = json.value(QStringLiteral("ocr")).toArray();
        // One entry per drawn line: a line split in two, or both merged into one, stops the test
        // here.
        ASSERT_EQ(ocr.size(), c.lines.size());
        // For the first print line the band is 50 x 16 pixels at (52, 81): 40 + 50 / 4 across, and
        // the centre row 89 less 50 / 6 down.
        for (const DrawnLine& drawn : c.lines) {
            // The inked part of the drawn line: its text row's centre band.
            const QRect ink(drawn.box.left() + c.pixelSize / 4,
                            drawn.box.center().y() - c.pixelSize / 6, c.pixelSize,
                            c.pixelSize / 3);
            bool covered = false;
            for (const QJsonValue& v : ocr) {
                const QRect box = boxOf(v);
                // A box around the whole picture would contain any band, so the height is limited
                // too: under 200 pixels for print, where the picture has 330, and under 68 for the
                // screen case, where it has 110.
                if (box.contains(ink) && box.height() < drawn.box.height() * 2)
                    covered = true;
            }
            EXPECT_TRUE(covered) << drawn.text.toStdString() << " " << QJsonDocument(ocr).toJson(QJsonDocument::Compact).toStdString();
        }
    }
}

// A picture without text is a success, not a failure. With the result file asked for, the program
// replaces the empty text by a line feed, and the JSON still carries the height beside an empty
// array; without the file, standard output stays empty.
TEST_F(OcrProgram, BlankPictureGivesALineFeedOnlyWithTheResultFile) {
    const QString image = path("blank.png");
    ASSERT_TRUE(drawLines({300, 200}, {}, 16).save(image));

    ProgramRun r = runProgram({image, QStringLiteral("1")});
    EXPECT_EQ(r.out, QStringLiteral("\n"));
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    QFile file(image + "-result.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(json.value(QStringLiteral("image_hight")).toInt(), 200);
    EXPECT_TRUE(json.value(QStringLiteral("ocr")).toArray().isEmpty());

    r = runProgram({image});
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.isEmpty());
}

// The result holds the document's text: it is the owner's alone, also when a file was left in its
// place before, and a link planted there is not written through. A FIFO there (the user's own or
// not) is refused without waiting for a reader, and another user's file is neither emptied nor
// written into (as root, where the kernel would not stop the write).
TEST_F(OcrProgram, ResultFileIsOwnerOnlyAndNeverFollowsALink) {
    // A blank picture makes the expected output exact: one line feed when the file was written,
    // nothing when it was refused, as the program prints only after writing the file.
    const QString image = path("blank.png");
    ASSERT_TRUE(drawLines({300, 200}, {}, 16).save(image));
    const QString result = image + "-result.txt";
    // Held in a variable because the C calls below take a pointer into it.
    const QByteArray resultName = QFile::encodeName(result);
    const QString victim = path("victim.txt");
    // What stands at the result's path before the program runs.
    enum class Before { Nothing, WideFile, Link, Fifo, OthersFile };
    const struct {
        const char* name;
        Before before;
    } cases[] = {{"new", Before::Nothing},
                 {"left readable by all", Before::WideFile},
                 {"a link", Before::Link},
                 {"another user's file writable by all", Before::OthersFile},
                 {"a FIFO", Before::Fifo}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Giving a file to another user with chown takes root. Without it this one case is left
        // out and the others still run.
        if (c.before == Before::OthersFile && ::geteuid() != 0) {
            std::cout << "skipped (needs root to plant another user's file): " << c.name << "\n";
            continue;
        }
        // All cases share one folder, so each clears what the one before it left. Where that was a
        // link, the link itself goes, not the file it points at.
        QFile::remove(result);
        QFile(victim).remove();
        {
            // The inner scope closes the file, so its content is on disk before the program
            // starts.
            QFile v(victim);
            ASSERT_TRUE(v.open(QIODevice::WriteOnly));
            v.write("precious");
        }
        if (c.before == Before::WideFile || c.before == Before::OthersFile) {
            QFile f(result);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old");
            f.close();
            // Set by chmod because the umask would cut the mode given at creation, and the case
            // needs a file that really is open to all.
            ASSERT_EQ(::chmod(resultName.constData(), 0666), 0);
            if (c.before == Before::OthersFile)
                ASSERT_EQ(::chown(resultName.constData(), 65534, 65534), 0);
        } else if (c.before == Before::Link) {
            ASSERT_TRUE(QFile::link(victim, result));
        } else if (c.before == Before::Fifo) {
            ASSERT_EQ(::mkfifo(resultName.constData(), 0600), 0);
        }
        const ProgramRun r = runProgram({image, QStringLiteral("1")});
        // Opening a FIFO for writing normally waits for a reader, and none comes here: without
        // O_NONBLOCK in the program, the run would last until the deadline and fail at this line.
        ASSERT_TRUE(r.finished);
        QFile v(victim);
        ASSERT_TRUE(v.open(QIODevice::ReadOnly));
        EXPECT_EQ(v.readAll(), "precious");
        struct stat info {};
        // lstat looks at the link itself; stat would follow it and describe the victim.
        ASSERT_EQ(::lstat(resultName.constData(), &info), 0);
        switch (c.before) {
        case Before::Link:
            EXPECT_TRUE(S_ISLNK(info.st_mode));
            EXPECT_FALSE(r.err.isEmpty());
            break;
        case Before::Fifo:
            EXPECT_TRUE(S_ISFIFO(info.st_mode));
            EXPECT_TRUE(r.err.contains(result)) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty());
            break;
        // Owner, mode and content must all be as planted: the program compares the owner before it
        // empties the file or changes its mode, so a refusal leaves no trace.
        case Before::OthersFile: {
            EXPECT_EQ(info.st_uid, 65534u);
            EXPECT_EQ(info.st_mode & 0777, 0666u);
            QFile left(result);
            ASSERT_TRUE(left.open(QIODevice::ReadOnly));
            EXPECT_EQ(left.readAll(), "old");
            EXPECT_TRUE(r.err.contains(result)) << r.err.toStdString();
            break;
        }
        // Nothing and WideFile end alike: a new file gets 0600 when it is created, the one left
        // there before is narrowed by fchmod.
        default:
            EXPECT_TRUE(S_ISREG(info.st_mode));
            EXPECT_EQ(info.st_mode & 0777, 0600u);
            EXPECT_EQ(r.out, QStringLiteral("\n"));
        }
    }
}

// Two ways for reading to fail: a file that holds no picture and a path with nothing at it. Both
// end before the result file is opened, and the message names the path.
TEST_F(OcrProgram, UnreadablePictureFailsOnStandardErrorWithoutResultFile) {
    const QString image = path("broken.png");
    QFile f(image);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    for (const QString& target : {image, path("missing.png")}) {
        const ProgramRun r = runProgram({target, QStringLiteral("1")});
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(target)) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(target + "-result.txt"));
    }
}

// Runs without "1", so only standard output is looked at. The same drawing goes through each
// format, and the two words are searched for separately, so the blank between them does not
// matter.
TEST_F(OcrProgram, ReadsBmpJpegAndPng) {
    const QImage img = drawLines({520, 80}, {{QStringLiteral("Format 识别"), {10, 10, 500, 60}}}, 40);
    for (const char* name : {"page.bmp", "page.jpg", "page.png"}) {
        const QString image = path(name);
        ASSERT_TRUE(img.save(image));
        const ProgramRun r = runProgram({image});
        EXPECT_TRUE(r.err.isEmpty()) << name << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("Format"))) << name << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("识别"))) << name << r.out.toStdString();
    }
}
