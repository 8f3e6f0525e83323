// Saving the document with its notes (the engine's PDF with notes, or a copy in the document's
// own format) and exporting the note file, on a real window over generated documents; the
// engine's record and stream checked in its recording file, the drawn annotations by mutool.
#include "translationwindow.h"
#include "dialoganswers.h"
#include "eventwait.h"

#include "annotations/model/notefactory.h"
#include "annotations/model/noteobject.h"
#include "annotations/notelist/notelistwidget.h"
#include "foundation/files/notepaths.h"

#include <docora.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include <cstring>
#include <optional>

namespace {

using translationtest::TranslationWindowTest;

QString tracePath() {
    static const QString path = [] {
        const QString p = QDir::temp().filePath(
            QStringLiteral("savenotes-trace-%1.txt").arg(QCoreApplication::applicationPid()));
        qputenv("DOCORA_TRACE", p.toLocal8Bit());
        return p;
    }();
    return path;
}

// Lines of entry recorded since offset.
QStringList traceLines(qint64 from, int entry) {
    QFile f(tracePath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    f.seek(from);
    QStringList out;
    for (const QString& l : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts))
        if (l.startsWith(QString::number(entry) + " "))
            out << l;
    return out;
}

// The bytes of the first record ({hex}) of a recorded line.
QByteArray recordOf(const QString& line) {
    const int open = line.indexOf('{'), close = line.indexOf('}');
    return QByteArray::fromHex(line.mid(open + 1, close - open - 1).toLatin1());
}

template <class T> T field(const QByteArray& record, int offset) {
    T value{};
    std::memcpy(&value, record.constData() + offset, sizeof value);
    return value;
}

// The note XML the engine reads back from the document at path; "<none>" when it cannot open it.
QByteArray storedNotes(const QString& path) {
    DocoraOpenBlock block{};
    block.size = sizeof block;
    block.flags = 1;
    void* doc = docora_274(reinterpret_cast<const docora_u16*>(path.utf16()), &block);
    if (!doc)
        return "<none>";
    QByteArray xml;
    const int length = docora_24(doc);
    if (length > 0) {
        xml.resize(length + 1);
        xml.resize(std::max(0, docora_25(doc, xml.data(), length + 1)));
    }
    docora_7(doc);
    return xml;
}

// "page type" of every annotation mutool finds in the PDF at path.
QString annotationsOf(const QString& path, const QString& folder) {
    const QString script = folder + "/annots.js";
    translationtest::writeFile(
        script, "var d = new Document(scriptArgs[0]);\n"
                "for (var i = 0; i < d.countPages(); ++i) {\n"
                "  var a = d.loadPage(i).getAnnotations();\n"
                "  for (var j = 0; j < a.length; ++j) print((i + 1) + ' ' + a[j].getType());\n"
                "}\n");
    QProcess mutool;
    mutool.start("mutool", {"run", script, path});
    if (!mutool.waitForFinished(testsupport::kEventDeadlineMs))
        return "<mutool did not finish>";
    return QString::fromUtf8(mutool.readAllStandardOutput());
}

class SaveNotesTest : public TranslationWindowTest {
protected:
    void SetUp() override {
        tracePath();
        TranslationWindowTest::SetUp();
        // Note files are named by the document's content: no test sees another's notes.
        QDir(QFileInfo(getNoteXmlPath(dir.filePath("any.pdf"), false, QString())).absolutePath())
            .removeRecursively();
    }

    // A window on path with one highlight on page 1 written to its note file.
    MdiChild* windowWithNote(const QString& path) {
        MdiChild* w = makeWindow(path);
        PageRender* view = w->getPageRender(0);
        EXPECT_TRUE(testsupport::waitFor([view] { return !view->noteFilePath().isEmpty(); }));
        NoteObject* mark = createNoteObject(1);
        mark->page = 1;
        mark->id = "mark-1";
        mark->rects = {QRect(6000, 10000, 8000, 1200)};
        view->addObject(mark, true, true);
        EXPECT_TRUE(QFileInfo::exists(w->activeNoteXmlPath()));
        return w;
    }

