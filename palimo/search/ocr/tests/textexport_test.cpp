/*
 * Checks the export of a document's text to a plain file, in which pages with text give that text
 * and picture pages go through an OCR helper program. Each test builds a small PDF, opens it
 * through the engine and runs either the worker alone or the whole dialog around it. Progress,
 * pages that could not be recognised and the end of the run arrive as signals, which spies collect
 * before the written file is compared. A page the helper fails on is reported by number and does
 * not make the export fail. The open document has to outlive the worker, so it is let go only in
 * TearDown().
 */
#include "search/ocr/filesaveasdlg.h"
#include "search/ocr/pagetextexport.h"
#include "search/ocr/savefileasworker.h"

#include "docora.h"
#include "eventwait.h"
#include "fakeocr.h"
#include "foundation/files/engineopen.h"
#include "foundation/files/safepaths.h"
#include "ocrtestsupport.h"
#include "pdffixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

class TextExport : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so each pointer is checked: both are still null if open()
    // never got that far. The document goes before its context.
    void TearDown() override {
        if (doc)
            docora_7(doc);
        if (context)
            docora_8(context);
    }

    // Builds a document with build() and opens it through the engine.
    void open(const std::function<void(testsupport::PdfFixture&)>& build) {
        testsupport::PdfFixture f;
        build(f);
        const QString path = dir.filePath(QStringLiteral("doc.pdf"));
        f.save(path.toStdString());
        const EngineOpen opened = openEngineDocument(path);
        // Both pointers are stored before the check, so TearDown() sees whatever was opened even
        // when the assertion fails. That assertion leaves open() only, not the calling test.
        doc = opened.document;
        context = opened.context;
        ASSERT_TRUE(doc);
    }
    static void textPage(testsupport::PdfFixture& f, const std::string& text) {
        f.addPage(595, 842);
        f.text(72, 100, 12, text);
    }
    // The picture covers the whole page and no text is added, so the words for this page can come
    // only from the OCR helper.
    static void picturePage(testsupport::PdfFixture& f) {
        f.addPage(595, 842);
        f.image(0, 0, 595, 842, 64, 48);
    }
    QString target() const { return dir.filePath(QStringLiteral("out.txt")); }
    QString readTarget() const {
        QFile file(target());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Runs the worker as the dialog does: its thread hosts the event loop, process() runs here.
    // The pages reported as not recognised go to *unrecognised when given.
    QList<int> runWorker(bool* succeeded, const OcrLimits& limits = OcrLimits(),
                         QList<int>* unrecognised = nullptr) {
        QThread thread;
        auto* worker = new SaveFileAsWorker(doc, target(), nullptr, limits);
        worker->moveToThread(&thread);
        // A finishing QThread still carries out pending deletions, so the worker is gone once
        // wait() returns. The spies keep their own copies of the arguments and can be read
        // afterwards.
        QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        // The spies are connected before process() runs, so the first signals are not missed.
        QSignalSpy progress(worker, &SaveFileAsWorker::progress);
        QSignalSpy finished(worker, &SaveFileAsWorker::finished);
        QSignalSpy notRecognised(worker, &SaveFileAsWorker::pageNotRecognised);
        thread.start();
        worker->process();
        // If no finished signal comes, done is false and the run counts as failed, without reading
        // an argument that is not there.
        const bool done = testsupport::waitForSignals(finished);
        thread.quit();
        thread.wait();
        *succeeded = done && finished.value(0).value(0).toBool();
        if (unrecognised) {
            // Cleared first, so a list passed in twice holds the pages of the last run only.
            unrecognised->clear();
            for (const QList<QVariant>& p : notRecognised)
                *unrecognised << p.value(0).toInt();
        }
        QList<int> values;
        for (const QList<QVariant>& p : progress)
            values << p.value(0).toInt();
        return values;
    }
    // Lists the page pictures written for the helper that are still in the private folder; after a
    // run there should be none.
    static QStringList leftoverPictures() {
        return QDir(getPrivateTempDir()).entryList({QStringLiteral("tempFile_*")}, QDir::Files);
    }

    QTemporaryDir dir;
    void* doc = nullptr;
    void* context = nullptr;
};

} // namespace

TEST_F(TextExport, FourTextPagesGiveQuarterProgressAndTheTextsInOrder) {
    open([](testsupport::PdfFixture& f) {
        for (const char* t : {"First page", "Second page", "Third page", "Fourth page"})
            textPage(f, t);
    });
    bool ok = false;
    // One value follows each page, as a whole percentage of the pages done: 1 of 4 is 25. With
    // three pages the fraction is dropped, giving 33, 66 and 100.
    EXPECT_EQ(runWorker(&ok), (QList<int>{25, 50, 75, 100}));
    EXPECT_TRUE(ok);
    const QString text = readTarget();
    // Each search starts just behind the previous find, so a text that is missing (-1) or stands
    // only before the earlier one fails the check.
    int at = 0;
    for (const char* t : {"First page", "Second page", "Third page", "Fourth page"}) {
        const int found = text.indexOf(QLatin1String(t), at);
        EXPECT_GE(found, at) << t << " in " << text.toStdString();
        at = found + 1;
    }
}

