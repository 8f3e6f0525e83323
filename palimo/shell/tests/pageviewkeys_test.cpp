// Keys pressed in a page view after a click into it: Home and End go to the first and last
// page, Ctrl+Y redoes as Ctrl+Shift+Z does, and Ctrl+Tab / Ctrl+Shift+Tab step through the
// title bar's places to the right and to the left, round through home.
#include "documentwindowfixture.h"

#include "foundation/widgets/frame/stylemdiarea.h"
#include "home/hometab.h"
#include "ribbonpress.h"
#include "shell/titlebarwithtab/draggabletabbar.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"

#include <eventwait.h>
#include <QAbstractButton>
#include <QMdiSubWindow>
#include <QUuid>

namespace {

class PageViewKeys : public DocumentWindowTest {
protected:
    // Clicks into the view; the widget that has the keyboard then.
    static QWidget* clickInto(PageRender* view) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->rect().center());
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == view || view->isAncestorOf(focus)) ? focus : nullptr;
    }
};

} // namespace

TEST_F(PageViewKeys, HomeEndAndTheRedoKeysWorkInTheFocusedView) {
    // Notes are kept per document content: this run's document is its own.
    const std::string unique = QUuid::createUuid().toString().toStdString();
    PageRender* view = open(makePdf(
        "keys.pdf", 6, [&](testsupport::PdfFixture& f, int) { f.text(40, 380, 8, unique); }));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([view] { return !view->noteFilePath().isEmpty(); },
                                 testsupport::kEventDeadlineMs));
    // A bookmark through the ribbon gives something to undo and redo.
    ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().bookmarkAct));
    ASSERT_EQ(view->objects().size(), 1u);
    QWidget* focus = clickInto(view);
    ASSERT_NE(focus, nullptr);

    const struct {
        const char* name;
        QKeySequence key;
        std::function<bool()> done;
    } cases[] = {
        {"End", QKeySequence(Qt::Key_End), [&] { return view->currentPage() == 6; }},
        {"Home", QKeySequence(Qt::Key_Home), [&] { return view->currentPage() == 1; }},
        {"End again", QKeySequence(Qt::Key_End), [&] { return view->currentPage() == 6; }},
        {"Ctrl+Z", QKeySequence(Qt::CTRL | Qt::Key_Z), [&] { return view->objects().empty(); }},
        {"Ctrl+Y", QKeySequence(Qt::CTRL | Qt::Key_Y), [&] { return view->objects().size() == 1; }},
        {"Ctrl+Z again", QKeySequence(Qt::CTRL | Qt::Key_Z),
         [&] { return view->objects().empty(); }},
        {"Ctrl+Shift+Z", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
         [&] { return view->objects().size() == 1; }},
        {"Home again", QKeySequence(Qt::Key_Home), [&] { return view->currentPage() == 1; }},
    };
    for (const auto& c : cases) {
        QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : view;
        QTest::keySequence(keys, c.key);
        EXPECT_TRUE(QTest::qWaitFor(c.done, testsupport::kEventDeadlineMs)) << c.name;
    }
}

// Three documents: from each focused view the keys go one place right or left, wrapping
// through home at both ends; the shown document and the highlighted tab stay in step.
TEST_F(PageViewKeys, CtrlTabAndCtrlShiftTabStepRightAndLeftRoundThroughHome) {
    PageRender* views[] = {open(makePdf("one.pdf", 2)), open(makePdf("two.pdf", 2)),
                           open(makePdf("three.pdf", 2))};
    for (PageRender* view : views)
        ASSERT_NE(view, nullptr);
    TitleBarWithTab* bar = window->titleBar();
    const auto isAt = [&](int position) {
        if (position == 0)
            return bar->currentTab() == 0 && window->homeTab() && window->homeTab()->isVisible();
        return bar->currentTab() == position &&
               window->mdiArea()->activeSubWindow() ==
                   window->mdiArea()->subWindowList().value(position - 1) &&
               views[position - 1]->isVisible();
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const struct {
        int from;
        Qt::Key key; // the keyboard sends Shift+Tab as Backtab
        Qt::KeyboardModifiers modifiers;
        int to;
    } cases[] = {
        {1, Qt::Key_Tab, ctrl, 2},          {2, Qt::Key_Tab, ctrl, 3},
        {3, Qt::Key_Tab, ctrl, 0},          {3, Qt::Key_Backtab, ctrlShift, 2},
        {2, Qt::Key_Backtab, ctrlShift, 1}, {1, Qt::Key_Backtab, ctrlShift, 0},
        {2, Qt::Key_Tab, ctrlShift, 1},
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.from) + " -> " + std::to_string(c.to);
        QTest::mouseClick(bar->tabBar(), Qt::LeftButton, {},
                          bar->tabBar()->tabRect(c.from).center());
        ASSERT_TRUE(isAt(c.from)) << name;
        QWidget* focus = clickInto(views[c.from - 1]);
        ASSERT_NE(focus, nullptr) << name;
        QTest::keyClick(focus, c.key, c.modifiers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return isAt(c.to); }, testsupport::kEventDeadlineMs))
            << name << ": the title bar is at " << bar->currentTab();
    }
}
