// The merge file table, the settings window and the progress window on their own: the move
// buttons, status clicks, select-all, the time-out box, the percentage and the stop request.
#include "tools/merge/mergedoctablewidget.h"
#include "tools/merge/mergeprogressdialog.h"
#include "tools/merge/mergespinbox.h"
#include "tools/merge/messagedialog.h"

#include "contrast.h"
#include "themedstyle.h"
#include "eventwait.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// These tests drive the merge widgets without a worker: they click buttons, set values or send
// events, then read back records, labels and signal counts. For the table, record() builds the
// rows and rowPart() finds the widgets of a row by name, so one check can look at both the stored
// record and what is displayed. A record with 0 pages stands for a document that did not load,
// with range 0 to 0 and no check mark. The windows are mostly tested unshown; those whose
// visibility, keys or drawing matter are shown first.
MergeFileRecord record(const QString& name, int pages, int status = Loaded) {
    MergeFileRecord r;
    r.path = "/docs/" + name;
    r.displayName = name;
    r.docType = 3;
    r.pageCount = pages;
    r.startPage = pages ? 1 : 0;
    r.endPage = pages;
    r.checked = pages > 0;
    r.status = status;
    return r;
}

QPushButton* button(MergeDocTableWidget& table, int row, const char* name) {
    // Gives null when the part is missing or is no button, and the callers use the result
    // unchecked. The status text is a button too, which is why it can be clicked.
    return qobject_cast<QPushButton*>(table.rowPart(row, name));
}

QStringList names(const MergeDocTableWidget& table) {
    QStringList out;
    // Reads the stored records, not the cells, so a test of the order must check the widgets
    // separately.
    for (const MergeFileRecord& r : table.fileRecords())
        out << r.displayName;
    return out;
}

TEST(MergeTable, MoveButtonsFollowThePositionAndSwapRecords) {
    MergeDocTableWidget table;
    table.insertFileRow(record("a.pdf", 3), 0);
    // A single row is both first and last, so it can move neither way.
    EXPECT_FALSE(button(table, 0, "moveUpButton")->isEnabled());
    EXPECT_FALSE(button(table, 0, "moveDownButton")->isEnabled());
    table.insertFileRow(record("b.pdf", 5), 1);
    table.insertFileRow(record("c.pdf", 7), 2);
    // Row 0 had this button disabled while it was alone; inserting below it has to refresh the
    // rows already there.
    EXPECT_TRUE(button(table, 0, "moveDownButton")->isEnabled());
    EXPECT_FALSE(button(table, 2, "moveDownButton")->isEnabled());
    EXPECT_TRUE(button(table, 1, "moveUpButton")->isEnabled());

    QSignalSpy order(&table, &MergeDocTableWidget::SigTableOrderChanged);
    button(table, 2, "moveUpButton")->click();
    EXPECT_EQ(names(table), (QStringList{"a.pdf", "c.pdf", "b.pdf"}));
    // 7 is the page count of c.pdf, so the widgets moved along with the record.
    EXPECT_EQ(qobject_cast<QSpinBox*>(table.rowPart(1, "endSpinBox"))->value(), 7);
    // From a, c, b the first row moves down and gives c, a, b. Each click makes one swap and sends
    // one order signal.
    button(table, 0, "moveDownButton")->click();
    EXPECT_EQ(names(table), (QStringList{"c.pdf", "a.pdf", "b.pdf"}));
    EXPECT_EQ(order.count(), 2);
    EXPECT_FALSE(button(table, 0, "moveUpButton")->isEnabled());
    EXPECT_FALSE(button(table, 2, "moveDownButton")->isEnabled());

    QSignalSpy deleted(&table, &MergeDocTableWidget::SigTableDeleteRow);
    button(table, 2, "deleteButton")->click();
    EXPECT_EQ(deleted.takeFirst().at(0).toInt(), 2);
    // With b.pdf gone, row 1 has become the last row, so its button must be updated though the row
    // itself did not change.
    EXPECT_FALSE(button(table, 1, "moveDownButton")->isEnabled());

    // A range change reaches the record at once.
    QSignalSpy range(&table, &MergeDocTableWidget::SigTablePageRangeChanged);
    // Row 0 is c.pdf with 7 pages, so 4 lies within its range; a.pdf, with 3 pages, could not take
    // it.
    qobject_cast<QSpinBox*>(table.rowPart(0, "startSpinBox"))->setValue(4);
    EXPECT_EQ(table.fileRecordAt(0).startPage, 4);
    EXPECT_EQ(range.count(), 1);
}

