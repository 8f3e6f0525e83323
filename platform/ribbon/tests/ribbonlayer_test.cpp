// The ribbon layer on its own: pannel columns, categories and tabs, tab alignment and its
// menu, the fold button and the bar's height.
#include "eventcount.h"
#include "saribbonbar.h"
#include "saribbonbuttongroupwidget.h"
#include "saribboncategory.h"
#include "saribbonpannel.h"
#include "saribbonquickaccessbar.h"
#include "saribbontoolbutton.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QToolButton>
#include <QTest>
#include <QWidgetAction>
#include <gtest/gtest.h>

namespace {
// Grid cell (row, column, row span) of a pannel item.
struct Cell {
    // A rowSpan of 3 covers the pannel's full height, 1 a single small row.
    int row, column, rowSpan;
    bool operator==(const Cell& o) const {
        return row == o.row && column == o.column && rowSpan == o.rowSpan;
    }
};

// The cast relies on the pannel's layout being a QGridLayout. For an item that is not in it
// indexOf gives -1 and getItemPosition leaves the start values alone, so the result is {-1, -1,
// 0}, which equals no cell expected below.
Cell cellOf(SARibbonPannel* pannel, QWidget* item) {
    auto* grid = static_cast<QGridLayout*>(pannel->layout());
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(item), &row, &column, &rowSpan, &columnSpan);
    return {row, column, rowSpan};
}
} // namespace

