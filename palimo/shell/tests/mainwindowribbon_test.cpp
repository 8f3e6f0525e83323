// The ribbon in the real main window at the narrowest width it promises (1200 px) and wider:
// every tool button shows its whole label, apart from its neighbours, and can be reached.
#include "dialoganswers.h"
#include "documentwindowfixture.h"
#include "shownmainwindow.h"

#include "foundation/widgets/notices/statustexts.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "contrast.h"
#include "foundation/widgets/themehelper.h"
#include "ribbon/settings/themeswitch.h"
#include "saribbonbar.h"
#include "saribboncategory.h"
#include "saribbonpannel.h"
#include "saribbontoolbutton.h"
#include "search/find/searchdialog.h"
#include "shell/titlebarwithtab/draggabletabbar.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"

#include <QFontMetrics>
#include <QImage>
#include <QLayout>
#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <eventwait.h>

namespace {

class MainWindowRibbonLayout : public ShownMainWindow {};

// The width a button needs for its label (large buttons show it under the icon, small ones
// beside it).
int labelWidth(const QToolButton* button) {
    const int text = button->fontMetrics().horizontalAdvance(button->text());
    return button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon
               ? text + button->iconSize().width()
               : text;
}

TEST_F(MainWindowRibbonLayout, EveryLabelIsWholeAndApartAtTwelveHundredPixelsAndWider) {
    auto* bar = window.findChild<SARibbonBar*>();
    ASSERT_TRUE(bar);
    for (int width : {1200, 1600}) {
        window.resize(width, 700);
        for (int index = 0; index < bar->categoryPages().size(); ++index) {
            SARibbonCategory* category = bar->categoryPages().at(index);
            if (!bar->isCategoryVisible(category))
                continue;
            bar->setCurrentIndex(bar->categoryPages().indexOf(category));
            // Laid out as when the tab is shown.
            for (SARibbonPannel* pannel : category->pannelList())
                pannel->layout()->activate();
            category->updateItemGeometry();
            const QString where =
                QString("%1 px, %2").arg(width).arg(category->windowTitle());
            QList<SARibbonToolButton*> buttons;
            for (SARibbonPannel* pannel : category->pannelList())
                for (auto* b : pannel->findChildren<SARibbonToolButton*>())
                    if (b->isVisibleTo(pannel) && !b->text().isEmpty())
                        buttons << b;
            for (SARibbonToolButton* b : buttons)
                EXPECT_GE(b->width(), labelWidth(b))
                    << where.toStdString() << ": " << b->text().toStdString();
            for (int i = 0; i < buttons.size(); ++i)
                for (int j = i + 1; j < buttons.size(); ++j) {
                    const QRect a(buttons[i]->mapTo(category, QPoint()), buttons[i]->size());
                    const QRect c(buttons[j]->mapTo(category, QPoint()), buttons[j]->size());
                    EXPECT_FALSE(a.intersects(c))
                        << where.toStdString() << ": " << buttons[i]->text().toStdString()

                        << " / " << buttons[j]->text().toStdString();
                }
        }
    }
}

// A tool bar's extension pop-up left open would stay where the old geometry put it: the
// title bar's maximise button closes it before the window changes its size.
TEST_F(MainWindowRibbonLayout, MaximiseButtonClosesAnOpenToolBarExtension) {
    auto* tools = new QToolBar(&window);
    for (int i = 0; i < 60; ++i)
        tools->addAction(QStringLiteral("tool %1").arg(i));
    window.addToolBar(tools);
    auto* extension = tools->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_TRUE(extension);
    ASSERT_TRUE(testsupport::waitFor([extension] { return extension->isVisible(); }));
    QTest::mouseClick(extension, Qt::LeftButton);
    ASSERT_TRUE(extension->isChecked()) << "the extension pop-up is open";
    auto* maximise = window.titleBar()->findChild<QPushButton*>(QStringLiteral("btnMaxRestore"));
    ASSERT_TRUE(maximise);
    QTest::mouseClick(maximise, Qt::LeftButton);
    EXPECT_FALSE(extension->isChecked());
    EXPECT_TRUE(testsupport::waitFor([this] { return window.isMaximized(); }));
}

// With a document open at 1200 x 800, every button and box of every ribbon tab can be brought
// whole and uncovered into the window: shown at once, or by clicks where the tab's right arrow
// shows.
class MainWindowRibbonReach : public DocumentWindowTest {};

TEST_F(MainWindowRibbonReach, EveryTabsButtonsCanBeReachedAtTwelveHundredPixels) {
    MainWindow& window = *this->window;
    window.resize(1200, 800);
    QTest::qWait(50);
    ASSERT_TRUE(open(makePdf("ribbon.pdf", 2)));
    auto* bar = window.findChild<SARibbonBar*>();
    ASSERT_TRUE(bar);
    for (SARibbonCategory* category : bar->categoryPages()) {
        if (!bar->isCategoryVisible(category))
            continue;
        bar->setCurrentIndex(bar->categoryPages().indexOf(category));
        ASSERT_TRUE(testsupport::waitFor([category] { return category->width() > 200; }))
            << category->windowTitle().toStdString() << " " << category->width();
        QList<QWidget*> items;
        for (SARibbonPannel* pannel : category->pannelList())
            for (QWidget* w : pannel->findChildren<QWidget*>())
                if (w->parentWidget() == pannel && w->isVisibleTo(pannel) &&
                    (qobject_cast<QToolButton*>(w) || w->inherits("QComboBox") ||
                     w->findChild<QComboBox*>()))
                    items << w;
        ASSERT_FALSE(items.isEmpty()) << category->windowTitle().toStdString();
        auto* left = category->findChild<QToolButton*>("ribbonScrollLeft");
        auto* right = category->findChild<QToolButton*>("ribbonScrollRight");
        // A shown arrow hides what lies under it: the row must not show through it (over a
        // button the arrow could not be told apart from the row).
        if (right && right->isVisible()) {
            const QRect arrow(window.mapFromGlobal(right->mapToGlobal(QPoint())), right->size());
            const QImage over = window.grab(arrow).toImage();
            for (SARibbonPannel* pannel : category->pannelList())
                pannel->setVisible(false); // drawn without them; laid out again only later
            const QImage alone = window.grab(arrow).toImage();
            for (SARibbonPannel* pannel : category->pannelList())
                pannel->setVisible(true);
            EXPECT_EQ(over, alone) << category->windowTitle().toStdString()
                                   << ": the row shows through the arrow";
            QTest::qWait(20);
        }
        QSet<QWidget*> seen;
        for (int step = 0; step < 20; ++step) {
            // The part of the row the window shows, less the arrows shown over it.
            QRect shown(window.mapFromGlobal(category->mapToGlobal(QPoint())), category->size());
            shown = shown.intersected(window.rect());
            if (left && left->isVisible())
                shown.setLeft(shown.left() + left->width());
            if (right && right->isVisible())
                shown.setRight(shown.right() - right->width());
            // Whole in the shown part and not covered at its centre.
            for (QWidget* w : items) {
                const QRect r(window.mapFromGlobal(w->mapToGlobal(QPoint())), w->size());
                QWidget* top = window.childAt(r.center());
                if (shown.contains(r) && top && (top == w || w->isAncestorOf(top)))
                    seen << w;
            }
            if (!right || !right->isVisible())
                break;
            // The arrow as a user reaches it: whatever the window shows at its centre.
            const QPoint at = window.mapFromGlobal(right->mapToGlobal(right->rect().center()));
            QWidget* under = window.childAt(at);
            EXPECT_EQ(under, right) << category->windowTitle().toStdString() << ": "
                                    << (under ? under->metaObject()->className() : "nothing");
            if (!under)
                break;
            QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(window.mapToGlobal(at)));
        }
        for (QWidget* w : items) {
            const auto* button = qobject_cast<QToolButton*>(w);
            EXPECT_TRUE(seen.contains(w))
                << category->windowTitle().toStdString() << ": "
                << (button ? button->text() : w->objectName()).toStdString();
        }
    }
}