    // w's copy with its notes at target, as the commands ask for it: whether it was saved, once
    // the save has ended (a copy in the document's own format ends on a thread of its own).
    static bool saveNotes(MdiChild* w, const QString& target, bool merge) {
        std::optional<bool> saved;
        w->saveNoteXml(target, merge, w, [&saved](bool ok) { saved = ok; });
        EXPECT_TRUE(testsupport::waitFor([&saved] { return saved.has_value(); }));
        return saved.value_or(false);
    }

    QStringList strayFiles() const {
        return QDir(dir.path()).entryList({".*", "*.part*"}, QDir::Files | QDir::Hidden);
    }
};

TEST_F(SaveNotesTest, PdfTargetsGoThroughTheEngineWithTheNoteStream) {
    const QString source = makePdf("论文.v2.pdf");
    MdiChild* w = windowWithNote(source);
    QFile noteFile(w->activeNoteXmlPath());
    ASSERT_TRUE(noteFile.open(QIODevice::ReadOnly));
    const QByteArray noteBytes = noteFile.readAll();

    const struct {
        const char* target;
        bool merge;
        uint32_t flags;
        const char* annotations;
    } cases[] = {
        {"plain.pdf", false, 0x60040026u, ""},
        {"MERGED.PDF", true, 0x62040026u, "1 Highlight\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const QString target = dir.filePath(c.target);
        const qint64 from = QFile(tracePath()).size();
        ASSERT_TRUE(saveNotes(w, target, c.merge));

        const QStringList saves = traceLines(from, 278);
        ASSERT_EQ(saves.size(), 1);
        const QByteArray rec = recordOf(saves[0]);
        ASSERT_EQ(rec.size(), 144);
        EXPECT_EQ(field<uint32_t>(rec, 0), 144u);
        EXPECT_EQ(field<uint32_t>(rec, 12), c.flags);
        // The extension points into the source path at its last dot.
        EXPECT_EQ(field<uintptr_t>(rec, 24) - field<uintptr_t>(rec, 16),
                  uintptr_t(2 * source.lastIndexOf('.')));
        EXPECT_NE(field<uintptr_t>(rec, 136), 0u);
        for (const QString& text : {source, QString(".pdf"), target})
            EXPECT_TRUE(saves[0].contains('"' + text + '"')) << saves[0].toStdString();
        EXPECT_TRUE(saves[0].endsWith("-> 1"));
        const QStringList appended = traceLines(from, 315);
        ASSERT_EQ(appended.size(), c.merge ? 2 : 1);
        EXPECT_EQ(recordOf(appended[0]), noteBytes);
        EXPECT_EQ(traceLines(from, 274).size(), c.merge ? 1 : 0);
        EXPECT_EQ(traceLines(from, 136).size(), c.merge ? 1 : 0);
        EXPECT_EQ(traceLines(from, 316).size(), 1);

        EXPECT_TRUE(storedNotes(target).contains("id=\"mark-1\""));
        EXPECT_EQ(annotationsOf(target, dir.path()).toStdString(), c.annotations);
    }
}

TEST_F(SaveNotesTest, CopiesInTheDocumentsFormatReplaceOnlyWhenTheNotesAreIn) {
    const QString source = makePdf("paper.pdf");
    MdiChild* w = windowWithNote(source);

    // An existing target is replaced.
    const QString copy = dir.filePath("copy.zek");
    translationtest::writeFile(copy, "older file");
    ASSERT_TRUE(saveNotes(w, copy, false));
    EXPECT_TRUE(storedNotes(copy).contains("id=\"mark-1\""));

    // Onto the document itself: the document is kept and carries the notes.
    ASSERT_TRUE(saveNotes(w, source, false));
    EXPECT_TRUE(storedNotes(source).contains("id=\"mark-1\""));

    // The longest name a folder allows, new and then replaced.
    const QString longest = dir.filePath(QString(251, QLatin1Char('n')) + ".zek");
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(saveNotes(w, longest, false)) << round;
        EXPECT_TRUE(storedNotes(longest).contains("id=\"mark-1\""));
    }
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(",").toStdString();
}

TEST_F(SaveNotesTest, RefusalsLeaveNothingBehind) {
    // A picture document: the engine refuses to store notes into its own format.
    const QString png = dir.filePath("scan.png");
    testsupport::PdfFixture::savePng(png.toStdString(), 80, 60);
    MdiChild* picture = windowWithNote(png);
    const QString pngCopy = dir.filePath("scan-copy.png");
    EXPECT_FALSE(saveNotes(picture, pngCopy, false));
    EXPECT_FALSE(QFileInfo::exists(pngCopy));
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(",").toStdString();
    // As a PDF it can be saved.
    EXPECT_TRUE(saveNotes(picture, dir.filePath("scan.pdf"), false));

    // Without a note file nothing is saved nor exported; an empty target is refused.
    MdiChild* bare = makeWindow(makePdf("bare.pdf"));
    const struct {
        QString target;
    } targets[] = {{dir.filePath("bare-notes.pdf")}, {dir.filePath("bare-copy.pdf.zek")}};
    for (const auto& t : targets) {
        EXPECT_FALSE(saveNotes(bare, t.target, false));
        EXPECT_FALSE(QFileInfo::exists(t.target));
    }
    EXPECT_FALSE(bare->exportNoteXml(dir.filePath("bare.xml")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("bare.xml")));
    EXPECT_FALSE(saveNotes(picture, QString(), false));
}

TEST_F(SaveNotesTest, ExportCopiesTheNoteFile) {
    MdiChild* w = windowWithNote(makePdf("exported.pdf"));
    const QString notes = w->activeNoteXmlPath();
    const QString target = dir.filePath("out/notes.xml");
    QDir().mkpath(dir.filePath("out"));
    translationtest::writeFile(target, "older");
    ASSERT_TRUE(w->exportNoteXml(target));
    EXPECT_EQ(translationtest::readText(target), translationtest::readText(notes));
    // Onto itself: nothing to copy.
    const QString before = translationtest::readText(notes);
    EXPECT_TRUE(w->exportNoteXml(notes));
    EXPECT_EQ(translationtest::readText(notes), before);
}

// The note list's export menu reaches the window: the note file alone, or the notes merged
// into a copy of the document; the list then shows the outcome.
TEST_F(SaveNotesTest, TheNoteListsExportMenuSavesThroughTheWindow) {
    MdiChild* w = windowWithNote(makePdf("listed.pdf"));
    auto* button = w->notelistWidget()->findChild<QPushButton*>(QStringLiteral("pbt_nl_export"));
    ASSERT_TRUE(button && button->menu());
    ScopedDialogAnswers answers;
    QStringList boxes;
    const auto readBox = [&boxes](const ModalRequest& request) {
        for (QLabel* label : request.dialog->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                boxes << label->text();
        return QVariant(int(QDialog::Accepted));
    };
    answers.push(dir.filePath("listed-notes"));
    answers.push(readBox);
    button->menu()->actions()[0]->trigger();
    EXPECT_EQ(translationtest::readText(dir.filePath("listed-notes.xml")),
              translationtest::readText(w->activeNoteXmlPath()));
    answers.push(dir.filePath("listed-merged"));
    answers.push(readBox);
    button->menu()->actions()[1]->trigger();
    // Written off the window's thread; the outcome box shows once it is.
    EXPECT_TRUE(testsupport::waitFor([&boxes] { return boxes.size() == 2; }));
    EXPECT_TRUE(storedNotes(dir.filePath("listed-merged.pdf")).contains("id=\"mark-1\""));
    EXPECT_EQ(boxes, (QStringList{"导出成功", "导出成功"}));
}

} // namespace
