// The extraction dialog: the page choice (selection, all pages, typed ranges, sub-ranges), the
// output proposals (numbered folders and files, package names, the documents folder), and runs
// that end in success, failure or a stop.
#include "tools/extract/extractpagedialog.h"
#include "tools/extract/workerthread.h"

#include "dialoganswers.h"
#include "toolsfixture.h"
#include "urlcatcher.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace toolstest;

namespace {

// Looks a widget up by type and object name, at any depth under the parent. An unmatched name
// gives null, so the names used here must change together with those in the dialog.
template <class W> W* child(QObject& parent, const char* name) { return parent.findChild<W*>(name); }

// Gives one flag per page, page 1 at index 0, true where the page is listed as landscape. With 5
// pages and {3} the flags are false, false, true, false, false.
QList<QVariant> portraitsWithLandscape(int pages, std::initializer_list<int> landscape) {
    QList<QVariant> orientations;
    for (int page = 1; page <= pages; ++page)
        orientations << QVariant(std::find(landscape.begin(), landscape.end(), page) != landscape.end());
    return orientations;
}

TEST(ExtractChoice, SelectionAllPagesTypedRangesAndSubRanges) {
    {
        // With an empty selection the dialog falls back to the typed range, prefilled with page 1,
        // so it can be confirmed at once.
        ExtractPageDialog none("/docs/paper.pdf", "", 5, portraitsWithLandscape(5, {}));
        EXPECT_FALSE(child<QRadioButton>(none, "radioBtn_nowSel")->isEnabled());
        EXPECT_TRUE(child<QRadioButton>(none, "radioBtn_customSet")->isChecked());
        EXPECT_EQ(child<QLineEdit>(none, "lineEdit_ownSetPageRange")->text(), "1");
        EXPECT_TRUE(child<QPushButton>(none, "pushButton_ok")->isEnabled());
        EXPECT_TRUE(child<QLabel>(none, "label_pageCount")->text().isEmpty());
        EXPECT_EQ(none.getSelectedPages(), QVector<int>{1});
    }
    {
        ExtractPageDialog selected("/docs/paper.pdf", "1,3", 5, portraitsWithLandscape(5, {3}));
        EXPECT_TRUE(child<QRadioButton>(selected, "radioBtn_nowSel")->isChecked());
        EXPECT_EQ(child<QLabel>(selected, "label_selectPageInfo")->text(), "共选2页,已选1,3");
        // The sub-range filters the pages already chosen: of 1 and 3 just page 3 is flagged
        // landscape, so {3} is left.
        child<QComboBox>(selected, "comboBox_extractMode")->setCurrentIndex(4); // 横向页面
        EXPECT_EQ(selected.getSelectedPages(), QVector<int>{3});
    }
    ExtractPageDialog all("/docs/paper.pdf", "", 5, portraitsWithLandscape(5, {}));
    child<QRadioButton>(all, "radioBtn_allPage")->click();
    auto* subRange = child<QComboBox>(all, "comboBox_extractMode");
    EXPECT_EQ(subRange->itemText(1), "奇数页面");
    subRange->setCurrentIndex(1);
    EXPECT_EQ(all.getSelectedPages(), (QVector<int>{1, 3, 5}));
    subRange->setCurrentIndex(2); // 偶数页面
    EXPECT_EQ(all.getSelectedPages(), (QVector<int>{2, 4}));
    subRange->setCurrentIndex(4); // 横向页面
    EXPECT_TRUE(all.getSelectedPages().isEmpty());

    // Index 0 takes the filter off again; with landscape still set, the typed pages could be
    // filtered away too.
    subRange->setCurrentIndex(0);
    child<QRadioButton>(all, "radioBtn_customSet")->click();
    auto* edit = child<QLineEdit>(all, "lineEdit_ownSetPageRange");
    auto* error = child<QLabel>(all, "label_errorPageRangeInfo");
    // In turn a reversed range, a repeated page, a page past the fifth, and no text.
    for (const char* bad : {"5-3", "2,2", "9", ""}) {
        edit->clear();
        // Keys are sent rather than the text set, because QLineEdit emits textEdited for typing
        // but not for setText.
        QTest::keyClicks(edit, bad);
        // An empty string sends no key, so the check is called by hand.
        if (!*bad)
            all.onPageRangeEdited(edit->text());
        EXPECT_EQ(error->text(), "请输入有效页面") << bad;
        EXPECT_FALSE(child<QPushButton>(all, "pushButton_ok")->isEnabled()) << bad;
        EXPECT_TRUE(edit->property("isError").toBool()) << bad;
    }
    edit->clear();
    QTest::keyClicks(edit, "3,1");
    EXPECT_TRUE(error->text().isEmpty());
    // The typed order is not kept: "3,1" comes out sorted as 1 and 3.
    EXPECT_EQ(all.getSelectedPages(), (QVector<int>{1, 3}));
    EXPECT_EQ(wrapPageListText("1,2,3", edit->font(), 10000), "1,2,3");
    // A width of 1 is too narrow for two numbers, so each gets its own line and the commas at the
    // breaks are dropped.
    EXPECT_EQ(wrapPageListText("1,2,3", edit->font(), 1), "1\n2\n3");
}

class ExtractRun : public ::testing::Test {
protected:

