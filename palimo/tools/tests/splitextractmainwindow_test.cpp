// Splitting and extracting from the running program: the ribbon's "拆分文档" and "提取页面"
// reach their dialogs with the active document, the page-edit selection becomes the dialog's
// selected pages, and the results land on disk, in the file manager and in a new tab.
#include "document/mdichild.h"
#include "foundation/files/pagerange.h"
#include "tools/extract/extractpagedialog.h"
#include "tools/split/splitsingledocdialog.h"

#include "contrast.h"
#include "themedstyle.h"
#include "dialoganswers.h"
#include "ribbonpress.h"
#include "mainwindowfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <foundation/widgets/frame/stylemdiarea.h>

using namespace toolstest;

namespace {

// Runs the split and extract commands from the ribbon of a real main window and checks what comes
// out: files, opened folder, new tab. Each window test writes a PDF into the fixture's folder,
// opens it and queues its dialog answers before the command starts, because the dialogs run
// modally inside that call and the queued answers operate them. The theme test only looks at the
// split dialog and rejects it, so the same document serves both rounds. The last test needs no
// window: it feeds subset names and page orientations to the static MainWindow::expandPageSubset.
class SplitExtractFromMainWindow : public ToolsMainWindow {};

TEST_F(SplitExtractFromMainWindow, SplitCommandWritesTheRunFolderAndShowsIt) {
    const QString paper = makePdf(dir.filePath("paper.pdf"), 4, "p");
    ASSERT_EQ(window.openFile(paper), 1);
    QAction* split = ribbonAction(QStringLiteral("拆分文档"));
    ASSERT_NE(split, nullptr);
    ASSERT_TRUE(split->isEnabled());
    ScopedDialogAnswers answers;
    answers.push([](const ModalRequest& r) {
        auto* dialog = qobject_cast<SplitSingleDocDialog*>(r.dialog);
        EXPECT_NE(dialog, nullptr);
        // EXPECT_NE does not stop the lambda, and ASSERT_NE cannot be used where a value is
        // returned, so a wrong dialog type has to leave here before the null pointer is used.
        if (!dialog)
            return QVariant();
        dialog->findChild<QRadioButton*>("radioButton_1")->click();
        dialog->findChild<QLineEdit*>("lineEdit_1")->setText("2");
        dialog->findChild<QPushButton*>("pushButton_OK")->click();
        return QVariant();
    });
    // Clicking OK in the first answer opens the progress window before that answer returns, so
    // both answers must be queued ahead of trigger().
    answers.push(int(QDialog::Accepted)); // the progress window
    split->trigger();
    // Four pages in parts of two give 1-2 and 3-4. The folder takes the source's base name and
    // lies beside it.
    EXPECT_EQ(pageTexts(dir.filePath("paper/拆分自-paper_3-4.pdf")), (QStringList{"p 3", "p 4"}));
    EXPECT_EQ(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(dir.filePath("paper"))});
    EXPECT_EQ(answers.pending(), 0);
}

TEST_F(SplitExtractFromMainWindow, ExtractCommandTakesThePageSelectionAndOpensTheNewFile) {
    const QString paper = makePdf(dir.filePath("paper.pdf"), 5, "p");
    ASSERT_EQ(window.openFile(paper), 1);
    // Set before the command runs, because the dialog already shows the selection when its answer
    // is called: of five pages, 2 and 4.
    window.activeMdiChild()->setPageSubset(PageSubsetEven, QStringLiteral("偶数页面"));
    QAction* extract = ribbonAction(QStringLiteral("提取页面"));
    ASSERT_NE(extract, nullptr);
    ASSERT_TRUE(extract->isEnabled());
    const QString target = dir.filePath("偶数.pdf");
    ScopedDialogAnswers answers;
    answers.push([&](const ModalRequest& r) {
        auto* dialog = qobject_cast<ExtractPageDialog*>(r.dialog);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return QVariant();
        EXPECT_EQ(dialog->findChild<QLabel*>("label_selectPageInfo")->text(), "共选2页,已选2,4");
        dialog->findChild<QPushButton*>("pushButton_ok")->click();
        // The result is polled, as the extraction need not be finished when click() returns.
        EXPECT_TRUE(testsupport::waitFor([&] { return dialog->result() == QDialog::Accepted; }));
        return QVariant();
    });
    // Second in the queue, so it answers the request for the output file that follows the page
    // dialog.
    answers.push(target);
    extract->trigger();
    // The new tab may appear after trigger() has returned. The count must be two before last() is
    // taken to be the extracted file.
    ASSERT_TRUE(
        testsupport::waitFor([&] { return window.mdiArea()->subWindowList().size() == 2; }));
    EXPECT_EQ(window.mdiArea()->subWindowList().last()->windowTitle(), "偶数");
    EXPECT_EQ(pageTexts(target), (QStringList{"p 2", "p 4"}));
}

// The split dialog, opened by its ribbon button in either theme, draws the information mark
// that carries the range example's tool tip.
TEST_F(SplitExtractFromMainWindow, TheSplitDialogShowsItsInformationMarkInBothThemes) {
    ASSERT_EQ(window.openFile(makePdf(dir.filePath("paper.pdf"), 4, "p")), 1);
    testsupport::ThemedStyle style;
    for (int theme : {1, 2}) {
        SCOPED_TRACE(theme);
        style.apply(theme);
        ScopedDialogAnswers answers;
        // Starts at -1 so that a mark that was never found also fails the check after the press,
        // and can be told from one drawn with no ink.
        int ink = -1;
        answers.push([&](const ModalRequest& r) {
            r.dialog->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(r.dialog, testsupport::kEventDeadlineMs));
            auto* mark = r.dialog->findChild<QLabel*>("excla_2");
            EXPECT_NE(mark, nullptr);
            if (mark) {
                EXPECT_FALSE(mark->toolTip().isEmpty());
                // The mark with a little of the dialog's ground around it.
                const QRect around(mark->mapTo(r.dialog, QPoint(-4, -4)), mark->size() + QSize(8, 8));
                ink = testsupport::inkPixels(r.dialog->grab(around).toImage(), QRect(), 3.0);
            }
            r.dialog->reject();
            return QVariant();
        });
        ASSERT_TRUE(testsupport::pressRibbonButton(window, ribbonAction(QStringLiteral("拆分文档"))));
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_GE(ink, 12) << "the information mark is not drawn";
    }
}

TEST(ExpandPageSubset, SubsetNamesBecomePageLists) {
    // One flag per page, true for landscape. Only page 2 is set, so the landscape subset gives "2"
    // and the portrait one "1,3,4,5"; text that is already a range, like "2-4", comes back
    // unchanged.
    const QVariantList orientations{false, true, false, false, false};
    const struct {
        QString text;
        QVariantList orientations;
        QString pages;
    } cases[] = {
        {"奇数页面", orientations, "1,3,5"},
        {"偶数页面", orientations, "2,4"},
        {"纵向页面", orientations, "1,3,4,5"},
        {"横向页面", orientations, "2"},
        {"横向页面", {false, false, false, false, false}, ""},
        {"全部页面", orientations, "1,2,3,4,5"},
        {"全部取消", orientations, ""},
        {"2-4", orientations, "2-4"},
        {"", orientations, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MainWindow::expandPageSubset(c.text, 5, c.orientations), c.pages) << c.text.toStdString();
}

} // namespace
