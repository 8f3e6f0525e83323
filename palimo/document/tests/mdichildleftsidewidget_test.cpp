// The left strip: checking and unchecking its tab buttons, the mode menu and what floating mode
// changes about the buttons.
#include "document/leftareastate.h"
#include "document/mdichildleftsidewidget.h"
#include "eventcount.h"

#include <eventwait.h>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test builds its own strip, drives it with clicks, keys, menu actions or sent events, and
// reads the result from signal spies and button state. The display mode is not held by the strip
// but in the global g_leftAreaMode, where 0 is fixed and 1 is floating. The fixture therefore
// resets it on both sides of a test, or a test that ends in floating mode would leave 1 behind for
// the next one.
class StripTest : public ::testing::Test {
protected:
    void SetUp() override { g_leftAreaMode = 0; }
    void TearDown() override { g_leftAreaMode = 0; }
};

// Indices come out in ascending order, so comparing with a one-element list proves both that this
// tab is checked and that no other one is.
QList<int> checkedButtons(const MdiChildLeftSideWidget& strip) {
    QList<int> out;
    for (int i = 0; i < MdiChildLeftSideWidget::kTabButtonCount; ++i) {
        if (strip.tabButton(i)->isChecked())
            out << i;
    }
    return out;
}

} // namespace

TEST_F(StripTest, ASecondClickOnTheCheckedTabReportsItUnchecked) {
    MdiChildLeftSideWidget strip;
    QSignalSpy checked(&strip, &MdiChildLeftSideWidget::buttonChecked);
    strip.tabButton(2)->click();
    // Clicking the checked tab clears it, so the strip can have no tab checked at all. The next
    // click on 4 then reports only its own check, which is why three clicks give exactly three
    // signals.
    strip.tabButton(2)->click();
    strip.tabButton(4)->click();
    ASSERT_EQ(checked.count(), 3);
    EXPECT_EQ(checked.at(0), (QList<QVariant>{2, true}));
    EXPECT_EQ(checked.at(1), (QList<QVariant>{2, false}));
    EXPECT_EQ(checked.at(2), (QList<QVariant>{4, true}));
    EXPECT_EQ(checkedButtons(strip), QList<int>{4});
    EXPECT_EQ(strip.currentIndex(), 4);
    EXPECT_EQ(strip.checkedButton(), strip.tabButton(4));
}

TEST_F(StripTest, SetCheckedButtonAndUncheckAll) {
    MdiChildLeftSideWidget strip;
    strip.setCheckedButton(1, true);
    EXPECT_EQ(checkedButtons(strip), QList<int>{1});
    EXPECT_EQ(strip.currentIndex(), 1);
    // Index -1 with false clears the check mark without naming a tab, while the current index
    // stays at 1.
    strip.setCheckedButton(-1, false);
    EXPECT_TRUE(checkedButtons(strip).isEmpty());
    EXPECT_EQ(strip.checkedButton(), nullptr);
    EXPECT_EQ(strip.currentIndex(), 1); // an index outside the tabs does not move the tab
    strip.setCheckedButton(3, true);
    strip.uncheckAll();
    EXPECT_TRUE(checkedButtons(strip).isEmpty());
    EXPECT_EQ(strip.checkedButton(), nullptr);
}

TEST_F(StripTest, AltShiftOneClicksTheCatalogButton) {
    MdiChildLeftSideWidget strip;
    strip.show();
    strip.activateWindow();
    // Qt triggers window shortcuts only in the active window, so the test stops here if activation
    // does not arrive in time.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&strip, testsupport::kEventDeadlineMs));
    QSignalSpy checked(&strip, &MdiChildLeftSideWidget::buttonChecked);
    QTest::keyClick(&strip, Qt::Key_1, Qt::AltModifier | Qt::ShiftModifier);
    ASSERT_EQ(checked.count(), 1);
    EXPECT_EQ(checked.at(0), (QList<QVariant>{0, true}));
}