    // Declared first because the initialiser of paper writes into this folder, and so destroyed
    // last, after the answers and the catcher.
    QTemporaryDir dir;
    QString paper = makePdf(dir.filePath("paper.pdf"), 5, "p");
    UrlCatcher recorder{{"file"}};
    ScopedDialogAnswers answers;
};

TEST_F(ExtractRun, PerPageFoldersAreNumberedAndTheFolderOpensOnSuccess) {
    // With paper and paper1 taken, the first free folder name is paper2.
    QDir(dir.path()).mkpath("paper");
    QDir(dir.path()).mkpath("paper1");
    ExtractPageDialog dialog(paper, "2,4", 5, portraitsWithLandscape(5, {}));
    child<QRadioButton>(dialog, "radioBtn_perPageOneFile")->click();
    // The answer must be queued before the click, since the chooser is asked inside it; the
    // request can be checked right afterwards, without waiting.
    answers.push(dir.path());
    child<QPushButton>(dialog, "pushButton_ok")->click();
    ASSERT_EQ(answers.requests().first().kind, ModalRequest::Directory);
    EXPECT_EQ(answers.requests().first().folder, dir.path());
    ASSERT_TRUE(testsupport::waitFor([&] { return dialog.result() == QDialog::Accepted; }));
    const QString folder = dir.filePath("paper2");
    // The number in the file name is the position in the list, not the page: of pages 2 and 4 the
    // second file holds page 4.
    EXPECT_EQ(pageTexts(folder + "/提取自_paper_2.pdf"), QStringList{"p 4"});
    EXPECT_EQ(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(folder)});
    EXPECT_FALSE(dialog.progressDialog()->isVisible());
}