TEST(MergeTable, StatusClicksSelectAllAndRunMarks) {
    MergeDocTableWidget table;
    table.insertFileRow(record("ok.pdf", 2), 0);
    MergeFileRecord failed = record("bad.pdf", 0, LoadFailed);
    failed.statusTip = "添加失败，打开文件失败";
    table.insertFileRow(failed, 1);
    table.insertFileRow(record("done.pdf", 2), 2);
    table.tableRowMergeSucceed(2);

    // A row that did not load: boxes disabled at 0, check box disabled.
    auto* badBox = qobject_cast<QCheckBox*>(table.rowPart(1, "rowCheckbox"));
    EXPECT_FALSE(badBox->isEnabled());
    EXPECT_FALSE(table.rowPart(1, "startSpinBox")->isEnabled());
    EXPECT_EQ(qobject_cast<QSpinBox*>(table.rowPart(1, "endSpinBox"))->value(), 0);

    QSignalSpy tips(&table, &MergeDocTableWidget::SigTableMergeFailedTip);
    // All three rows are clicked, but only the failed one reports; loaded and merged rows stay
    // silent.
    for (int row : {0, 1, 2})
        button(table, row, "statusText")->click();
    ASSERT_EQ(tips.count(), 1);
    EXPECT_EQ(tips.at(0).at(0).toInt(), 1);
    EXPECT_EQ(button(table, 1, "statusText")->text(), "加载失败");
    EXPECT_EQ(button(table, 2, "statusText")->text(), "合并成功");
    EXPECT_EQ(button(table, 2, "statusText")->property("status").toInt(), MergeSucceeded);

    table.headerCheckboxClicked(true);
    EXPECT_TRUE(table.isFileRowChecked(0));
    EXPECT_TRUE(table.isFileRowChecked(2)); // merged rows can be checked again
    EXPECT_FALSE(table.isFileRowChecked(1));
    // Row 1 is still unchecked: a row that cannot be selected does not count against "all".
    EXPECT_TRUE(table.allSelectableRowsChecked());

    table.tableRowMergeFailed(0, "未知错误！");
    EXPECT_FALSE(table.isFileRowChecked(0));
    // Unlike a row that failed to load, one that failed to merge keeps its check box usable, so it
    // can be chosen for another run.
    EXPECT_TRUE(table.rowPart(0, "rowCheckbox")->isEnabled());
    EXPECT_EQ(table.fileRecordAt(0).statusTip, "未知错误！");
    EXPECT_EQ(button(table, 0, "statusText")->property("status").toInt(), MergeFailed);
    button(table, 0, "statusText")->click();
    // Row 0 was silent when clicked earlier and reports now, because its status has changed to
    // failed.
    EXPECT_EQ(tips.count(), 2);

    QSignalSpy empty(&table, &MergeDocTableWidget::SigTableIsEmpty);
    table.clearFileRows();
    // One signal for clearing the table, not one for each of its three rows.
    EXPECT_EQ(empty.count(), 1);
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_TRUE(table.fileRecords().isEmpty());
}

TEST(MergeWindows, SettingsTimeOutBoxAndOkOnlyWithSettingsShown) {
    MessageDialog settings;
    // Set before the page is built. The 0 lies outside the box's range of 1 to 999, yet the page
    // opens at 30 and not at the nearest bound.
    settings.m_minTimeout = 0;
    settings.buildMoreSettingsPage();
    // OK acts according to the area being shown, so the switch to the settings is made by hand
    // before the click.
    settings.m_messageArea->hide();
    settings.m_settingsArea->show();
    auto* spin = settings.findChild<QSpinBox*>("spinBox_timeout");
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->value(), 30);
    spin->setValue(0);
    EXPECT_EQ(spin->value(), 1);
    // The member follows the box as it changes, without waiting for OK, and takes the clamped
    // value: 0 became 1.
    EXPECT_EQ(settings.m_minTimeout, 1);
    spin->setValue(5000);
    EXPECT_EQ(spin->value(), 999);
    settings.findChild<QCheckBox*>("checkBox_autoOpenDir")->setChecked(true);
    QSignalSpy stored(&settings, &MessageDialog::SigDialogMoreSettings);
    settings.m_okButton->click();
    ASSERT_EQ(stored.count(), 1);
    // The test ticks only one check box; the other true comes from the dialog itself.
    EXPECT_EQ(stored.at(0), (QVariantList{999, true, true}));

    MessageDialog plain;
    QSignalSpy none(&plain, &MessageDialog::SigDialogMoreSettings);
    plain.m_okButton->click();
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(plain.result(), QDialog::Accepted);
}

