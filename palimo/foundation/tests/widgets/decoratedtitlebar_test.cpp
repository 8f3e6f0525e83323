/*
 * Exercises the custom title bar on its own and the functions that fit it into an existing dialog.
 * Each test that attaches a bar first calls useTheme, 1 for light and 2 for dark, because the
 * theme decides what attaching does. In the dark theme attachCustomTitleBarForDialog removes the
 * system frame and makes the dialog taller by the bar's 32 pixels; in the light theme it leaves
 * the dialog alone or, on request, undoes an earlier attach. attachOwnTitleBar adds the bar in
 * both themes.
 */
#include "foundation/widgets/frame/decoratedtitlebar.h"

#include "foundation/widgets/themehelper.h"
#include "themedtest.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using TitleBarTest = ThemedTest;

// Counts close events, so a test can see that the bar's button closes like the system one.
class CountingDialog : public QDialog {
public:
    int closes = 0;
protected:
    // A plain hide() sends no close event, so a count of 1 shows that the button really closed the
    // dialog.
    void closeEvent(QCloseEvent* e) override {
        ++closes;
        QDialog::closeEvent(e);
    }
};

// Adding the widgets to the layout makes the dialog their parent, so it deletes them. The restore
// test relies on there being exactly two items.
void fillBox(QDialog& dlg) {
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(new QLabel("内容"));
    layout->addWidget(new QPushButton("确定"));
}

TEST_F(TitleBarTest, BarSizesButtonsAndProperties) {
    QWidget window;
    DecoratedTitleBar bar("标题", QIcon(), true, true, &window);
    EXPECT_EQ(bar.minimumHeight(), 32);
    EXPECT_EQ(bar.maximumHeight(), 32);
    for (const char* name : {"minBtn", "maximizeRestoreBtn", "closeBtn"}) {
        auto* b = bar.findChild<QPushButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->minimumSize(), QSize(28, 28));
        EXPECT_EQ(b->maximumSize(), QSize(28, 28));
    }
    EXPECT_EQ(bar.property("theme").toString(), "light");
    // The false result does not mean failure: the property has changed to "dark" right after.
    EXPECT_FALSE(bar.setTheme("dark"));
    EXPECT_EQ(bar.property("theme").toString(), "dark");
    EXPECT_FALSE(bar.findChild<QPushButton*>("maximizeRestoreBtn")->property("maximized").toBool());

    DecoratedTitleBar plain("标题", QIcon(), false, false, &window);
    // The window is never shown, so isVisible() would be false for all buttons; isVisibleTo tells
    // whether a button would appear along with its bar.
    EXPECT_FALSE(plain.findChild<QPushButton*>("minBtn")->isVisibleTo(&plain));
    EXPECT_FALSE(plain.findChild<QPushButton*>("maximizeRestoreBtn")->isVisibleTo(&plain));
    EXPECT_TRUE(plain.findChild<QPushButton*>("closeBtn")->isVisibleTo(&plain));
}

TEST_F(TitleBarTest, LightThemeLeavesTheDialogAlone) {
    useTheme(1);
    QDialog dlg;
    fillBox(dlg);
    QLayout* before = dlg.layout();
    attachCustomTitleBarForDialog(dlg, false);
    EXPECT_EQ(dlg.layout(), before);
    EXPECT_FALSE(dlg.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dlg.findChild<DecoratedTitleBar*>(), nullptr);
}

TEST_F(TitleBarTest, DarkFixedSizeDialogGrowsByTheBar) {
    useTheme(2);
    QDialog dlg;
    dlg.setWindowTitle("选择颜色");
    fillBox(dlg);
    dlg.setFixedSize(400, 300);
    attachCustomTitleBarForDialog(dlg, false);
    EXPECT_TRUE(dlg.windowFlags() & Qt::FramelessWindowHint);
    // 300 + 32 = 332: the content keeps its height. Both limits move, because setFixedSize had set
    // both.
    EXPECT_EQ(dlg.minimumSize(), QSize(400, 332));
    EXPECT_EQ(dlg.maximumSize(), QSize(400, 332));
    auto* bar = dlg.findChild<DecoratedTitleBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->property("theme").toString(), "dark");
    EXPECT_EQ(bar->findChild<QLabel*>()->parentWidget(), bar);
    EXPECT_NE(dlg.findChild<QLabel*>("", Qt::FindChildrenRecursively), nullptr);
    EXPECT_EQ(dlg.styleSheet(), "QDialog { border: 1px solid grey; }");
    // The content kept its widgets, now below the bar.
    auto* ok = dlg.findChild<QPushButton*>();
    ASSERT_NE(ok, nullptr);

    // A second call changes nothing.
    QLayout* outer = dlg.layout();
    attachCustomTitleBarForDialog(dlg, false);
    EXPECT_EQ(dlg.layout(), outer);
    EXPECT_EQ(dlg.findChildren<DecoratedTitleBar*>().size(), 1);
}

