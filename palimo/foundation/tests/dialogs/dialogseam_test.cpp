/*
 * Drives DialogSeam with a ScopedDialogAnswers in place, so the modal helpers return without a
 * user. Answers are taken in the order they were pushed, so pushes have to match the order of the
 * calls. An answer is either a fixed value or a callback that runs at the moment the step asks.
 * Steps that asked are recorded as ModalRequest entries, which the tests read back afterwards. The
 * last test has no answerer and inspects a real file dialog from a timer.
 */
#include "foundation/dialogs/dialogseam.h"

#include "dialoganswers.h"
#include "eventwait.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(DialogSeam, AnswersReachEveryKindOfStep) {
    ScopedDialogAnswers answers;
    answers.push(QVariant("/tmp/a.pdf"));
    answers.push(QVariant(QStringList{"/tmp/a.pdf", "/tmp/b.pdf"}));
    answers.push(QVariant("/tmp/out.pdf"));
    answers.push(QVariant("/tmp"));
    answers.push(QVariant(int(QMessageBox::Yes)));
    answers.push(QVariant(QColor(Qt::blue)));
    EXPECT_EQ(DialogSeam::getOpenFileName(nullptr, "打开", "/home", "PDF (*.pdf)"), "/tmp/a.pdf");
    EXPECT_EQ(DialogSeam::getOpenFileNames(nullptr, "打开").size(), 2);
    EXPECT_EQ(DialogSeam::getSaveFileName(nullptr, "保存"), "/tmp/out.pdf");
    EXPECT_EQ(DialogSeam::getExistingDirectory(nullptr, "文件夹"), "/tmp");
    EXPECT_EQ(DialogSeam::question(nullptr, "提示", "删除吗？"), QMessageBox::Yes);
    EXPECT_EQ(DialogSeam::getColor(Qt::red, nullptr, "选择颜色"), QColor(Qt::blue));

    // Requests stand in call order, so index 4 is the question and 5 the colour step. The size is
    // asserted because the indexing below would run past the end of a shorter list.
    const auto& r = answers.requests();
    ASSERT_EQ(r.size(), 6);
    EXPECT_EQ(r[0].kind, ModalRequest::OpenFile);
    EXPECT_EQ(r[0].folder, "/home");
    EXPECT_EQ(r[0].filter, "PDF (*.pdf)");
    EXPECT_EQ(r[4].text, "删除吗？");
    EXPECT_EQ(r[5].color, QColor(Qt::red));
}

TEST(DialogSeam, WithoutAnswersDialogsAreRejectedAndChoosersCancelled) {
    // The queue stays empty but the answerer is present, so each step below gets its own form of a
    // cancel: Rejected, an empty path or list, an invalid colour, NoButton.
    ScopedDialogAnswers answers;
    QDialog dialog;
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    EXPECT_EQ(DialogSeam::exec(&dialog), QDialog::Rejected);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_TRUE(DialogSeam::getOpenFileName(nullptr, "打开").isEmpty());
    EXPECT_TRUE(DialogSeam::getOpenFileNames(nullptr, "打开").isEmpty());
    EXPECT_FALSE(DialogSeam::getColor(Qt::red, nullptr, "选择颜色").isValid());
    // Neither Yes nor No comes back, so a caller that goes ahead only on Yes does nothing.
    EXPECT_EQ(DialogSeam::question(nullptr, "提示", "?"), QMessageBox::NoButton);
}

TEST(DialogSeam, AnAnswerCodeFinishesTheDialogLikeARealRun) {
    ScopedDialogAnswers answers;
    answers.push(QVariant(int(QDialog::Accepted)));
    QDialog dialog;
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    EXPECT_EQ(DialogSeam::exec(&dialog), QDialog::Accepted);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(answers.requests().first().dialog, &dialog);
}