// The find pane and the status bar go with the documents: left for the home page with the find
// switched on, the pane comes back with the document the user returns to; switched off, it
// stays away. The home page names no document in the status bar.
TEST_F(MainWindowRibbonReach, FindPaneAndStatusFollowTheDocumentsAndTheHomePage) {
    MainWindow& window = *this->window;
    ASSERT_TRUE(open(makePdf("a.pdf", 2)));
    ASSERT_TRUE(open(makePdf("b.pdf", 2)));
    SearchDialog* find = window.searchDialog();
    ASSERT_TRUE(find);
    auto* home = window.titleBar()->findChild<QPushButton*>("btnHome");
    ASSERT_TRUE(home);
    auto* status = window.findChild<QStatusBar*>();
    ASSERT_TRUE(status);
    for (const bool on : {true, false}) {
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        ASSERT_EQ(find->isVisible(), on);
        home->click();
        EXPECT_FALSE(find->isVisible());
        EXPECT_EQ(status->currentMessage(), idleStatusText());
        window.titleBar()->setCurrentTab(on ? 1 : 2); // the other document than the last one
        EXPECT_TRUE(testsupport::waitFor([&] { return activeView() && activeView()->isVisible(); }));
        EXPECT_EQ(find->isVisible(), on) << (on ? "find on" : "find off");
        QMdiSubWindow* sub = window.mdiArea()->activeSubWindow();
        ASSERT_TRUE(sub);
        EXPECT_EQ(status->currentMessage(), sub->windowTitle());
    }
}

