// Page editing in the running program: the 页面 tab's grid of pages, reached by a click on the
// ribbon's tab, moves the document's view to the page clicked in it.
#include "documentwindowfixture.h"

#include "document/thumbnails/lazyloadlistwidget.h"

#include "saribbonbar.h"

#include <QTabBar>
#include <eventwait.h>

namespace {

class MainWindowPageEdit : public DocumentWindowTest {
protected:
    static QPoint itemCentre(LazyLoadListWidget* list, int page) {
        return list->visualItemRect(list->item(page - 1)).center();
    }
};

} // namespace

TEST_F(MainWindowPageEdit, APlainClickInThePageGridMovesTheViewOtherClicksOnlySelect) {
    PageRender* view = open(makePdf("grid.pdf", 6));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->currentPage(), 1);
    MdiChild* child = window->activeMdiChild();
    clickRibbonTab(QStringLiteral("页面"));
    ASSERT_TRUE(testsupport::waitFor([child] {
        return child->editPageList() && child->editPageList()->isVisible() &&
               child->editPageList()->count() >= 5;
    }));
    LazyLoadListWidget* list = child->editPageList();
    QWidget* cells = list->viewport();

    QTest::mouseClick(cells, Qt::LeftButton, {}, itemCentre(list, 4));
    EXPECT_EQ(list->selectedPagesText(), QStringLiteral("4"));
    // Gathering pages for the page commands leaves the view where it is.
    QTest::mouseClick(cells, Qt::LeftButton, Qt::ControlModifier, itemCentre(list, 2));
    QTest::mouseClick(cells, Qt::LeftButton, Qt::ShiftModifier, itemCentre(list, 5));
    EXPECT_EQ(list->selectedPagesText(), QStringLiteral("2-5"));

    clickRibbonTab(QStringLiteral("主页"));
    ASSERT_TRUE(testsupport::waitFor([view] { return view->isVisible(); }));
    EXPECT_TRUE(testsupport::waitFor([view] { return view->currentPage() == 4; }))
        << view->currentPage();
}