TEST_F(TextExport, LongPageIsCutAndBlankPageDoesNotStopTheExport) {
    open([](testsupport::PdfFixture& f) {
        f.addPage(595, 842);
        // 200 rows of 300 letters make 60000 characters, more than one page may give, so the page
        // text comes out at exactly kExportPageUnits. The last row lies at 10 + 199 * 4 = 806,
        // still on the 842 high page.
        const std::string row(300, 'x');
        for (int i = 0; i < 200; ++i)
            f.text(10, 10 + i * 4, 1.5, row);
        f.addPage(595, 842); // blank: no text, no picture
        textPage(f, "After the blank");
    });
    EXPECT_EQ(exportPageText(doc, 1).size(), kExportPageUnits);
    EXPECT_TRUE(exportPageText(doc, 2).isEmpty());
    bool ok = false;
    EXPECT_EQ(runWorker(&ok), (QList<int>{33, 66, 100}));
    EXPECT_TRUE(ok);
    const QString text = readTarget();
    // mid() gives an empty string when the text is too short, so this holds just when the file has
    // at least kExportPageUnits units. The next check then finds the last page's text at the end.
    EXPECT_EQ(text.size(), kExportPageUnits + readTarget().mid(kExportPageUnits).size());
    EXPECT_TRUE(text.endsWith(QStringLiteral("After the blank"))) << text.right(40).toStdString();
}

TEST_F(TextExport, PicturePageGetsTheOcrText) {
    ScopedFakeOcr fake;
    open([](testsupport::PdfFixture& f) {
        textPage(f, "Text page");
        picturePage(f);
    });
    fake.setStdout(QStringLiteral("识别出的文字"));
    bool ok = false;
    QList<int> unrecognised;
    runWorker(&ok, OcrLimits(), &unrecognised);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(unrecognised.isEmpty());
    EXPECT_TRUE(readTarget().endsWith(QStringLiteral("识别出的文字"))) << readTarget().toStdString();
    // The page's picture went to the program as a unique BMP in the private folder, now gone.
    ASSERT_EQ(fake.calls().size(), 1);
    // Dropping the first word of the recorded call leaves the rest, here the picture's path.
    const QString image = fake.calls().value(0).section(QLatin1Char(' '), 1);
    EXPECT_TRUE(image.startsWith(getPrivateTempDir() + QStringLiteral("/tempFile_")));
    EXPECT_TRUE(image.endsWith(QStringLiteral(".bmp")));
    EXPECT_TRUE(leftoverPictures().isEmpty());
}

// A helper that is slow only because it waits (a busy machine) still gives the page its text. A
// helper that fails gives no text and no failure word in the file: the page is reported, the
// other pages are written and the export goes on.
TEST_F(TextExport, SlowHelperGivesItsTextAndAFailedOneIsReportedNotWritten) {
    open([](testsupport::PdfFixture& f) {
        textPage(f, "Text page");
        picturePage(f);
        textPage(f, "Last page");
    });
    // Pages follow each other without any separator, so the whole file can be compared with one
    // string.
    const QString read = QStringLiteral("Text page识别出的文字Last page");
    const QString without = QStringLiteral("Text pageLast page");
    // A helper that runs well but prints nothing counts as recognised: its page adds no text and
    // is not reported. The failing cases leave the same text behind, and only the reported page 2
    // tells them apart.
    const struct {
        const char* what;
        std::function<void(const ScopedFakeOcr&)> setUp;
        bool recognised;
        QString text;
    } cases[] = {
        {"sleeps three times its limit", [](const ScopedFakeOcr& f) { f.setSleepMs(3000); }, true,
         read},
        {"reads nothing", [](const ScopedFakeOcr& f) { f.setStdout(QString()); }, true, without},
        {"works past its limit", [](const ScopedFakeOcr& f) { f.setBurnMs(60000); }, false,
         without},
        {"crashes", [](const ScopedFakeOcr& f) { f.crashOnRun(1); }, false, without},
        {"exits 2 without a word", [](const ScopedFakeOcr& f) { f.setExitCode(2); }, false,
         without},
        {"prints only an error",
         [](const ScopedFakeOcr& f) {
             // The loop has already given the helper a text to print, so it is emptied here to
             // leave the error output alone.
             f.setStdout(QString());
             f.setStderr(QStringLiteral("无法读取图片"));
         },
         false, without},
        {"is missing", [](const ScopedFakeOcr& f) { f.removeProgram(); }, false, without},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fake for every case, so a crash or a removed program does not carry over into the
        // next one. The usual text is set first, which lets setUp() replace it.
        ScopedFakeOcr fake;
        fake.setStdout(QStringLiteral("识别出的文字"));
        c.setUp(fake);
        bool ok = false;
        QList<int> unrecognised;
        // The cases are measured against the limit of 1000 ms: sleeping 3000 ms is three times
        // that and still gives the text, while working for 60000 ms does not. Waiting is therefore
        // not counted the way work is.
        EXPECT_EQ(runWorker(&ok, OcrLimits{1000, 200}, &unrecognised), (QList<int>{33, 66, 100}));
        EXPECT_TRUE(ok);
        EXPECT_EQ(unrecognised, c.recognised ? QList<int>() : QList<int>{2});
        EXPECT_EQ(readTarget(), c.text);
        EXPECT_TRUE(leftoverPictures().isEmpty());
    }
}