// A find in the active document, then the other document's tab clicked: the first one's rows
// go (none of them could be followed in the document now in front), in both directions.
TEST_F(MainWindowRibbonReach, FindRowsOfTheActiveDocumentGoWhenAnotherTabIsClicked) {
    MainWindow& window = *this->window;
    ASSERT_TRUE(open(makePdf("a.pdf", 3)));
    ASSERT_TRUE(open(makePdf("b.pdf", 2)));
    SearchDialog* find = window.searchDialog();
    ASSERT_TRUE(find);
    QTabBar* tabs = window.titleBar()->tabBar();
    const auto clickTab = [&](int tab) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        return testsupport::waitFor([&] { return activeView() && activeView()->isVisible(); });
    };
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(find->isVisible());
    for (const int from : {2, 1}) {
        SCOPED_TRACE(from);
        ASSERT_TRUE(clickTab(from));
        const QString searched = activeView()->filePath();
        find->focusSearchInput(true);
        QWidget* input = QApplication::focusWidget();
        ASSERT_TRUE(input && find->isAncestorOf(input));
        QTest::keyClicks(input, QStringLiteral("paper"));
        QTest::keyClick(input, Qt::Key_Return);
        ASSERT_TRUE(testsupport::waitFor(
            [&] { return !find->isSearching() && find->resultRowCount() == (from == 1 ? 3 : 2); }))
            << find->resultRowCount();
        ASSERT_TRUE(clickTab(3 - from));
        ASSERT_NE(activeView()->filePath(), searched);
        EXPECT_EQ(find->resultRowCount(), 0);
        EXPECT_TRUE(find->isVisible());
        // Typed afresh for the next round.
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(input, Qt::Key_Delete);
    }
}

// With no document left the open action is disabled like every document action; Ctrl+O still
// opens the file chooser.
TEST_F(MainWindowRibbonReach, CtrlOOpensTheChooserAfterTheLastDocumentClosed) {
    MainWindow& window = *this->window;
    ASSERT_TRUE(open(makePdf("a.pdf", 1)));
    QWidget* close = window.titleBar()->tabBar()->tabButton(1, QTabBar::RightSide);
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return window.mdiArea()->subWindowList().isEmpty(); }));
    ASSERT_FALSE(actions().openAct->isEnabled());
    ScopedDialogAnswers answers; // the chooser is cancelled
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(answers.requests().at(0).kind, ModalRequest::OpenFiles);
}

// A button with a menu (乱码修复) draws its arrow in a strip of its own beside its label, in
// both themes: the label is whole left of the strip and the strip holds an arrow, not a bar.
TEST_F(MainWindowRibbonReach, AButtonsMenuArrowStandsBesideItsLabelInBothThemes) {
    MainWindow& window = *this->window;
    window.resize(1600, 800);
    ASSERT_TRUE(open(makePdf("repair.pdf", 1)));
    auto* bar = window.findChild<SARibbonBar*>();
    ASSERT_TRUE(bar);
    const int appearance = ThemeHelper::appearance();
    clickRibbonTab(QStringLiteral("工具")); // the tab's buttons come with it
    for (int theme : {1, 2}) {
        window.findChild<ThemeSwitch*>()->switchTheme(theme);
        SARibbonToolButton* repair = nullptr;
        for (auto* b : bar->findChildren<SARibbonToolButton*>())
            if (b->defaultAction() == actions().garbledRepairMenuAct)
                repair = b;
        ASSERT_TRUE(repair);
        ASSERT_EQ(repair->popupMode(), QToolButton::MenuButtonPopup);
        for (SARibbonCategory* category : bar->categoryPages())
            if (category->isAncestorOf(repair))
                bar->setCurrentIndex(bar->categoryPages().indexOf(category));
        ASSERT_TRUE(QTest::qWaitFor([repair] { return repair->isVisible(); }, testsupport::kEventDeadlineMs));
        const auto shot = [&] {
            return window.grab(QRect(repair->mapTo(&window, QPoint()), repair->size())).toImage();
        };
        const QString text = repair->text();
        const QImage with = shot();
        repair->setText(QStringLiteral(" "));
        const QImage without = shot();
        repair->setText(text);
        ASSERT_EQ(with.size(), without.size());
        constexpr int kStrip = 14;
        const int stripLeft = with.width() - kStrip;
        int labelRight = -1;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (with.pixel(x, y) != without.pixel(x, y))
                    labelRight = qMax(labelRight, x);
        EXPECT_GE(labelRight, 0) << theme << ": no label";
        EXPECT_LT(labelRight, stripLeft) << theme << ": the label runs under the arrow";
        const QRect strip(stripLeft, 0, kStrip, with.height());
        const int ink = testsupport::inkPixels(with, strip, 1.5);
        EXPECT_GE(ink, 6) << theme << ": no arrow";
        EXPECT_LT(ink, strip.width() * strip.height() / 5) << theme << ": a bar, not an arrow";
    }
    window.findChild<ThemeSwitch*>()->switchTheme(appearance == 0 ? 1 : appearance);
}

} // namespace
