// The left area: its five named pages, tab activation and the hover and border-line behaviour.
#include "document/pageleftarea.h"

#include <QCoreApplication>
#include <QFrame>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

// Builds a fresh area for each test and checks it from outside through its accessors, its signals
// and its child widgets. Choosing a tab, hovering and a panel's close request are each followed to
// the signal they cause, and resizing is followed to the position of the border line.
TEST(PageLeftArea, HoldsTheFivePanelsInStripOrderBehindAHiddenTabBar) {
    PageLeftArea area;
    EXPECT_EQ(area.objectName(), QStringLiteral("PageLeftArea"));
    // The order matters: tab_5 sits before tab_4, so index 3 is tab_5.
    const QStringList names = {"tab", "tab_2", "tab_3", "tab_5", "tab_4"};
    for (int i = 0; i < PageLeftArea::kPageCount; ++i)
        EXPECT_EQ(area.widget(i)->objectName(), names[i]);
    EXPECT_EQ(area.widget(5), nullptr);
    EXPECT_EQ(area.currentIndex(), 0);
    EXPECT_TRUE(area.tabWidget()->tabBar()->isHidden());
    EXPECT_EQ(area.minimumWidth(), 250);
    EXPECT_EQ(area.maximumWidth(), 440);
}

TEST(PageLeftArea, SetCurrentTabAnnouncesEveryChoiceEvenTheCurrentOne) {
    PageLeftArea area;
    QSignalSpy activated(&area, &PageLeftArea::tabActived);
    area.setCurrentTab(3);
    area.setCurrentTab(3);
    // Choosing 3 twice must give two signals, though the second call changes no page.
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated.at(1).first().toInt(), 3);
    EXPECT_EQ(area.currentIndex(), 3);
}

TEST(PageLeftArea, ReportsHoverAndPassesPanelCloseRequestsOn) {
    PageLeftArea area;
    QSignalSpy hover(&area, &PageLeftArea::SigMouseHoverChanged);
    QSignalSpy close(&area, &PageLeftArea::requestClose);
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&area, &enter);
    QCoreApplication::sendEvent(&area, &leave);
    ASSERT_EQ(hover.count(), 2);
    EXPECT_TRUE(hover.at(0).first().toBool());
    EXPECT_FALSE(hover.at(1).first().toBool());
    // Called directly in place of a panel's request; one call must give one requestClose.
    area.OnSubRequestClose();
    EXPECT_EQ(close.count(), 1);
}

TEST(PageLeftArea, TheRightBorderLineFollowsEveryResize) {
    PageLeftArea area;
    area.show();
    // The widths both grow and shrink, and all lie within the 250 to 440 limits, so no resize is
    // clamped.
    for (int width : {300, 260, 440}) {
        area.resize(width, 500);
        QCoreApplication::processEvents();
        // Stays -1 if no vertical line is found, which fails the check below.
        int rightmost = -1;
        for (QFrame* line : area.findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (line->frameShape() == QFrame::VLine)
                rightmost = std::max(rightmost, line->x());
        }
        // Positions count from 0, so at width 300 the last pixel column is 299.
        EXPECT_EQ(rightmost, width - 1);
    }
}
