// Page editing in the running program: the 页面 tab's grid of pages, reached by a click on the
// ribbon's tab, moves the document's view to the page clicked in it, and the page-subset box
// shows the selection of the document in front.
#include "documentwindowfixture.h"

#include "document/thumbnails/lazyloadlistwidget.h"
#include "ribbon/bar/mainribbon.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "ribbon/bar/pagesubsetbox.h"
#include "shell/titlebarwithtab/draggabletabbar.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"

#include "saribbonbar.h"
#include "saribbonwidgets.h"

#include <QLabel>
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

// The page-subset box follows the document in front: pages picked in one document's grid come
// back in the box when its tab is clicked again after working in another document's grid.
TEST_F(MainWindowPageEdit, ThePageSubsetBoxShowsTheSelectionOfTheDocumentInFront) {
    PageSubsetBox* box = window->findChild<MainWindowRibbon*>()->ribbon().pageSubsetBox();
    const auto pickInGrid = [&](int page) {
        MdiChild* child = window->activeMdiChild();
        clickRibbonTab(QStringLiteral("页面"));
        EXPECT_TRUE(testsupport::waitFor([child, page] {
            return child->editPageList() && child->editPageList()->isVisible() &&
                   child->editPageList()->count() >= page;
        }));
        LazyLoadListWidget* list = child->editPageList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, itemCentre(list, page));
        return child;
    };
    ASSERT_NE(open(makePdf("first.pdf", 6)), nullptr);
    MdiChild* first = pickInGrid(4);
    ASSERT_NE(open(makePdf("second.pdf", 3)), nullptr);
    MdiChild* second = pickInGrid(2);
    ASSERT_NE(first, second);
    ASSERT_EQ(box->comboBox()->currentText(), QStringLiteral("2"));

    QTabBar* tabs = window->titleBar()->tabBar();
    const struct {
        int tab;
        MdiChild* document;
        const char* pages;
    } rounds[] = {{1, first, "4"}, {2, second, "2"}, {1, first, "4"}};
    for (const auto& r : rounds) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(r.tab).center());
        ASSERT_TRUE(testsupport::waitFor([&] { return window->activeMdiChild() == r.document; }))
            << r.pages;
        EXPECT_EQ(box->comboBox()->currentText(), QString::fromUtf8(r.pages));
        EXPECT_EQ(box->label()->text(), QStringLiteral("选中1页"));
        EXPECT_EQ(r.document->pageSubsetText(), QString::fromUtf8(r.pages));
    }
}