// Walks the column rule through one row of items: the large one takes column 0, three small ones
// fill rows 0 to 2 of column 1, the fourth opens column 2, the separator takes column 3 and ends
// that unfilled column, and the next large one lands in column 4.
TEST(RibbonPannel, LargeItemsFillAColumnAndSmallItemsStackThreeHigh) {
    SARibbonPannel pannel(QStringLiteral("p"));
    QAction large(QStringLiteral("大")), s1(QStringLiteral("1")), s2(QStringLiteral("2")),
        s3(QStringLiteral("3")), s4(QStringLiteral("4")), after(QStringLiteral("后"));
    SARibbonToolButton* b0 = pannel.addLargeAction(&large);
    SARibbonToolButton* b1 = pannel.addSmallAction(&s1);
    SARibbonToolButton* b2 = pannel.addSmallAction(&s2);
    SARibbonToolButton* b3 = pannel.addSmallAction(&s3);
    SARibbonToolButton* b4 = pannel.addSmallAction(&s4);
    pannel.addSeparator();
    SARibbonToolButton* b5 = pannel.addLargeAction(&after);

    EXPECT_EQ(cellOf(&pannel, b0), (Cell{0, 0, 3}));
    EXPECT_EQ(cellOf(&pannel, b1), (Cell{0, 1, 1}));
    EXPECT_EQ(cellOf(&pannel, b3), (Cell{2, 1, 1}));
    EXPECT_EQ(cellOf(&pannel, b4), (Cell{0, 2, 1}));
    EXPECT_EQ(cellOf(&pannel, b5), (Cell{0, 4, 3})); // column 3 is the separator
    // The property runs opposite to the row span: 1 for a large item that spans three rows, 3 for
    // a small one that spans one.
    EXPECT_EQ(b0->property("SARibbonPannelItem_RowProportion").toInt(), 1);
    EXPECT_EQ(b2->property("SARibbonPannelItem_RowProportion").toInt(), 3);
    EXPECT_EQ(b0->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(b2->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(b0->defaultAction(), &large);
    EXPECT_EQ(pannel.addLargeAction(nullptr), nullptr);
}

TEST(RibbonPannel, WidgetsAndWidgetActionsAreShownAsThemselves) {
    SARibbonPannel pannel(QStringLiteral("p"));
    auto* box = new QLabel(QStringLiteral("box"));
    QAction* wrapper = pannel.addLargeWidget(box);
    ASSERT_TRUE(qobject_cast<QWidgetAction*>(wrapper));
    EXPECT_EQ(box->parentWidget(), &pannel);
    EXPECT_EQ(box->property("SARibbonPannelItem_RowProportion").toInt(), 1);

    // Declared after the pannel, so destroyed before it: the action deletes its default widget,
    // which leaves the pannel while the pannel still exists.
    QWidgetAction holder(nullptr);
    auto* second = new QLabel(QStringLiteral("second"));
    holder.setDefaultWidget(second);
    // The action brings its own widget, so no tool button is made and there is none to return.
    EXPECT_EQ(pannel.addLargeAction(&holder), nullptr);
    EXPECT_EQ(second->parentWidget(), &pannel);
    EXPECT_FALSE(second->isHidden()) << "a default widget comes back hidden; the pannel shows it";
    EXPECT_FALSE(box->isHidden());
}

TEST(RibbonBar, TabsSwitchCategoriesAndHiddenOnesKeepTheirIndex) {
    SARibbonBar bar;
    SARibbonCategory* first = bar.addCategoryPage(QStringLiteral("主页"));
    SARibbonCategory* second = bar.addCategoryPage(QStringLiteral("标注"));
    SARibbonCategory* third = bar.addCategoryPage(QStringLiteral("视图"));
    second->setObjectName(QStringLiteral("categoryNote"));
    // Attached after the pages are added, so a signal sent while adding them is not counted and
    // the single one expected below comes from setCurrentIndex(2).
    QSignalSpy changed(&bar, &SARibbonBar::currentRibbonTabChanged);

    bar.setCurrentIndex(2);
    EXPECT_EQ(bar.currentIndex(), 2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
    EXPECT_TRUE(third->isVisibleTo(&bar) || !bar.isVisible());
    EXPECT_EQ(bar.categoryByObjectName(QStringLiteral("categoryNote")), second);

    bar.hideCategory(second);
    EXPECT_FALSE(bar.isCategoryVisible(second));
    EXPECT_TRUE(bar.isCategoryVisible(first));
    // The third page stays at index 2 while the second is hidden: hiding does not take a page out
    // of the list, so indexes held by callers stay valid.
    EXPECT_EQ(bar.categoryPages().indexOf(third), 2);
    EXPECT_EQ(first->minimumSizeHint().width(), 0) << "a narrow window clips, it is not held wide";
    bar.showCategory(second);
    EXPECT_TRUE(bar.isCategoryVisible(second));
    bar.setCurrentIndex(7); // out of range: ignored
    EXPECT_EQ(bar.currentIndex(), 2);
}

TEST(RibbonBar, AlignmentMenuSetsTheBarAndEveryCategory) {
    SARibbonBar bar;
    SARibbonCategory* a = bar.addCategoryPage(QStringLiteral("a"));
    SARibbonCategory* b = bar.addCategoryPage(QStringLiteral("b"));
    // The entries are triggered directly, without opening the menu, and picked by position: left
    // first, centre second.
    const QList<QAction*> entries = bar.tabAlignMenu()->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0)->text(), QStringLiteral("功能区按钮居左"));
    EXPECT_EQ(entries.at(1)->text(), QStringLiteral("功能区按钮居中"));

    entries.at(1)->trigger();
    // 132 is Qt::AlignCenter as a number: AlignHCenter (4) plus AlignVCenter (128). The 1 further
    // down is Qt::AlignLeft.
    EXPECT_EQ(bar.ribbonTabAlignment(), 132);
    EXPECT_EQ(int(a->pannelAlignment()), 132);
    EXPECT_EQ(int(b->pannelAlignment()), 132);
    entries.at(0)->trigger();
    EXPECT_EQ(bar.ribbonTabAlignment(), 1);
    EXPECT_EQ(int(b->pannelAlignment()), 1);
    // A category added later takes the bar's alignment too.
    bar.setRibbonTabAlignment(Qt::AlignCenter);
    EXPECT_EQ(int(bar.addCategoryPage(QStringLiteral("c"))->pannelAlignment()), 132);
}

TEST(RibbonBar, AlignmentMenuIsOfferedOnlyOffTabsAndButtons) {
    SARibbonBar bar;
    bar.resize(900, 200);
    SARibbonCategory* category = bar.addCategoryPage(QStringLiteral("主页"));
    QAction action(QStringLiteral("按钮"));
    SARibbonToolButton* button = category->addPannel(QStringLiteral("p"))->addLargeAction(&action);
    // Left alignment gathers the tab and the only pannel at the left, which keeps the right end of
    // the wide bar free for the empty point.
    bar.setRibbonTabAlignment(Qt::AlignLeft);
    bar.show();
    // The tab and button rectangles read below are only meaningful once the shown bar has been
    // laid out.
    QApplication::processEvents();

    // Both points are mapped into the bar's own coordinates, the same ones the empty point is
    // given in.
    const QPoint onTab = bar.ribbonTabBar()->mapTo(&bar, bar.ribbonTabBar()->tabRect(0).center());
    const QPoint onButton = button->mapTo(&bar, button->rect().center());
    const QPoint empty(bar.width() - 30, bar.height() - 10);
    EXPECT_FALSE(bar.tabAlignMenuAllowedAt(onTab));
    EXPECT_FALSE(bar.tabAlignMenuAllowedAt(onButton));
    EXPECT_TRUE(bar.tabAlignMenuAllowedAt(empty));
}

TEST(RibbonBar, HeightFoldButtonAndTitleRow) {
    // The checks below show what the three numbers are: 40 for the title row, 35 for the tab row,
    // 70 for the pannel area. Set before the bar is made, so that it starts with them.
    SARibbonBar::setStyleOption(SARibbonStyleOption(40, 35, 70));
    SARibbonBar bar;
    EXPECT_EQ(bar.height(), 35 + 70);
    EXPECT_EQ(bar.minimumModeButton(), nullptr);

    bar.showMinimumModeButton(true);
    QToolButton* fold = bar.minimumModeButton();
    ASSERT_NE(fold, nullptr);
    fold->click();
    EXPECT_TRUE(bar.isMinimumMode());
    // Folded, only the tab row is left: 105 - 70 = 35.
    EXPECT_EQ(bar.height(), 35);
    bar.showMinimumModeButton(false); // removing the button unfolds
    EXPECT_EQ(bar.minimumModeButton(), nullptr);
    EXPECT_FALSE(bar.isMinimumMode());
    bar.showMinimumModeButton(true);
    EXPECT_NE(bar.minimumModeButton(), nullptr);

    // A window button size that is not empty brings in the title row, 40 + 105 = 145; the empty
    // size below takes it away again.
    bar.setWindowButtonSize(QSize(120, 30));
    EXPECT_EQ(bar.height(), 40 + 35 + 70);
    bar.setWindowButtonSize(QSize(0, 0));
    EXPECT_EQ(bar.height(), 35 + 70);
    // The style option is static and outlives this bar, so the default is put back for the tests
    // that run later in the same process.
    SARibbonBar::setStyleOption(SARibbonStyleOption());
}

TEST(RibbonBar, QuickAccessAndRightGroupShowActions) {
    SARibbonBar bar;
    QAction open(QStringLiteral("打开")), find(QStringLiteral("查找"));
    QToolButton* quick = bar.quickAccessBar()->addAction(&open);
    bar.quickAccessBar()->addSeparator();
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(quick->defaultAction(), &open);
    EXPECT_EQ(quick->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // Set while the group has no action yet; the check after addAction shows that adding one keeps
    // the spacing.
    bar.rightButtonGroup()->setSpacing(15);
    EXPECT_EQ(bar.rightButtonGroup()->addAction(&find)->defaultAction(), &find);
    EXPECT_EQ(bar.rightButtonGroup()->spacing(), 15);
    EXPECT_EQ(bar.rightButtonGroup()->addAction(nullptr), nullptr);
}

// Pannels keep their widths: a narrow category scrolls them with its arrows instead of
// squeezing their buttons, and one that fits centres or left-aligns them without arrows.
TEST(RibbonCategory, PannelsKeepTheirWidthsAndScrollWhenTheRowIsTooWide) {
    SARibbonCategory category(QStringLiteral("主页"));
    QList<QAction*> actions;
    for (int p = 0; p < 4; ++p) {
        SARibbonPannel* pannel = category.addPannel(QStringLiteral("p%1").arg(p));
        for (int b = 0; b < 3; ++b) {
            // Owned by the category, which deletes the actions with itself.
            actions << new QAction(QStringLiteral("一个很长的按钮文字%1").arg(b), &category);
            pannel->addLargeAction(actions.last());
        }
    }
    category.resize(300, 90);
    category.show();
    QApplication::processEvents();
    for (SARibbonPannel* pannel : category.pannelList())
        EXPECT_EQ(pannel->width(), pannel->sizeHint().width());
    // The distance the row can scroll: its natural width less the width on view. The assertion
    // after it makes sure that the texts are wide enough for the arrow checks to mean something.
    const int overflow = category.sizeHint().width() - category.width();
    ASSERT_GT(overflow, 0);
    auto* left = category.findChild<QToolButton*>(QStringLiteral("ribbonScrollLeft"));
    auto* right = category.findChild<QToolButton*>(QStringLiteral("ribbonScrollRight"));
    // At offset 0 nothing is hidden to the left, so only the right arrow shows.
    EXPECT_TRUE(left->isHidden());
    EXPECT_FALSE(right->isHidden());
    // The right arrow hides at the end of the row, which ends the loop; the limit of 50 keeps a
    // row that never gets there from hanging the test.
    for (int i = 0; i < 50 && !right->isHidden(); ++i)
        right->click();
    // The last step is cut short to stop exactly at the end, not a full step beyond it.
    EXPECT_EQ(category.scrollOffset(), overflow);
    // QRect::right() is one less than left plus width, hence the + 1.
    EXPECT_EQ(category.pannelList().last()->geometry().right() + 1, category.width());
    EXPECT_FALSE(left->isHidden());

    // Leaves 200 pixels to spare; centred, half of them go on each side, so the first pannel
    // starts at x = 100.
    category.resize(category.sizeHint().width() + 200, 90);
    category.setPannelAlignment(Qt::AlignCenter);
    QApplication::processEvents();
    EXPECT_EQ(category.scrollOffset(), 0);
    EXPECT_EQ(category.pannelList().first()->x(), 100);
    EXPECT_TRUE(left->isHidden() && right->isHidden());
}

// A pannel whose content changes size relayouts the row; with nothing moved the arrow shown over
// the row is not painted again, and both arrows stay above the pannels, also one added later.
TEST(RibbonCategory, ARelayoutWithNothingMovedLeavesTheArrowsUnpaintedAndOnTop) {
    SARibbonCategory category(QStringLiteral("主页"));
    QLabel* label = nullptr;
    for (int p = 0; p < 4; ++p) {
        SARibbonPannel* pannel = category.addPannel(QStringLiteral("p%1").arg(p));
        pannel->addLargeAction(new QAction(QStringLiteral("一个很长的按钮文字%1").arg(p), &category));
        if (p == 0) {
            label = new QLabel(QStringLiteral("第1页"));
            pannel->addLargeWidget(label);
        }
    }
    category.resize(300, 90);
    category.show();
    // The first paint belongs to showing the window, so the counter is installed only after the
    // window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&category));
    auto* left = category.findChild<QToolButton*>(QStringLiteral("ribbonScrollLeft"));
    auto* right = category.findChild<QToolButton*>(QStringLiteral("ribbonScrollRight"));
    ASSERT_FALSE(right->isHidden());
    testsupport::EventCount paints(QEvent::Paint, right);
    for (int page = 2; page <= 4; ++page) {
        // Only the digit changes, so the label keeps its width in a font whose digits are equally
        // wide, and nothing in the row has to move.
        label->setText(QStringLiteral("第%1页").arg(page));
        // Delivers the layout requests posted by the new text to every receiver at once;
        // processEvents then handles what follows from them, including paints, before the next
        // text is set.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
    EXPECT_EQ(paints.count, 0);
    category.addPannel(QStringLiteral("后加"));
    QApplication::processEvents();
    // Qt keeps child widgets in stacking order, the last one topmost, and a new child is appended.
    // The added pannel would therefore cover the arrows unless they are raised again, left first
    // and then right.
    const QObjectList& kids = category.children();
    ASSERT_GE(kids.size(), 2);
    EXPECT_EQ(kids.at(kids.size() - 2), left);
    EXPECT_EQ(kids.last(), right);
}