TEST(MergeWindows, ProgressShowsPercentAndStopsOnce) {
    MergeProgressDialog progress;
    progress.m_progressBar->setMaximum(4);
    progress.m_progressBar->setValue(3);
    EXPECT_EQ(progress.m_percentLabel->text(), "75%");
    // The maximum changes first, while the value 3 still fits it. Then 1 of 3 is 33.3 and is shown
    // as 33, without a fraction.
    progress.m_progressBar->setMaximum(3);
    progress.m_progressBar->setValue(1);
    EXPECT_EQ(progress.m_percentLabel->text(), "33%");

    // Shown first, since otherwise the later check that the window is hidden would hold without
    // any click.
    progress.show();
    QSignalSpy stop(&progress, &MergeProgressDialog::SigStopMergeFiles);
    progress.findChild<QPushButton*>("button_delete")->click();
    EXPECT_EQ(stop.count(), 1);
    EXPECT_FALSE(progress.isVisible());

    progress.show();
    QTest::keyClick(&progress, Qt::Key_Escape);
    // Escape ends the same way as the button and adds exactly one signal, so closing does not send
    // a second one.
    EXPECT_EQ(stop.count(), 2);
    EXPECT_FALSE(progress.isVisible());
}

TEST(MergeWindows, SpinBoxReportsFocusLossAndShowsArrowsOnlyWithAValue) {
    MergeSpinBox box;
    EXPECT_EQ(box.minimum(), 1);
    EXPECT_EQ(box.maximum(), 1000);
    QSignalSpy lost(&box, &MergeSpinBox::focusLost);
    QFocusEvent out(QEvent::FocusOut);
    // Sent straight to the box, so the test needs neither a visible window nor real keyboard
    // focus.
    QCoreApplication::sendEvent(&box, &out);
    EXPECT_EQ(lost.count(), 1);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&box, &enter);
    EXPECT_TRUE(box.hovered());
    // A range of 0 to 0 is what a row without pages has. The box counted as hovered just before,
    // so this also shows that the state is dropped.
    box.setRange(0, 0);
    QCoreApplication::sendEvent(&box, &enter);
    EXPECT_FALSE(box.hovered());
}

// A range box in the table draws its arrows only while the pointer is on it: the pointer moved
// onto it and away again, under the program's style sheet in both themes.
TEST(MergeWindows, RangeBoxArrowsShowOnlyUnderThePointer) {
    testsupport::ThemedStyle style;
    for (int theme : {1, 2}) {
        SCOPED_TRACE(theme);
        style.apply(theme);
        // Built anew for each theme, after the style is applied, so nothing carries over from the
        // previous round.
        MergeDocTableWidget table;
        table.resize(600, 200);
        table.insertFileRow(record("a.pdf", 9), 0);
        table.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&table, testsupport::kEventDeadlineMs));
        auto* box = table.findChild<MergeSpinBox*>("startSpinBox");
        ASSERT_NE(box, nullptr);
        // The option is filled by hand because the spin box's own initStyleOption is protected.
        // The union of both rectangles covers the up and the down arrow.
        QStyleOptionSpinBox option;
        option.initFrom(box);
        option.subControls = QStyle::SC_All;
        option.buttonSymbols = box->buttonSymbols();
        const QRect arrows =
            box->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, box) |
            box->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, box);
        ASSERT_FALSE(arrows.isEmpty());
        // The arrows' area inside the box's frame, with a little of the box's ground beside it.
        const auto arrowInk = [&] {
            QApplication::processEvents();
            const QImage shot = box->grab().toImage();
            const QRect inside = shot.rect().adjusted(3, 3, -3, -3);
            // Two pixels are added on the left to take in some ground, and the cut with the inner
            // rectangle keeps the frame, 3 pixels on each side, from counting as ink.
            return testsupport::inkPixels(shot, arrows.adjusted(-2, 0, 0, 0) & inside, 1.5);
        };
        EXPECT_EQ(arrowInk(), 0) << "arrows drawn before the pointer came";
        QTest::mouseMove(box, box->rect().center());
        // The move arrives as an event, so the box must report the hover before it is drawn again.
        ASSERT_TRUE(testsupport::waitFor([box] { return box->hovered(); }));
        EXPECT_GT(arrowInk(), 0) << "no arrows under the pointer";
        // Near the lower left corner of the 600 by 200 table, below its only row.
        QTest::mouseMove(&table, QPoint(2, 190));
        ASSERT_TRUE(testsupport::waitFor([box] { return !box->hovered(); }));
        EXPECT_EQ(arrowInk(), 0) << "arrows stay after the pointer left";
    }
}

} // namespace