TEST_F(StripTest, TheModeMenuSwitchesTheProcessWideModeOnceAndTheButtonsFollow) {
    MdiChildLeftSideWidget strip;
    strip.setCheckedButton(2, true);
    QSignalSpy changed(&strip, &MdiChildLeftSideWidget::SigDisPlayModeChanged);
    strip.fixedModeAction()->trigger(); // the current mode: nothing happens
    EXPECT_EQ(changed.count(), 0);

    strip.floatingModeAction()->trigger();
    EXPECT_EQ(g_leftAreaMode, 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(strip.floatingModeAction()->isChecked());
    EXPECT_TRUE(strip.modeButton()->isChecked());
    EXPECT_TRUE(strip.modeButton()->styleSheet().contains("suspension_mode_normal.png"));
    for (int i = 0; i < MdiChildLeftSideWidget::kTabButtonCount; ++i)
        EXPECT_FALSE(strip.tabButton(i)->isCheckable());
    // The click leaves no button checked, since none is checkable now, but the strip still
    // remembers the choice. That is why the return to fixed mode checks tab 1 and not tab 2, which
    // was set at the start.
    strip.tabButton(1)->click();
    EXPECT_TRUE(checkedButtons(strip).isEmpty());

    strip.fixedModeAction()->trigger();
    EXPECT_EQ(g_leftAreaMode, 0);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(strip.modeButton()->styleSheet().contains("fix_mode_normal.png"));
    // The last chosen tab is checked again.
    EXPECT_EQ(checkedButtons(strip), QList<int>{1});
}

TEST_F(StripTest, InFloatingModeTheButtonsReportHoverAndShowNoToolTips) {
    MdiChildLeftSideWidget strip;
    QSignalSpy enter(&strip, &MdiChildLeftSideWidget::SigMouseEnterLeftSideButton);
    QSignalSpy leave(&strip, &MdiChildLeftSideWidget::SigMouseLeaveLeftSideButton);
    // These events can live on the stack and be sent repeatedly because sendEvent delivers
    // synchronously and does not take ownership, unlike postEvent.
    QEvent enterEvent(QEvent::Enter);
    QEvent leaveEvent(QEvent::Leave);
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), QPoint(2, 2));
    // A watcher that runs after the strip's filter sees only what the strip lets through.
    testsupport::EventCount watch(QEvent::ToolTip);
    QAbstractButton* button = strip.tabButton(3);
    // Qt runs the most recently installed filter first. Removing the strip's filter and installing
    // it again after the watcher puts the strip ahead; in the other order the watcher would count
    // tips the strip goes on to swallow.
    button->removeEventFilter(&strip);
    button->installEventFilter(&watch);
    button->installEventFilter(&strip);

    QCoreApplication::sendEvent(button, &enterEvent);
    EXPECT_EQ(enter.count(), 0); // fixed mode: no hover reports
    QCoreApplication::sendEvent(button, &tip);
    // This count of 1 shows that the watcher works and that fixed mode lets tips through.
    EXPECT_EQ(watch.count, 1);

    strip.floatingModeAction()->trigger();
    QCoreApplication::sendEvent(strip.tabButton(3), &enterEvent);
    QCoreApplication::sendEvent(strip.tabButton(3), &leaveEvent);
    ASSERT_EQ(enter.count(), 1);
    EXPECT_EQ(enter.at(0).first().toInt(), 3);
    EXPECT_EQ(leave.count(), 1);
    // The same tip is sent again in floating mode. The count staying at 1, not rising to 2, shows
    // that the strip consumed it.
    QCoreApplication::sendEvent(button, &tip);
    EXPECT_EQ(watch.count, 1);
}

TEST_F(StripTest, TheHideButtonAsksToHide) {
    MdiChildLeftSideWidget strip;
    QSignalSpy hide(&strip, &MdiChildLeftSideWidget::SigHideLeftSideWidget);
    strip.hideButton()->click();
    EXPECT_EQ(hide.count(), 1);
}
