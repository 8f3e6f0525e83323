// The word-count dialog: its eight values as given, dragging by its title frame and both ways
// of closing it.
#include "tools/wordcount/wordcountdialog.h"

#include "eventwait.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(WordCount, ShowsTheCountsAsGivenWithoutGrouping) {
    // A zero, a negative and a seven-digit number stand among the values, so a blank for 0, a
    // dropped sign or a separator as in 1,234,567 would fail the test.
    const WordCounts counts{{12, 0, -3, 1234567, 5, 6, 7, 8}};
    WordCountDialog dialog(&counts, nullptr, true);
    const char* names[] = {"label_pageNo", "label_wordNo", "label_cNoSp", "label_cNoNSp",
                           "label_cnNo",   "label_nocnNo", "label_lineNo", "label_pucNo"};
    const QStringList shown = {"12", "0", "-3", "1234567", "5", "6", "7", "8"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dialog.findChild<QLabel*>(names[i])->text(), shown[i]) << names[i];
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dialog.windowTitle(), "字数统计");

    WordCountDialog framed(&counts, nullptr, false);
    // This dialog is never shown, so isVisible() would be false for all its widgets. isHidden() is
    // true only for a widget that was itself hidden.
    EXPECT_TRUE(framed.findChild<QWidget*>("frame_title")->isHidden());
}

TEST(WordCount, DragsByItsTitleAndClosesByEitherButton) {
    const WordCounts counts{};
    WordCountDialog dialog(&counts, nullptr, true);
    dialog.move(100, 100);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, testsupport::kEventDeadlineMs));
    QWidget* title = dialog.findChild<QWidget*>("frame_title");
    const QPoint before = dialog.pos();
    QTest::mousePress(title, Qt::LeftButton, {}, QPoint(50, 10));
    // A move has no button of its own, so the first button argument is NoButton and the held left
    // button goes into the second.
    QMouseEvent move(QEvent::MouseMove, QPoint(80, 30), title->mapToGlobal(QPoint(80, 30)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(title, &move);
    QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(80, 30));
    // The pointer went from (50, 10) to (80, 30) inside the title, 30 to the right and 20 down.
    EXPECT_EQ(dialog.pos(), before + QPoint(30, 20));

    dialog.findChild<QPushButton*>("ptn_ok")->click();
    EXPECT_FALSE(dialog.isVisible());
    // The first button has hidden the dialog, so it is shown again to give the second one
    // something to close.
    dialog.show();
    dialog.findChild<QPushButton*>("ptn_close")->click();
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