TEST_F(ExtractRun, OneFileProposalsFollowThePackageAndTheWritableFolder) {
    QFile(dir.filePath("提取自-paper.pdf")).open(QIODevice::WriteOnly);
    {
        ExtractPageDialog dialog(paper, "", 5, {});
        child<QPushButton>(dialog, "pushButton_ok")->click(); // cancelled: nothing starts
        ASSERT_EQ(answers.requests().size(), 1);
        EXPECT_EQ(answers.requests().last().kind, ModalRequest::SaveFile);
        EXPECT_EQ(answers.requests().last().folder, dir.filePath("提取自-paper1.pdf"));
        EXPECT_EQ(answers.requests().last().filter, "PDF files (*.pdf)");
        EXPECT_FALSE(dialog.worker()->isRunning());
    }
    {
        ExtractPageDialog dialog(paper, "", 5, {});
        // The proposal then takes its base name from the package instead of the opened PDF, while
        // the suffix stays .pdf.
        dialog.setSourceText(dir.filePath("论文包.ykt"));
        child<QPushButton>(dialog, "pushButton_ok")->click();
        EXPECT_EQ(answers.requests().last().folder, dir.filePath("提取自-论文包.pdf"));
    }
    // A folder the owner may not write to (mode bits, so it holds for root too).
    QDir(dir.path()).mkpath("locked");
    const QString locked = makePdf(dir.filePath("locked/doc.pdf"), 1, "l");
    QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ExtractPageDialog dialog(locked, "", 1, {});
    EXPECT_EQ(dialog.defaultFolder(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // Write permission comes back before the fixture ends, because removing the temporary folder
    // needs it to delete the file inside.
    QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(ExtractRun, OneFileSuccessAsksToOpenTheFileOnceAndAFailureKeepsTheDialog) {
    ExtractPageDialog dialog(paper, "1-2", 5, {});
    QSignalSpy open(&dialog, &ExtractPageDialog::openNewFile);
    const QString target = dir.filePath("两页.pdf");
    answers.push(target);
    child<QPushButton>(dialog, "pushButton_ok")->click();
    ASSERT_TRUE(testsupport::waitFor([&] { return dialog.result() == QDialog::Accepted; }));
    EXPECT_EQ(open.count(), 1);
    EXPECT_EQ(open.at(0).at(0).toString(), target);
    EXPECT_EQ(pageTexts(target), (QStringList{"p 1", "p 2"}));

    // A part report of no pages divides nothing.
    emit dialog.worker()->tasksFinishPart(0, 0);
    QCoreApplication::processEvents();

    ExtractPageDialog failing(dir.filePath("gone.pdf"), "1", 5, {});
    answers.push(dir.filePath("x.pdf"));
    child<QPushButton>(failing, "pushButton_ok")->click();
    // Taken as a number right after the click, it also counts the first run's chooser; later
    // growth is the failure message.
    const int asked = answers.requests().size(); // the file chooser
    ASSERT_TRUE(testsupport::waitFor([&] { return answers.requests().size() > asked; }));
    // A QThread must not be destroyed while it runs, so the worker is waited for before the dialog
    // goes out of scope.
    EXPECT_TRUE(failing.worker()->wait(testsupport::kEventDeadlineMs));
    EXPECT_NE(failing.result(), QDialog::Accepted);
    EXPECT_EQ(answers.requests().last().kind, ModalRequest::Dialog); // the failure message
}

// The stop is raised through a direct connection, which runs inside the worker's own emit. A
// queued one would wait for this thread's event loop, and the worker could save many more of the
// forty pages before it.
TEST_F(ExtractRun, CancelDuringAPerPageRunRemovesItsFiles) {
    const QString big = makePdf(dir.filePath("big.pdf"), 40, "b");
    ExtractPageDialog dialog(big, "", 40, {});
    child<QRadioButton>(dialog, "radioBtn_allPage")->click();
    child<QRadioButton>(dialog, "radioBtn_perPageOneFile")->click();
    // The stop comes with the first page saved.
    QObject::connect(dialog.worker(), &WorkerThread::tasksFinishPart, &dialog, [&] { dialog.onCancleTask(); },
                     Qt::DirectConnection);
    answers.push(dir.path());
    child<QPushButton>(dialog, "pushButton_ok")->click();
    const int asked = answers.requests().size(); // the folder chooser
    // The run's end is handled on this thread: it warns that the run was stopped.
    ASSERT_TRUE(testsupport::waitFor([&] { return answers.requests().size() > asked; }));
    EXPECT_TRUE(dialog.worker()->wait(testsupport::kEventDeadlineMs));
    EXPECT_TRUE(QDir(dir.filePath("big")).isEmpty());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.progressDialog()->value(), 0);
}

} // namespace
