#include "foundation/widgets/notices/toast.h"

#include "eventspin.h"
#include "foundation/widgets/themehelper.h"
#include "themedtest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class ToastTest : public ThemedTest {
protected:
    void SetUp() override { useTheme(1); }
    void TearDown() override {
        Toast::instance().dialog()->hide();
        ThemedTest::TearDown();
    }
};

TEST_F(ToastTest, NewNoticeReplacesTheOldAndRestartsItsSecond) {
    QWidget parent;
    parent.resize(600, 400);
    parent.show();
    Toast& toast = Toast::instance();
    toast.showTip(1, "已保存", &parent);
    ToastDlg* dlg = toast.dialog();
    EXPECT_TRUE(dlg->isVisible());
    spin(300);
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    toast.showTip(1, "已复制");
    EXPECT_EQ(dlg->text()->text(), "已复制");
    ASSERT_TRUE(testsupport::waitFor([&] { return !dlg->isVisible(); }));
    // A full second after the second call (its coarse timer may fire 5 % early), not the rest of
    // the first call's second.
    EXPECT_GE(sinceSecond.elapsed(), 950);
}

// A notice shown just before the program is busy for longer than its second is seen for its
// time once drawn: the busy spell does not use the time up.
TEST_F(ToastTest, ABusySpellAfterTheCallDoesNotUseUpTheNoticesTime) {
    struct PaintSeen : QObject {
        bool seen = false;
        bool eventFilter(QObject*, QEvent* event) override {
            seen = seen || event->type() == QEvent::Paint;
            return false;
        }
    } paints;
    QWidget parent;
    parent.resize(600, 400);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    Toast::instance().showTip(1, "清除成功", &parent);
    ToastDlg* dlg = Toast::instance().dialog();
    dlg->installEventFilter(&paints);
    QThread::msleep(1200);
    EXPECT_TRUE(testsupport::waitFor([&] { return paints.seen || !dlg->isVisible(); }));
    EXPECT_TRUE(paints.seen) << "hidden before it was ever drawn";
    EXPECT_TRUE(dlg->isVisible()) << "hidden as soon as it was drawn";
    dlg->removeEventFilter(&paints);
}

TEST_F(ToastTest, KindPictureAndWidth) {
    QWidget parent;
    parent.resize(600, 400);
    struct Case { int kind; const char* name; } cases[] = {
        {1, "info"}, {2, "warn"}, {0, "error"}, {3, "error"}, {5, "error"}};
    for (const Case& c : cases) {
        Toast::instance().showTip(c.kind, "提示文字", &parent);
        ToastDlg* dlg = Toast::instance().dialog();
        EXPECT_EQ(dlg->property("kind").toString(), c.name);
        // The sheet fixes the icon at 18 px, which counts as 20.
        EXPECT_EQ(dlg->icon()->maximumWidth(), 18);
        EXPECT_EQ(dlg->maximumWidth(),
                  80 + QFontMetrics(dlg->font()).horizontalAdvance("提示文字"));
    }
}

TEST_F(ToastTest, CentredInTheParentAndHiddenByTheCloseArea) {
    QWidget parent;
    parent.resize(600, 400);
    parent.show();
    Toast::instance().showTip(2, "网络错误", &parent);
    ToastDlg* dlg = Toast::instance().dialog();
    EXPECT_EQ(dlg->parentWidget(), &parent);
    EXPECT_EQ(dlg->pos(), QPoint((600 - dlg->width()) / 2, (400 - dlg->height()) / 2));

    // A panel the parent gains after the first notice does not cover the next one.
    QWidget panel(&parent);
    panel.setGeometry(parent.rect());
    panel.show();
    Toast::instance().showTip(2, "网络错误", &parent);
    QWidget* atCentre = parent.childAt(dlg->geometry().center());
    EXPECT_TRUE(atCentre == dlg || dlg->isAncestorOf(atCentre)) << "the panel covers the notice";

    QLabel* close = dlg->findChild<QLabel*>("closeBtn");
    ASSERT_NE(close, nullptr);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(close, &release);
    EXPECT_FALSE(dlg->isVisible());
}

// A notice without a parent is seen when its last parent is gone, or no longer shown (a closed
// pop-up): then it stands as a window of its own.
TEST_F(ToastTest, ANoticeWithoutAParentIsSeenWhenItsLastParentIsGoneOrHidden) {
    {
        QWidget parent;
        parent.resize(300, 200);
        Toast::instance().showTip(1, "一", &parent);
    }
    Toast::instance().showTip(1, "二");
    EXPECT_EQ(Toast::instance().dialog()->text()->text(), "二");
    EXPECT_TRUE(Toast::instance().dialog()->isVisible());

    QWidget popup;
    popup.resize(300, 200);
    popup.show();
    Toast::instance().showTip(1, "三", &popup);
    popup.hide();
    Toast::instance().showTip(2, "四");
    ToastDlg* dlg = Toast::instance().dialog();
    EXPECT_TRUE(dlg->isVisible()) << "shown inside the hidden pop-up";
    EXPECT_TRUE(dlg->isWindow());
    EXPECT_TRUE(dlg->windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(ToastTest, WindowFlagsZeroIsIgnored) {
    Toast& toast = Toast::instance();
    const Qt::WindowFlags before = toast.windowFlags();
    toast.setWindowFlags(Qt::WindowFlags());
    EXPECT_EQ(toast.windowFlags(), before);
}

}  // namespace
