// The removal dialog for a cloud document gone from the drive: saving the local copy elsewhere
// (with its note when there is one) or dropping the cache; each removes the mirror row and
// reports the local files; a cancelled chooser or a failed copy keeps the dialog open (a failed
// one says so).
#include "accounts/dialogs/backupdeletedataincloudialog.h"
#include "clouddrivefixture.h"
#include "dialoganswers.h"
#include "foundation/files/notepaths.h"
#include "foundation/widgets/notices/toast.h"

#include <eventwait.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

class BackUpDeleteDialogTest : public CloudDriveTest {
protected:
    void SetUp() override {
        CloudDriveTest::SetUp();
        addRow("f1", "paper.pdf", "root", "paper.pdf");
        local = writeFile("paper.pdf", "%PDF-1.4 cloud copy");
        note = dir.path() + "/f1.xml";
        dialog = std::make_unique<BackUpDeleteDataInCloudDialog>("f1", local, note);
        deletes = std::make_unique<QSignalSpy>(dialog.get(),
                                               &BackUpDeleteDataInCloudDialog::deleteFileFromLocal);
        opens = std::make_unique<QSignalSpy>(dialog.get(),
                                             &BackUpDeleteDataInCloudDialog::openLocalFile);
        dialog->show();
    }
    void click(const char* name) { dialog->findChild<QPushButton*>(name)->click(); }
    // 另存到本地 with the chooser answered by target (empty: cancelled), waited for until the
    // copy, which runs on a thread of its own, has ended and the dialog answers again.
    void saveTo(const QString& target) {
        ScopedDialogAnswers answers;
        answers.push(target);
        click("ptn_copy");
        EXPECT_EQ(answers.requests().size(), 1);
        EXPECT_TRUE(testsupport::waitFor([this] {
            return !dialog->isVisible() || dialog->findChild<QPushButton*>("ptn_copy")->isEnabled();
        }));
    }
    QString readAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : "<none>";
    }
    void expectRemoved() {
        EXPECT_EQ(column("f1", "id"), "<none>");
        ASSERT_EQ(deletes->size(), 1);
        EXPECT_EQ(deletes->at(0), (QVariantList{"f1", local, note}));
        EXPECT_FALSE(dialog->isVisible());
    }

    QString local, note;
    std::unique_ptr<BackUpDeleteDataInCloudDialog> dialog;
    std::unique_ptr<QSignalSpy> deletes, opens;
};

TEST_F(BackUpDeleteDialogTest, FormTextsAndButtons) {
    EXPECT_EQ(dialog->objectName(), "BackUpDeleteDataInCloudDialog");
    EXPECT_EQ(dialog->findChild<QLabel*>("label_text")->text(),
              "该文档已不存在，已在云端删除或重命名、移动目录，可选择将该文档另存到本地，"
              "或删除本地缓存，删除缓存后该文档将被永久删除。");
    EXPECT_EQ(dialog->findChild<QPushButton*>("ptn_copy")->text(), "另存到本地");
    EXPECT_EQ(dialog->findChild<QPushButton*>("ptn_directDelet")->text(), "删除缓存");
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowContextHelpButtonHint);
}

TEST_F(BackUpDeleteDialogTest, SavingReplacesAnExistingFileCopiesTheNoteAndReportsBoth) {
    writeFile("f1.xml", "<notes/>");
    const QString target = writeFile("older.pdf", "older content");
    ScopedDialogAnswers answers;
    answers.push(target);
    click("ptn_copy");
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(answers.requests().at(0).title, "另存云文件");
    EXPECT_FALSE(dialog->findChild<QPushButton*>("ptn_directDelet")->isEnabled()); // copying
    ASSERT_TRUE(testsupport::waitFor([this] { return !dialog->isVisible(); }));
    EXPECT_EQ(readAll(target), "%PDF-1.4 cloud copy");
    EXPECT_EQ(readAll(getNoteXmlPath(target, false, QString())), "<notes/>");
    expectRemoved();
    ASSERT_EQ(opens->size(), 1);
    EXPECT_EQ(opens->at(0).at(0).toString(), target);
}

TEST_F(BackUpDeleteDialogTest, SavingWithoutANoteFileStillReportsAndCloses) {
    const QString target = dir.path() + "/saved.pdf";
    saveTo(target);
    EXPECT_EQ(readAll(target), "%PDF-1.4 cloud copy");
    expectRemoved();
    EXPECT_EQ(opens->size(), 1);
}

TEST_F(BackUpDeleteDialogTest, DeletingTheCacheReportsTheThreeTextsAndOpensNothing) {
    click("ptn_directDelet");
    expectRemoved();
    EXPECT_TRUE(opens->isEmpty());
}

TEST_F(BackUpDeleteDialogTest, ACancelledChooserOrAFailedCopyKeepsEverything) {
    saveTo(QString()); // cancelled
    QFile::remove(local); // the copy fails
    saveTo(dir.path() + "/saved.pdf");
    EXPECT_EQ(Toast::instance().dialog()->text()->text(), "保存失败。");
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/saved.pdf"));
    EXPECT_EQ(column("f1", "id"), "f1");
    EXPECT_TRUE(deletes->isEmpty());
    EXPECT_TRUE(opens->isEmpty());
    EXPECT_TRUE(dialog->isVisible());
}
