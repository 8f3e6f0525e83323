// The send-to-word-processor dialog over a fake word processor, answered through the dialog seam.
#include "tools/word/qword.h"
#include "tools/word/whelperdialog.h"

#include "dialoganswers.h"
#include "fakeautomation.h"
#include "mainwindowfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {
// Checks which target and position the dialog hands its caller, with a fake word processor behind
// the global g_qword and queued answers in place of the file chooser. A test sets up the fake's
// documents first and creates the dialog afterwards, because the list is filled during
// construction. Choosing an entry sets the target, and the confirm button then fixes the position.
// The closing test uses a real main window to check who creates and removes the global object.
class WHelperDialogTest : public ::testing::Test {
protected:
    void SetUp() override { g_qword = &word; }
    void TearDown() override { g_qword = nullptr; }

    static QStringList items(WHelperDialog& d) {
        auto* combo = d.findChild<QComboBox*>("comboBox");
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }
    static QString label(WHelperDialog& d) { return d.findChild<QLabel*>("label_name")->text(); }
    static void choose(WHelperDialog& d, int index) {
        d.findChild<QComboBox*>("comboBox")->setCurrentIndex(index);
    }
    static void confirm(WHelperDialog& d) { d.findChild<QPushButton*>("pbt_confirm")->click(); }

    // Comes before word, so the fake is in place when QWord is built and is still there when it is
    // destroyed.
    ScopedFakeWordProcessor fake;
    QWord word;
    ScopedDialogAnswers answers;
};
} // namespace

TEST_F(WHelperDialogTest, FormListsOpenDocumentsInReverse) {
    fake->running = true;
    fake->documents = {{"/d/A.docx"}, {"/d/B.docx"}};
    WHelperDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "请选择一个WPS/Word文档");
    EXPECT_EQ(dialog.size(), QSize(400, 260));
    // The new document entry is always first and browsing last; between them the documents stand
    // in reverse, so A, listed first by the fake, comes after B.
    EXPECT_EQ(items(dialog), QStringList({"发送到新建文档", "/d/B.docx", "/d/A.docx", "浏览"}));
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("radioButton")->isChecked());
    EXPECT_EQ(label(dialog), "发送到新建文档");
    EXPECT_EQ(dialog.position(), 0);
    EXPECT_FALSE(dialog.isConfirmed());
}

TEST_F(WHelperDialogTest, EmptyListAsksOnceMoreAfterReset) {
    WHelperDialog dialog;
    EXPECT_EQ(items(dialog), QStringList({"发送到新建文档", "浏览"}));
    // Finding nothing, the dialog asks a second time. These questions do not count as automation
    // calls, so the next check still expects zero.
    EXPECT_EQ(fake->calls.filter("running").size(), 2);
    EXPECT_EQ(fake->automationCalls(), 0);
}

TEST_F(WHelperDialogTest, BrowsingSetsTargetAndLabelOnlyWhenAFileIsChosen) {
    // The empty answer plays a cancelled file chooser for the first dialog; the path is for the
    // second.
    answers.push(QString());
    answers.push(QStringLiteral("/home/u/r.docx"));
    WHelperDialog dialog;
    // With no open documents the list has two entries, so index 1 is browsing. In the test with
    // one listed document, index 1 is that document.
    choose(dialog, 1);
    ASSERT_EQ(answers.requests().size(), 1);
    const ModalRequest& ask = answers.requests()[0];
    EXPECT_EQ(ask.kind, ModalRequest::OpenFile);
    EXPECT_EQ(ask.title, "选择文件");
    EXPECT_EQ(ask.folder, QDir::homePath());
    EXPECT_EQ(ask.filter, "文档文件 (*.doc *.docx)");
    EXPECT_TRUE(dialog.targetPath().isEmpty());
    EXPECT_EQ(label(dialog), "发送到新建文档");

    confirm(dialog); // cancelled browse: the caller gets an empty target
    EXPECT_TRUE(dialog.isConfirmed());
    EXPECT_TRUE(dialog.targetPath().isEmpty());
    // Position stays 0 until confirmed, then follows the checked radio button: 1 for the initial
    // one, 3 for radioButton_3.
    EXPECT_EQ(dialog.position(), 1);

    WHelperDialog second;
    choose(second, 1);
    EXPECT_EQ(second.targetPath(), "/home/u/r.docx");
    EXPECT_EQ(label(second), "/home/u/r.docx");
}

TEST_F(WHelperDialogTest, ListedDocumentThenNewDocumentGivesTheNewPath) {
    fake->running = true;
    fake->documents = {{"/d/A.docx"}};
    WHelperDialog dialog;
    // Fixes the time that goes into the new name: 2 March 2025, 14:05:09 becomes 20250302140509.
    dialog.setClock([] { return QDateTime(QDate(2025, 3, 2), QTime(14, 5, 9)); });
    dialog.setText("/pics/p.png");
    choose(dialog, 1);
    EXPECT_EQ(dialog.targetPath(), "/d/A.docx");
    EXPECT_EQ(label(dialog), "发送到新建文档"); // only browsing changes the label
    choose(dialog, 0);
    dialog.findChild<QRadioButton*>("radioButton_3")->setChecked(true);
    confirm(dialog);
    // Going back to the first entry gives up /d/A.docx. The new path joins the folder of
    // /pics/p.png with the time stamp and has no suffix.
    EXPECT_EQ(dialog.targetPath(), "/pics/文档_20250302140509");
    EXPECT_EQ(dialog.position(), 3);
    EXPECT_TRUE(dialog.isConfirmed());
}

TEST_F(WHelperDialogTest, CancelLeavesItUnconfirmed) {
    WHelperDialog dialog;
    dialog.findChild<QRadioButton*>("radioButton_2")->setChecked(true);
    dialog.findChild<QPushButton*>("pbt_cancel")->click();
    EXPECT_FALSE(dialog.isConfirmed());
    EXPECT_EQ(dialog.position(), 0);
}

using WordAutomationMainWindow = ToolsMainWindow;

// The main window's init step makes the one automation object; its destructor removes it.
TEST_F(WordAutomationMainWindow, InitStepOwnsTheProcessWideObject) {
    ASSERT_NE(g_qword, nullptr);
    // Without a parent, Qt does not delete the object along with the window, so the window's
    // destructor has to do it.
    EXPECT_EQ(g_qword->parent(), nullptr);
    owner.reset();
    EXPECT_EQ(g_qword, nullptr);
}
