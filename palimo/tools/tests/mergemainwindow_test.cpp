// Merging from the running program: the ribbon's "合并文档" opens one dialog with the active
// document; files, a folder, a moved row and a range go into a run whose output the main
// window opens, and the result's folder reaches the desktop's file manager.
#include "tools/merge/mergedocumentdialog.h"
#include "tools/merge/mergedoctablewidget.h"
#include "tools/merge/mergeprogressdialog.h"

#include "dialoganswers.h"
#include "mainwindowfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <foundation/widgets/frame/stylemdiarea.h>

using namespace toolstest;

namespace {

class MergeFromMainWindow : public ToolsMainWindow {
protected:
    QAction* mergeAction() { return ribbonAction(QStringLiteral("合并文档")); }
    // The cast gives null when the named part is not a push button, so the name must be that of
    // one of the row's buttons.
    QPushButton* rowButton(MergeDocumentDialog* d, int row, const char* name) {
        return qobject_cast<QPushButton*>(d->table()->rowPart(row, name));
    }
};

TEST_F(MergeFromMainWindow, RibbonCommandMergesChosenFilesAndOpensTheResult) {
    const QString a = makePdf(dir.filePath("甲.pdf"), 3, "A");
    ASSERT_EQ(window.openFile(a), 1);
    QAction* merge = mergeAction();
    ASSERT_NE(merge, nullptr);
    ASSERT_TRUE(merge->isEnabled());
    merge->trigger();
    merge->trigger(); // raised, not built twice
    const auto dialogs = window.findChildren<MergeDocumentDialog*>();
    ASSERT_EQ(dialogs.size(), 1);
    // A QPointer turns null when the dialog is deleted, which the end of the test waits for.
    QPointer<MergeDocumentDialog> dialog = dialogs.first();
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(dialog->table()->rowCount(), 1);
    EXPECT_EQ(dialog->table()->fileRecordAt(0).path, a);

    const QString b = makePdf(dir.filePath("乙.pdf"), 2, "B");
    QDir(dir.path()).mkpath("folder");
    makePdf(dir.filePath("folder/c.pdf"), 1, "C");
    makePdf(dir.filePath("folder/d.pdf"), 1, "D");
    ScopedDialogAnswers answers;
    answers.push(QStringList{b});
    dialog->findChild<QPushButton*>("pushButton_addFile")->click();
    answers.push(dir.filePath("folder"));
    dialog->findChild<QPushButton*>("pushButton_addFolder")->click();
    // One row from the active document, one from the chosen file and two from the folder.
    ASSERT_EQ(dialog->table()->rowCount(), 4);
    rowButton(dialog, 3, "moveUpButton")->click(); // d before c
    // Of the three pages of 甲, pages 2 and 3 are left in the range.
    qobject_cast<QSpinBox*>(dialog->table()->rowPart(0, "startSpinBox"))->setValue(2);
    dialog->findChild<QLineEdit*>("lineEdit_outPutFileName")->setText("结果");

    // The settings window: the result's folder is shown as well.
    answers.push([](const ModalRequest& r) {
        // The answer is handed the live window, so it ticks the box and presses OK as a user
        // would, and has no value to return.
        r.dialog->findChild<QCheckBox*>("checkBox_autoOpenDir")->setChecked(true);
        r.dialog->findChild<QPushButton*>("button_ok")->click();
        return QVariant();
    });
    dialog->findChild<QPushButton*>("pushButton_moreSet")->click();

    QSignalSpy opened(dialog.data(), &MergeDocumentDialog::openLocalFile);
    dialog->findChild<QPushButton*>("pushButton_startMerge")->click();
    // Checked without waiting: the progress window must be there as soon as the click returns.
    ASSERT_NE(dialog->progressDialog(), nullptr);
    EXPECT_TRUE(dialog->progressDialog()->isVisible());
    QList<int> progress;
    // Connected before waitFor lets events run, so that the first steps of the bar are recorded as
    // well.
    QObject::connect(dialog->progressDialog()->m_progressBar, &QProgressBar::valueChanged,
                     [&](int value) { progress << value; });
    // Two sub-windows are the document opened at the start and the merged result.
    ASSERT_TRUE(
        testsupport::waitFor([&] { return window.mdiArea()->subWindowList().size() == 2; }));

    const QString output = dir.filePath("结果.pdf");
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), output);
    // The bar counts the four documents, not their six pages.
    EXPECT_EQ(progress, (QList<int>{1, 2, 3, 4}));
    // Pages follow the order of the rows: two from 甲, two from 乙, then d and c after the move.
    EXPECT_EQ(pageTexts(output), (QStringList{"A 2", "A 3", "B 1", "B 2", "D 1", "C 1"}));
    // One outline entry per source, at its first page in the output: 甲 fills pages 1 and 2, so 乙
    // starts at 3, d at 5 and c at 6.
    EXPECT_EQ(outlineOf(output), (QStringList{"甲@1", "乙@3", "d@5", "c@6"}));
    EXPECT_EQ(window.mdiArea()->subWindowList().last()->windowTitle(), "结果");
    ASSERT_EQ(recorder.urls.size(), 1);
    EXPECT_EQ(recorder.urls.first(), QUrl::fromLocalFile(dir.path()));

    // The finished dialog is forgotten: the command builds a fresh one.
    ASSERT_TRUE(testsupport::waitFor([&] { return dialog.isNull(); }));
    merge->trigger();
    EXPECT_EQ(window.findChildren<MergeDocumentDialog*>().size(), 1);
}

// A folder is opened itself, a file through the folder that holds it, so both calls end at the
// same address.
TEST_F(MergeFromMainWindow, FileLocationOpensTheFolderOrTheFilesFolder) {
    window.openFilePos(dir.path());
    const QString file = makePdf(dir.filePath("x.pdf"), 1, "x");
    window.openFilePos(file);
    EXPECT_EQ(recorder.urls, (QList<QUrl>{QUrl::fromLocalFile(dir.path()), QUrl::fromLocalFile(dir.path())}));
}

} // namespace
