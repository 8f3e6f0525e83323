/*
 * Drives the dialog that takes a finished OCR result and saves it where the user chooses, by
 * clicking its real buttons and then looking at the disk. A typical test queues the path the file
 * chooser will return, clicks, and compares the dialog's result, the saved bytes and what is left
 * in the folder. The answer has to be queued before the click, because the whole save has run by
 * the time click() returns. The result file is used up by a save or a cancel, but survives a
 * failed save and a cancelled chooser.
 */
#include "search/ocr/savefullocrfiledialog.h"

#include "dialoganswers.h"
#include "foundation/widgets/notices/toast.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class SaveOcrResult : public ::testing::Test {
protected:
    void SetUp() override { write(result(), "result bytes"); }

    // The result lies in the same folder as the save targets, so a listing of that folder also
    // shows whether the result is gone.
    QString result() const { return dir.filePath(QStringLiteral("tmp-result.pdf")); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // ASSERT_TRUE returns from this helper only: a failed open fails the test, but the caller runs
    // on. WriteOnly truncates, so a second write replaces the old bytes, and the file is closed
    // when f goes out of scope.
    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing file and an empty one both read as empty bytes, which is why the tests compare
    // against text that is not empty.
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The whole label must match, which keeps 保存 apart from 保存并打开.
    static QPushButton* button(QDialog& d, const QString& text) {
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    // gtest builds the fixture anew for each test, so every test gets its own folder, deleted
    // together with the fixture.
    QTemporaryDir dir;
    ScopedDialogAnswers answers;
};

} // namespace

TEST_F(SaveOcrResult, SuggestionsAndLayout) {
    // Only the last suffix is swapped, so a.b.ofd becomes a.b.pdf. A name that already ends in pdf
    // keeps its spelling, capitals included, and an empty name falls back to a fixed one.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"paper.zek", "paper.pdf"},
                 {"paper.PDF", "paper.PDF"},
                 {"", "ocr_output.pdf"},
                 {"a.b.ofd", "a.b.pdf"}};
    for (const auto& c : cases)
        EXPECT_EQ(saveFullOcrFileDialog::suggestedName(QString::fromUtf8(c.in)),
                  QString::fromUtf8(c.out));

    saveFullOcrFileDialog d(result(), QStringLiteral("paper.zek"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("OCR 完成"));
    EXPECT_EQ(d.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(d.findChild<QLabel*>()->text(),
              QStringLiteral("对文件 “paper.zek” 的全文 OCR 已完成，请保存。"));
    EXPECT_EQ(button(d, QStringLiteral("保存"))->width(), 70);
    EXPECT_EQ(button(d, QStringLiteral("保存并打开"))->width(), 110);
    EXPECT_EQ(button(d, QStringLiteral("取消"))->width(), 70);

    // An empty path is what a cancelled chooser returns.
    answers.push(QString());
    button(d, QStringLiteral("保存"))->click();
    ASSERT_EQ(answers.requests().size(), 1);
    const ModalRequest r = answers.requests().value(0);
    EXPECT_EQ(r.kind, ModalRequest::SaveFile);
    EXPECT_EQ(r.title, QStringLiteral("选择保存路径"));
    EXPECT_EQ(r.folder, QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                            .filePath(QStringLiteral("paper.pdf")));
    EXPECT_EQ(r.filter, QStringLiteral("PDF 文件 (*.pdf);;所有文件 (*.*)"));
    EXPECT_EQ(d.result(), 0); // cancelled chooser: still open
    // Zero is also the value of QDialog::Rejected, so the surviving file is what tells a cancelled
    // chooser from the cancel button, which deletes it.
    EXPECT_TRUE(QFile::exists(result()));
}

TEST_F(SaveOcrResult, SaveOverwritesAndSaveAndOpenEmitsThePath) {
    write(path(QStringLiteral("a.pdf")), "old");
    saveFullOcrFileDialog d(result(), QStringLiteral("a.pdf"));
    // A spy records only what is emitted after it is made, so it has to exist before the click.
    QSignalSpy open(&d, &saveFullOcrFileDialog::openFileRequested);
    answers.push(path(QStringLiteral("a.pdf")));
    button(d, QStringLiteral("保存并打开"))->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_EQ(open.count(), 1);
    EXPECT_EQ(open.value(0).value(0).toString(), path(QStringLiteral("a.pdf")));
    EXPECT_EQ(read(path(QStringLiteral("a.pdf"))), QByteArray("result bytes"));
    EXPECT_FALSE(QFile::exists(result()));
    // Nothing stays behind in the folder but the saved file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.pdf"});
}

TEST_F(SaveOcrResult, TargetThatCannotBeReplacedGetsTheNextFreeNumber) {
    // Both chosen names are taken by folders with a file inside, which a save cannot replace. For
    // a.pdf the first number is taken too, by the file a_1.pdf, so the result goes to a_2.pdf. The
    // name b has no suffix, so its number simply goes at the end: b_1.
    const struct {
        const char* chosen;
        const char* saved;
    } cases[] = {{"a.pdf", "a_2.pdf"}, {"b", "b_1"}};
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("a.pdf")));
    write(path(QStringLiteral("a.pdf/inside")), "x");
    write(path(QStringLiteral("a_1.pdf")), "taken");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("b")));
    write(path(QStringLiteral("b/inside")), "x");
    for (const auto& c : cases) {
        // The save of the previous round used up the result, so each round needs a new one.
        write(result(), "result bytes");
        saveFullOcrFileDialog d(result(), QString());
        answers.push(path(QString::fromUtf8(c.chosen)));
        button(d, QStringLiteral("保存"))->click();
        EXPECT_EQ(d.result(), QDialog::Accepted) << c.chosen;
        // savedPath() tells where the bytes really went, not what the user picked.
        EXPECT_EQ(d.savedPath(), path(QString::fromUtf8(c.saved)));
        EXPECT_EQ(read(path(QString::fromUtf8(c.saved))), QByteArray("result bytes"));
    }
    EXPECT_EQ(read(path(QStringLiteral("a_1.pdf"))), QByteArray("taken"));
}

