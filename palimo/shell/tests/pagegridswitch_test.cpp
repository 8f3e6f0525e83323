// The page grid of the 页面 tab and the switches around it: with two documents, whatever the
// order of document tabs, the home button and the ribbon's tabs, a document shows its grid while
// 页面 is the ribbon's tab and its page view as soon as another ribbon tab is chosen.
#include "documentwindowfixture.h"

#include "document/thumbnails/lazyloadlistwidget.h"
#include "home/hometab.h"
#include "saribbonbar.h"
#include "shell/titlebarwithtab/draggabletabbar.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"

#include <QAbstractButton>
#include <QStatusBar>
#include <QTabBar>
#include <eventwait.h>

namespace {

class PageGridSwitch : public DocumentWindowTest {
protected:
    // One user step: "grid" / "main" / "view" the ribbon's 页面 / 主页 / 视图 tab, "home" the
    // title bar's home button, "1" / "2" a document's tab.
    void step(const std::string& what) {
        TitleBarWithTab* bar = window->titleBar();
        if (what == "grid")
            clickRibbonTab(QStringLiteral("页面"));
        else if (what == "main")
            clickRibbonTab(QStringLiteral("主页"));
        else if (what == "view")
            clickRibbonTab(QStringLiteral("视图"));
        else if (what == "home")
            QTest::mouseClick(bar->findChild<QAbstractButton*>("btnHome"), Qt::LeftButton);
        else {
            const int position = std::stoi(what);
            QTest::mouseClick(bar->tabBar(), Qt::LeftButton, {},
                              bar->tabBar()->tabRect(position).center());
        }
        QApplication::processEvents();
    }
    bool onGridTab() const {
        auto* ribbon = window->findChild<SARibbonBar*>();
        return ribbon->ribbonTabBar()->tabText(ribbon->currentIndex()) == QStringLiteral("页面");
    }
    // The shown document shows its grid on 页面 and its page view on any other ribbon tab.
    ::testing::AssertionResult shownDocumentFollowsTheRibbon() const {
        if (window->homeTab() && window->homeTab()->isVisible())
            return ::testing::AssertionSuccess();
        MdiChild* child = window->activeMdiChild();
        if (!child)
            return ::testing::AssertionFailure() << "no active document";
        const bool grid = onGridTab();
        const bool waited = QTest::qWaitFor(
            [&] {
                const bool listShown = child->editPageList() && child->editPageList()->isVisible();
                return child->getPageRender(0)->isVisible() == !grid && listShown == grid;
            },
            testsupport::kEventDeadlineMs);
        if (waited)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << (grid ? "the grid" : "the page view") << " of "
                                             << child->filePath().toStdString() << " is not shown";
    }
};

} // namespace

TEST_F(PageGridSwitch, ThePageViewComesBackWhateverTheOrderOfSwitches) {
    const struct {
        const char* name;
        std::vector<std::string> steps;
    } cases[] = {
        {"home and back", {"1", "grid", "home", "1", "main"}},
        {"other document and back", {"1", "grid", "2", "1", "main"}},
        {"home, other document, back", {"1", "grid", "home", "2", "1", "main"}},
        {"other document's own tab", {"1", "grid", "2", "main", "1", "main", "2"}},
        {"both on the grid", {"1", "grid", "2", "grid", "1", "main", "2", "main"}},
        {"grid, another ribbon tab, away",
         {"1", "grid", "view", "2", "1", "grid", "home", "1", "main"}},
        {"twice round", {"1", "grid", "home", "1", "home", "1", "2", "1", "view"}},
    };
    PageRender* first = open(makePdf("first.pdf", 4));
    PageRender* second = open(makePdf("second.pdf", 4));
    ASSERT_TRUE(first && second);
    for (const auto& c : cases) {
        for (const std::string& s : c.steps) {
            step(s);
            EXPECT_TRUE(shownDocumentFollowsTheRibbon()) << c.name << ", after " << s;
        }
        // Each case ends off the grid: both documents show their pages then.
        step("main");
        for (const char* tab : {"1", "2"}) {
            step(tab);
            if (onGridTab())
                step("main");
            PageRender* view = window->activeMdiChild()->getPageRender(0);
            EXPECT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); },
                                        testsupport::kEventDeadlineMs))
                << c.name << ", document " << tab;
        }
    }
}

// The document area also activates windows of its own accord: the first home page starts the
// web engine, which activates the main window again and moves the focus, while the user may
// already have clicked a document's tab. Here the focus lands in the document behind, as it did
// then, right after the click on the tab of the one in front: the area stays with the tab's
// document, its grid and its name in the status bar.
TEST_F(PageGridSwitch, TheAreaStaysWithTheSelectedTabWhenTheFocusLandsBehindIt) {
    PageRender* first = open(makePdf("first.pdf", 4));
    PageRender* second = open(makePdf("second.pdf", 4));
    ASSERT_TRUE(first && second);
    step("2");
    step("grid");
    step("home");
    step("2");
    const auto secondInFront = [this, second] {
        MdiChild* child = window->activeMdiChild();
        auto* status = window->findChild<QStatusBar*>();
        return child && child->getPageRender(0) == second && status &&
               status->currentMessage() == QStringLiteral("second");
    };
    ASSERT_TRUE(QTest::qWaitFor(secondInFront, testsupport::kEventDeadlineMs));
    first->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor(secondInFront, testsupport::kEventDeadlineMs));
    EXPECT_EQ(window->titleBar()->currentTab(), 2);
    EXPECT_TRUE(onGridTab());
    EXPECT_TRUE(shownDocumentFollowsTheRibbon());
}