// A window handed over as a cover (the dark start's splash picture) is gone before the next
// modal step asks anything, whichever kind; one already deleted is skipped, others stay shown.
TEST(DialogSeam, ACoverClosesBeforeTheNextModalStep) {
    ScopedDialogAnswers answers;
    const std::function<void()> steps[] = {
        [] { DialogSeam::question(nullptr, "提示", "?"); },
        [] {
            QDialog dialog;
            DialogSeam::exec(&dialog);
        },
        [] { DialogSeam::getOpenFileName(nullptr, "打开"); },
    };
    for (const auto& step : steps) {
        QWidget cover, other;
        cover.show();
        other.show();
        auto* gone = new QWidget;
        DialogSeam::closeBeforeModalStep(gone);
        delete gone;
        DialogSeam::closeBeforeModalStep(&cover);
        // Starts true so that the first check fails if the callback never runs. After the first
        // step it is false, so the later expectation of true likewise needs a second run.
        bool coverShownWhenAsked = true;
        const auto ask = [&] {
            // Visibility has to be read inside the callback: after the step returns it would no
            // longer show whether the cover went before or after the question.
            answers.push([&](const ModalRequest&) {
                coverShownWhenAsked = cover.isVisible();
                return QVariant();
            });
            step();
        };
        ask();
        EXPECT_FALSE(coverShownWhenAsked);
        EXPECT_TRUE(other.isVisible());
        cover.show(); // closed once: the next step leaves it
        ask();
        EXPECT_TRUE(coverShownWhenAsked);
    }
}

TEST(DialogSeam, RemovedWhenTheAnswersGo) {
    {
        ScopedDialogAnswers answers;
        EXPECT_TRUE(DialogSeam::hasAnswerer());
    }
    EXPECT_FALSE(DialogSeam::hasAnswerer());
}

// A real chooser (no answerer) shows its size and date columns whole, within its view, once its
// folder is read.
TEST(DialogSeam, QtsFileDialogShowsItsSizeAndDateColumnsWhole) {
    QTemporaryDir dir;
    QFile big(dir.filePath("a document with a long name.pdf"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(1050000));
    big.close();
    bool seen = false;
    QString cut;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    // getOpenFileName blocks in the dialog's own event loop, so the check has to run from a timer
    // inside that loop. Ticks that find no dialog yet just wait for the next one.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* tree = dialog ? dialog->findChild<QTreeView*>("treeView") : nullptr;
        if (!tree)
            return;
        // Rows are counted under the view's root index, which is the opened folder; a count above
        // zero means its listing has arrived.
        const bool listed = tree->model()->rowCount(tree->rootIndex()) > 0;
        cut.clear();
        // Columns 1 and 3 of Qt's file model are size and date. The cast is needed because
        // QTreeView redeclares sizeHintForColumn as protected, while it is public in
        // QAbstractItemView.
        for (const int column : {1, 3})
            if (tree->header()->sectionSize(column) <
                static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(column))
                cut += QString::number(column);
        // Within the view at the dialog's own width: the date's time is not pushed off it.
        QHeaderView* header = tree->header();
        if (header->sectionViewportPosition(3) + header->sectionSize(3) > tree->viewport()->width())
            cut += QStringLiteral(" past the view");
        // Each tick starts with an empty cut, so a layout that settles late still passes. At the
        // deadline the last findings are kept for the failure message, and reject() ends the
        // nested loop so that getOpenFileName can return.
        if ((listed && cut.isEmpty()) || clock.elapsed() > testsupport::kEventDeadlineMs) {
            seen = listed;
            dialog->reject();
        }
    });
    poll.start(20);
    // Qt's own dialog is forced because a native chooser has no QTreeView child to measure.
    DialogSeam::getOpenFileName(nullptr, "打开", dir.path(), "PDF (*.pdf)", nullptr,
                                QFileDialog::DontUseNativeDialog);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(cut.isEmpty()) << "columns cut: " << cut.toStdString();
}

} // namespace