// The saved document is the user's like any file they save: a new one gets 0666 less the umask
// (not the private mode of the result's temporary copy), an existing one keeps its own mode.
TEST_F(SaveOcrResult, TheSavedDocumentGetsTheUsersModeNotAPrivateOne) {
    // A new file gets 0666 with the umask bits removed: 022 leaves 0644, 002 leaves 0664 and 077
    // leaves 0600. The existing file stays at 0640, although 0666 less 022 would give 0644.
    const struct {
        const char* name;
        mode_t umask;
        int existingMode; // -1: no file there yet
        mode_t expected;
    } cases[] = {{"new022.pdf", 022, -1, 0644},
                 {"new002.pdf", 002, -1, 0664},
                 {"new077.pdf", 077, -1, 0600},
                 {"kept.pdf", 022, 0640, 0640}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = path(QString::fromUtf8(c.name));
        if (c.existingMode >= 0) {
            write(target, "old");
            // chmod() ignores the umask, so the old file has exactly the mode of the case whatever
            // umask the test runs under.
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), mode_t(c.existingMode)), 0);
        }
        write(result(), "result bytes");
        // The umask belongs to the whole process. It is changed only after the test's own files
        // are written, and put back right after the click, before the assertion below that can
        // leave the test early.
        const mode_t previous = ::umask(c.umask);
        saveFullOcrFileDialog d(result(), QString());
        answers.push(target);
        button(d, QStringLiteral("保存"))->click();
        ::umask(previous);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(read(target), QByteArray("result bytes"));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
        // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type
        // that st_mode also carries.
        EXPECT_EQ(st.st_mode & 07777, c.expected);
    }
}

// A base name holding "%2" is kept as it is in the numbered name.
TEST_F(SaveOcrResult, TheNextFreeNumberKeepsAPercentInTheName) {
    // QString::arg() would take a %2 inside the name for a placeholder, so a name built by chained
    // arg() calls could come out changed.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("r%2.pdf")));
    write(path(QStringLiteral("r%2.pdf/inside")), "x");
    saveFullOcrFileDialog d(result(), QString());
    answers.push(path(QStringLiteral("r%2.pdf")));
    button(d, QStringLiteral("保存"))->click();
    EXPECT_EQ(d.savedPath(), path(QStringLiteral("r%2_1.pdf")));
    EXPECT_EQ(read(path(QStringLiteral("r%2_1.pdf"))), QByteArray("result bytes"));
}

// The longest name a folder allows replaces the file there, with nothing staged beside it.
TEST_F(SaveOcrResult, TheLongestNameIsSavedOverTheOldFile) {
    // 251 letters and the four of ".pdf" make 255, the longest file name common Linux file systems
    // take. A temporary name made by adding anything to it would not fit.
    const QString name = QString(251, QLatin1Char('n')) + QStringLiteral(".pdf");
    write(path(name), "old");
    saveFullOcrFileDialog d(result(), QString());
    answers.push(path(name));
    button(d, QStringLiteral("保存"))->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(read(path(name)), QByteArray("result bytes"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

TEST_F(SaveOcrResult, AFailedSaveKeepsTheResult) {
    // The chosen folder went away while the dialog was open.
    saveFullOcrFileDialog d(result(), QString());
    answers.push(path(QStringLiteral("gone/r.pdf")));
    button(d, QStringLiteral("保存"))->click();
    EXPECT_EQ(d.result(), 0);
    EXPECT_EQ(Toast::instance().dialog()->text()->text(), "保存失败：所在文件夹不存在。");
    // With the result still whole, the open dialog can be used for another try at a different
    // place.
    EXPECT_EQ(read(result()), QByteArray("result bytes"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("tmp-result.pdf")});
}

TEST_F(SaveOcrResult, CancelAndTheCloseButtonDeleteTheResult) {
    {
        // The inner scope destroys the first dialog before the result is written again, so the
        // second check sees the work of the second dialog alone.
        saveFullOcrFileDialog d(result(), QString());
        button(d, QStringLiteral("取消"))->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_FALSE(QFile::exists(result()));
    }
    write(result(), "again");
    saveFullOcrFileDialog d(result(), QString());
    d.show();
    // close() sends a close event, the same route as the window's own close button, and this has
    // to delete the result just as the cancel button does.
    d.close();
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(QFile::exists(result()));
}