TEST_F(TextExport, DialogAcceptsOnSuccessAndRejectsAnUnwritableTarget) {
    open([](testsupport::PdfFixture& f) { textPage(f, "Only page"); });
    // The second round aims at a folder that was never made, so the target file cannot be created.
    // Both rounds export the same open document.
    for (const bool writable : {true, false}) {
        const QString path = writable ? target() : dir.filePath(QStringLiteral("missing/out.txt"));
        FileSaveAsDlg dlg;
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("文件另存"));
        QSignalSpy finished(&dlg, &QDialog::finished);
        dlg.startSave(doc, path);
        dlg.show();
        ASSERT_TRUE(testsupport::waitForSignals(finished));
        EXPECT_EQ(finished.value(0).value(0).toInt(),
                  writable ? QDialog::Accepted : QDialog::Rejected);
        if (writable) {
            EXPECT_EQ(dlg.findChild<QProgressBar*>(QStringLiteral("progressBar"))->value(), 100);
            EXPECT_TRUE(readTarget().contains(QStringLiteral("Only page")));
        }
    }
}

TEST_F(TextExport, DialogAcceptsAnExportWithAnUnrecognisedPageAndNamesIt) {
    ScopedFakeOcr fake;
    // The first page has its own text, so the first and only helper run is the one for page 2, the
    // number the dialog then gives.
    fake.crashOnRun(1);
    open([](testsupport::PdfFixture& f) {
        textPage(f, "Text page");
        picturePage(f);
    });
    FileSaveAsDlg dlg;
    QSignalSpy finished(&dlg, &QDialog::finished);
    dlg.startSave(doc, target());
    dlg.show();
    ASSERT_TRUE(testsupport::waitForSignals(finished));
    EXPECT_EQ(finished.value(0).value(0).toInt(), QDialog::Accepted);
    EXPECT_EQ(dlg.unrecognisedPages(), QList<int>{2});
    EXPECT_EQ(readTarget(), QStringLiteral("Text page"));
}

TEST_F(TextExport, CancelBeforeTheStartWritesAndDeletesNothing) {
    open([](testsupport::PdfFixture& f) { textPage(f, "Never written"); });
    // Old content in the target shows up a run that emptied or deleted the file, which an absent
    // file could not.
    QFile old(target());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old content");
    old.close();
    FileSaveAsDlg dlg;
    QSignalSpy finished(&dlg, &QDialog::finished);
    dlg.startSave(doc, target());
    dlg.show();
    // No event loop has run since startSave(), so its delayed start is still pending when the
    // click comes. The click finishes the dialog at once, without any waiting.
    dlg.findChild<QPushButton*>(QStringLiteral("pbt_cancle"))->click();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.value(0).value(0).toInt(), QDialog::Rejected);
    // Waits twice the start delay, so a start that the cancel had left pending would fire here and
    // change the file.
    QTest::qWait(2 * FileSaveAsDlg::kStartDelayMs);
    EXPECT_EQ(readTarget(), QStringLiteral("old content"));
}

// End to end: a scanned page whose picture carries real text is read by Tesseract.
TEST_F(TextExport, ScannedPageIsRecognisedByTheRealOcrProgram) {
    ScopedRealOcr realOcr;
    // The scan is 1240 by 400 pixels and goes on a page 595 points wide. 595 * 400 / 1240 is about
    // 192, the page height used below, so the letters are not distorted; they come out at about
    // 150 dots per inch.
    const QImage scan = drawScan(QSize(1240, 400), {QStringLiteral("扫描页面文字"),
                                                    QStringLiteral("Scanned English words")});
    const QString scanPath = dir.filePath(QStringLiteral("scan.png"));
    ASSERT_TRUE(scan.save(scanPath));
    open([&](testsupport::PdfFixture& f) {
        textPage(f, "Cover page");
        f.addPage(595, 192);
        f.imageFile(0, 0, 595, 192, scanPath.toStdString());
    });
    bool ok = false;
    QList<int> unrecognised;
    runWorker(&ok, OcrLimits(), &unrecognised);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(unrecognised.isEmpty());
    const QString text = readTarget();
    // Recognised text may carry extra white space or line breaks, so the words are looked for
    // instead of comparing the whole file.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Cover page"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("扫描页面文字"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Scanned English words"))) << text.toStdString();
}
