// Page editing in the running program: the 页面 tab's grid of pages, reached by a click on the
// ribbon's tab, moves the document's view to the page clicked in it, and the page-subset box
// shows the selection of the document in front and selects the pages typed into it.
#include "documentwindowfixture.h"

#include "document/thumbnails/lazyloadlistwidget.h"
#include "ribbon/bar/mainribbon.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "ribbon/bar/pagesubsetbox.h"
#include "shell/titlebarwithtab/draggabletabbar.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"

#include "saribbonbar.h"
#include "saribbonwidgets.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionComboBox>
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

// A page range typed into the page-subset box and confirmed with Enter selects those pages in
// the grid and stays in the box as typed, one page as well as several; a subset's name typed
// chooses that subset. Opening the box's list and closing it without a choice keeps the range.
TEST_F(MainWindowPageEdit, ARangeTypedIntoThePageSubsetBoxSelectsItsPages) {
    ASSERT_NE(open(makePdf("typed.pdf", 6)), nullptr);
    MdiChild* child = window->activeMdiChild();
    clickRibbonTab(QStringLiteral("页面"));
    ASSERT_TRUE(testsupport::waitFor([child] {
        return child->editPageList() && child->editPageList()->isVisible() &&
               child->editPageList()->count() == 6;
    }));
    LazyLoadListWidget* list = child->editPageList();
    PageSubsetBox* box = window->findChild<MainWindowRibbon*>()->ribbon().pageSubsetBox();
    QComboBox* combo = box->comboBox();
    ASSERT_TRUE(combo->isVisible());
    const auto type = [&](const QString& text) {
        QTest::mouseClick(combo->lineEdit(), Qt::LeftButton, {},
                          combo->lineEdit()->rect().center());
        ASSERT_TRUE(testsupport::waitFor([combo] { return combo->lineEdit()->hasFocus(); }));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        if (text.at(0).unicode() < 128) {
            QTest::keyClicks(focus, text);
        } else { // Chinese comes through the input method
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(focus, &commit);
        }
        QTest::keyClick(focus, Qt::Key_Return);
    };
    const struct {
        const char* typed;
        const char* pages;
        int count;
    } rows[] = {{"2", "2", 1}, {"1", "1", 1}, {"4", "4", 1}, {"3-4", "3-4", 2},
                {"偶数页面", "2,4,6", 3}, {"2", "2", 1}};
    for (const auto& r : rows) {
        const QString typed = QString::fromUtf8(r.typed);
        type(typed);
        EXPECT_EQ(combo->currentText().toStdString(), r.typed);
        EXPECT_EQ(box->label()->text().toStdString(),
                  QStringLiteral("选中%1页").arg(r.count).toStdString())
            << r.typed;
        EXPECT_EQ(list->selectedPagesText().toStdString(), r.pages) << r.typed;
    }

    // The list opened by its arrow and closed with Escape, no subset chosen.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = true;
    const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxArrow, combo);
    QTest::mouseClick(combo, Qt::LeftButton, {}, arrow.center());
    ASSERT_TRUE(testsupport::waitFor([combo] { return combo->view()->isVisible(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(testsupport::waitFor([combo] { return !combo->view()->isVisible(); }));
    EXPECT_EQ(combo->currentText().toStdString(), "2");
    EXPECT_EQ(box->label()->text().toStdString(), "选中1页");
    EXPECT_EQ(list->selectedPagesText().toStdString(), "2");
}