TEST_F(TitleBarTest, DarkResizableGridDialogAndNoLayout) {
    useTheme(2);
    QDialog dlg;
    auto* grid = new QGridLayout(&dlg);
    grid->addWidget(new QLabel("甲"), 0, 0);
    dlg.resize(300, 200);
    attachCustomTitleBarForDialog(dlg, false);
    // Without a fixed size the dialog itself is resized: 200 + 32 = 232.
    EXPECT_EQ(dlg.size(), QSize(300, 232));
    EXPECT_NE(qobject_cast<QGridLayout*>(dlg.layout()), nullptr);

    QDialog bare;
    // With no layout to put the bar into, the dialog keeps its system frame.
    attachCustomTitleBarForDialog(bare, false);
    EXPECT_FALSE(bare.windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(TitleBarTest, CloseButtonClosesLikeTheSystemButton) {
    useTheme(2);
    CountingDialog dlg;
    fillBox(dlg);
    dlg.show();
    attachCustomTitleBarForDialog(dlg, false);
    // Changing the window flags hides a visible widget, so the dialog has to be shown again before
    // the click.
    dlg.show();
    auto* close = dlg.findChild<DecoratedTitleBar*>()->findChild<QPushButton*>("closeBtn");
    close->click();
    EXPECT_EQ(dlg.closes, 1);
    EXPECT_FALSE(dlg.isVisible());
}

// A dialog that must close by a button of its own gets the bar in either theme, in the theme's
// colours; its own ground stays, and the bar follows the title it is given later.
TEST_F(TitleBarTest, OwnTitleBarInBothThemes) {
    for (int appearance : {1, 2}) {
        SCOPED_TRACE(appearance);
        useTheme(appearance);
        CountingDialog dlg;
        dlg.setStyleSheet("QDialog { background: #123456; }");
        fillBox(dlg);
        attachOwnTitleBar(dlg);
        EXPECT_TRUE(dlg.windowFlags() & Qt::FramelessWindowHint);
        auto* bar = dlg.findChild<DecoratedTitleBar*>();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->property("theme").toString(), appearance == 2 ? "dark" : "light");
        EXPECT_TRUE(dlg.styleSheet().startsWith("QDialog { background: #123456; }"));
        dlg.setWindowTitle("提示");
        // The title is read from the last label found, so a label added to the bar after it would
        // break this check.
        EXPECT_EQ(bar->findChildren<QLabel*>().last()->text(), "提示");
        dlg.show();
        bar->findChild<QPushButton*>("closeBtn")->click();
        EXPECT_EQ(dlg.closes, 1);
        EXPECT_FALSE(dlg.isVisible());
    }
}

TEST_F(TitleBarTest, RestoreInTheLightThemeUndoesTheAttach) {
    useTheme(2);
    QDialog dlg;
    fillBox(dlg);
    dlg.setFixedSize(400, 300);
    attachCustomTitleBarForDialog(dlg, false);
    useTheme(1);
    attachCustomTitleBarForDialog(dlg, true);
    // deleteLater() takes effect only when deferred deletions are processed, and no event loop
    // runs here; without this the old bar could still be found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dlg.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dlg.findChild<DecoratedTitleBar*>(), nullptr);
    EXPECT_NE(qobject_cast<QVBoxLayout*>(dlg.layout()), nullptr);
    EXPECT_EQ(dlg.layout()->count(), 2);
    // The maximum becomes Qt's default, not the 400 by 300 set before the attach.
    EXPECT_EQ(dlg.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

}  // namespace
