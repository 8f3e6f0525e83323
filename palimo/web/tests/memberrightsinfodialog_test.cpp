// The web pop-up dialog: sizing, the auto-size script after load, and closing for reuse.
#include "fakeview.h"
#include "web/memberrightsinfodialog.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Members are built in the order they are declared, so the fake view factory is in place before
// the dialog makes its form; otherwise the static cast behind `view` would be wrong. They are
// destroyed in reverse, so the factory is reset only after the dialog is gone.
class PopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        qApp->setProperty("mainWindow", QVariant::fromValue<QObject*>(&mainWindow));
    }
    // Runs before the members are destroyed, so the application never holds a pointer to a dead
    // window.
    void TearDown() override { qApp->setProperty("mainWindow", QVariant()); }

    FakeViews fakes;
    QWidget mainWindow;
    MemberRightsInfoDialog dialog;
    FakeView* view = FakeViews::of(*dialog.form());
};

// The room the page gets, once the dialog has laid it out as it shows.
QSize pageRoom(MemberRightsInfoDialog& dialog) {
    const bool shown = dialog.isVisible();
    dialog.show();
    // Layout requests are posted events; delivering them here settles the form's size without
    // running an event loop.
    QCoreApplication::sendPostedEvents();
    const QSize room = dialog.form()->size();
    if (!shown)
        dialog.hide();
    return room;
}

TEST_F(PopupTest, SizingAddsTheMarginAndCentresOnTheParent) {
    QWidget parent;
    parent.setGeometry(100, 100, 1000, 800);
    dialog.attachToParent(&parent);
    dialog.responseSetShowUrlWH(400, 300);
    EXPECT_EQ(dialog.geometry().center(), parent.geometry().center());
    // The page gets 10 pixels more than asked each way (400x300 gives 410x310), while the form's
    // minimum stays at the size asked for.
    EXPECT_EQ(pageRoom(dialog), QSize(410, 310));
    EXPECT_EQ(dialog.form()->minimumSize(), QSize(400, 300));
    dialog.responseSetShowUrlWH(0, 0);
    EXPECT_EQ(dialog.form()->minimumSize(), QSize(0, 0));
    // A QWidget deletes its children, and `parent` dies before the fixture's dialog, which is a
    // member and not on the heap.
    dialog.setParent(nullptr);
}

TEST_F(PopupTest, PageAsksForAutoSizeThroughItsAddress) {
    const struct {
        const char* url;
        bool runs;
    } cases[] = {{"qrc:/html/p.html?ownResize=1", true},
                 {"qrc:/html/p.html?ownResize=2", false},
                 {"qrc:/html/p.html", false}};
    for (const auto& c : cases) {
        // One view serves all the cases and its record only grows, so each case starts from an
        // empty one.
        view->scripts.clear();
        dialog.setUrl(c.url);
        view->mainFrameLoaded();
        if (!c.runs) {
            EXPECT_TRUE(view->scripts.isEmpty()) << c.url;
            continue;
        }
        ASSERT_EQ(view->scripts.size(), 1) << c.url;
        // The script is a function expression called on the spot with level 1: "(", the function,
        // then ")(1);".
        EXPECT_TRUE(view->scripts[0].startsWith("(")) << c.url;
        EXPECT_TRUE(view->scripts[0].contains("function (level)"));
        EXPECT_TRUE(view->scripts[0].endsWith(")(1);"));
    }
}

TEST_F(PopupTest, PageCallsReachTheDialogAndItsOpener) {
    QSignalSpy passed(&dialog, &MemberRightsInfoDialog::transmitInvokeMethod);
    dialog.form()->onInvokeMethod(4, 0, "ownerOnly", {"a"});
    ASSERT_EQ(passed.count(), 1);
    // The signal's third argument carries the method name.
    EXPECT_EQ(passed[0][2].toString(), "ownerOnly");
    dialog.form()->onInvokeMethod(4, 0, "SetParentDlgWH", {200, 100});
    EXPECT_EQ(pageRoom(dialog), QSize(210, 110));
}

// Its own title bar's close button and Escape close it as the window's frame does: hidden,
// handed back to the main window, still a window under its own bar.
TEST_F(PopupTest, ClosingHidesAndHandsTheDialogToTheMainWindow) {
    const struct {
        const char* name;
        std::function<void()> close;
    } ways[] = {
        {"close", [&] { dialog.close(); }},
        {"its own close button",
         [&] { dialog.findChild<QPushButton*>(QStringLiteral("closeBtn"))->click(); }},
        {"Escape", [&] { QTest::keyClick(&dialog, Qt::Key_Escape); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // A new spy each round counts from zero, though the same dialog is shown and closed again
        // every time.
        QSignalSpy closed(&dialog, &MemberRightsInfoDialog::requestClose);
        dialog.show();
        way.close();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(closed.count(), 1);
        EXPECT_EQ(dialog.parentWidget(), &mainWindow);
        // Setting a parent without window flags turns a QWidget into an embedded child, so having
        // the right parent is not enough.
        EXPECT_TRUE(dialog.isWindow());
        ASSERT_NE(dialog.findChild<QPushButton*>(QStringLiteral("closeBtn")), nullptr);
    }
    dialog.setParent(nullptr);
}

} // namespace
