/*
 * Tests OwnMessageBox, which is built from a kind number and an OwnMessageBoxLayout record: 1
 * gives a text with buttons, 2 a progress view. Building a box also writes into the record, so
 * several tests read positions back from it afterwards. Modal runs go through DialogSeam, where a
 * callback clicks or presses keys in the user's place. Progress is fed in by emitting the box's
 * own updateProgressValue signal, from the GUI thread or from a worker.
 */
#include "foundation/dialogs/ownmessagebox.h"

#include "dialoganswers.h"
#include "eventwait.h"
#include "foundation/widgets/themehelper.h"
#include "messageboxfaults.h"
#include "urlcatcher.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

namespace {

// sendEvent delivers the key straight to the widget before it returns, so the box needs neither
// focus nor an active window.
void pressEscape(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

// A box with a native frame has this button too, only hidden, which the placement test relies on
// when it dereferences the result.
QPushButton* closeButton(OwnMessageBox& box) {
    return box.findChild<QPushButton*>("button_close");
}

// Runs the box through the seam; the action acts on it as the user would.
int runWith(OwnMessageBox& box, std::function<void(OwnMessageBox&)> act) {
    ScopedDialogAnswers answers;
    // The empty QVariant carries no result of its own: act has already finished the box, and exec
    // returns the code that left behind.
    answers.push([&](const ModalRequest&) {
        act(box);
        return QVariant();
    });
    return DialogSeam::exec(&box);
}

// Clicks the label all over, as a user looking for a link would, until done() says so.
void clickAllOver(QLabel* label, const std::function<bool()>& done) {
    // Clicks fall on a grid of 5 pixels, fine enough to hit the large link text. done() is asked
    // before every click, so a link that has reported itself is not clicked again; without a link
    // the whole label is covered.
    for (int y = 2; y < label->height() && !done(); y += 5)
        for (int x = 2; x < label->width() && !done(); x += 5)
            QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
}

TEST(OwnMessageBox, OnlyTheProgramsOwnMarkupIsMarkupAndItsLinksFollowTheLinkPolicy) {
    // The same string serves as a hostile-looking name and as the program's own markup, so the
    // flag alone makes the difference between those two cases.
    const QString smbLink = "<a href=\"smb://far.example/share\"><font size=7>%1</font></a>";
    struct Case {
        const char* what;
        QString text;
        bool ownMarkup;
        int opened;    // addresses handed to the desktop
        int questions; // asked first through the seam (answered no)
    } cases[] = {
        {"a name from outside", smbLink.arg("打开打开打开打开打开打开"), false, 0, 0},
        {"own markup, web link",
         "<a href=\"https://example.org/p\"><font size=7>阅读阅读阅读阅读阅读阅读</font></a>", true,
         1, 0},
        {"own markup, other scheme", smbLink.arg("打开打开打开打开打开打开"), true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UrlCatcher desktop({"smb", "https"});
        // Nothing is queued, so the question about the smb link comes back as NoButton and the
        // address is not opened: one question, no opened address.
        ScopedDialogAnswers answers;
        OwnMessageBoxLayout layout;
        layout.title = c.text;
        layout.text = c.text;
        layout.textIsOwnMarkup = c.ownMarkup;
        OwnMessageBox box(1, &layout);
        QSignalSpy activated(&box, &OwnMessageBox::linkActivated);
        box.show();
        auto* text = box.findChild<QLabel*>("msgTextQLabel");
        ASSERT_NE(text, nullptr);
        // The string is kept unchanged in both cases. Only the label's format decides whether the
        // tags are shown as characters or act as markup.
        EXPECT_EQ(text->text(), c.text);
        EXPECT_EQ(text->textFormat(), c.ownMarkup ? Qt::RichText : Qt::PlainText);
        // The title is never the program's markup.
        EXPECT_EQ(box.findChild<QLabel*>("msgFramelessTitleQLabel")->textFormat(), Qt::PlainText);
        clickAllOver(text, [&] { return !activated.isEmpty(); });
        // Plain text has no link to activate, so only the first case, with neither an opened
        // address nor a question, expects silence after the clicks.
        EXPECT_EQ(activated.isEmpty(), c.opened + c.questions == 0);
        EXPECT_EQ(desktop.urls.size(), c.opened);
        EXPECT_EQ(answers.requests().size(), c.questions);
    }
}

// A button gives its index, plus 10 when the box is ticked, so button 1 gives 1 or 11. The close
// button gives -1, or -11 when ticked. Escape gives -1 whatever the tick and sends neither of the
// two signals.
TEST(OwnMessageBox, ResultForEveryButtonCheckBoxAndEscape) {
    struct Case {
        const char* what;
        bool tick;
        std::function<void(OwnMessageBox&)> act;
        int expected;
    } cases[] = {
        {"button 0", false, [](OwnMessageBox& b) { b.button(0)->click(); }, 0},
        {"button 1", false, [](OwnMessageBox& b) { b.button(1)->click(); }, 1},
        {"button 0 ticked", true, [](OwnMessageBox& b) { b.button(0)->click(); }, 10},
        {"button 1 ticked", true, [](OwnMessageBox& b) { b.button(1)->click(); }, 11},
        {"close", false, [](OwnMessageBox& b) { closeButton(b)->click(); }, -1},
        {"close ticked", true, [](OwnMessageBox& b) { closeButton(b)->click(); }, -11},
        {"escape", false, [](OwnMessageBox& b) { pressEscape(&b); }, -1},
        {"escape ticked", true, [](OwnMessageBox& b) { pressEscape(&b); }, -1},
    };
    for (const Case& c : cases) {
        OwnMessageBoxLayout layout;
        layout.checkBox = true;
        OwnMessageBox box(1, &layout);
        ASSERT_NE(box.checkBox(), nullptr);
        box.checkBox()->setChecked(c.tick);
        QSignalSpy clicked(&box, &OwnMessageBox::ownBoxClicked);
        QSignalSpy finished(&box, &OwnMessageBox::ownBoxFinished);
        EXPECT_EQ(runWith(box, c.act), c.expected) << c.what;
        EXPECT_EQ(box.result(), c.expected) << c.what;
        // The expected signals hang on how the case is named, so a renamed or added case has to
        // keep the "button" or "close" prefix if it ends by a click.
        const bool byButton =
            QString(c.what).startsWith("button") || QString(c.what).startsWith("close");
        // Asserted rather than expected, because at(0) below needs an entry to read.
        ASSERT_EQ(clicked.count(), byButton ? 1 : 0) << c.what;
        ASSERT_EQ(finished.count(), byButton ? 1 : 0) << c.what;
        if (byButton)
            EXPECT_EQ(clicked.at(0).at(0).toInt(), c.expected);
    }
}

TEST(OwnMessageBox, DefaultButtonsByCount) {
    OwnMessageBoxLayout none;
    none.buttonCount = 0;
    OwnMessageBox noButtons(1, &none);
    // An index without a button gives null instead of failing, here with no buttons and further
    // down with index 1 of a single one.
    EXPECT_EQ(noButtons.button(0), nullptr);

    OwnMessageBoxLayout one;
    one.buttonCount = 1;
    OwnMessageBox single(1, &one);
    ASSERT_NE(single.button(0), nullptr);
    EXPECT_EQ(single.button(0)->text(), "确定");
    EXPECT_EQ(single.button(0)->objectName(), "msgOkQPushButton");
    EXPECT_EQ(single.button(1), nullptr);
    EXPECT_EQ(one.buttons, nullptr); // the defaults are the box's own

    OwnMessageBoxLayout two;
    OwnMessageBox pair(1, &two);
    EXPECT_EQ(pair.button(0)->text(), "确定翻译");
    EXPECT_EQ(pair.button(1)->text(), "取消");
    EXPECT_EQ(pair.button(1)->objectName(), "msgCancleQPushButton");
    // Frameless: rectangles move right and down by the one-pixel margin.
    EXPECT_EQ(pair.button(1)->geometry(), QRect(426, 130, 90, 30));
}

TEST(OwnMessageBox, CallerButtonsTakeTheirNamesAndAMissingListIsSafe) {
    // The records live on the stack and the list holds plain pointers to them, so they stay the
    // caller's and the box must not delete them. They are declared before the box and so outlive
    // it.
    OwnMessageBoxButton a, b;
    a.text = "甲";
    a.secondName = "second";
    a.objectName = "first";
    b.text = "乙";
    QList<OwnMessageBoxButton*> list{&a, &b};
    OwnMessageBoxLayout layout;
    layout.buttonCount = 3; // more than the list holds: only the records that exist
    layout.buttons = &list;
    OwnMessageBox box(1, &layout);
    // This record has both names set; objectName wins over secondName.
    EXPECT_EQ(box.button(0)->objectName(), "first");
    EXPECT_EQ(box.button(1)->text(), "乙");
    EXPECT_EQ(box.button(2), nullptr);
}

TEST(OwnMessageBox, PlacementFramesAndTitle) {
    OwnMessageBoxLayout corner;
    corner.boxRect = QRect(0, 0, 300, 150);
    OwnMessageBox topLeft(1, &corner);
    // A frameless box grows by one pixel on every side, so 300x150 at (0, 0) becomes 302x152 at
    // (-1, -1).
    EXPECT_EQ(topLeft.geometry().topLeft(), QPoint(-1, -1));
    EXPECT_EQ(topLeft.size(), QSize(302, 152));
    EXPECT_TRUE(topLeft.windowFlags() & Qt::FramelessWindowHint);
    ASSERT_NE(topLeft.findChild<QLabel*>("msgFramelessTitleQLabel"), nullptr);
    EXPECT_EQ(topLeft.findChild<QLabel*>("msgFramelessTitleQLabel")->text(), "提示");

    QWidget parent;
    parent.setGeometry(100, 100, 800, 600);
    OwnMessageBoxLayout centred;
    centred.frameless = false;
    centred.boxRect = QRect(0, 0, 400, 200);
    centred.title = "标题";
    OwnMessageBox box(1, &centred, &parent);
    // The position is worked out from the parent and written back to the record: 100 + (800 - 400)
    // / 2 gives 300 across, and 100 + (600 - 200) / 2 gives 300 down.
    EXPECT_EQ(centred.boxRect.topLeft(), QPoint(300, 300));
    EXPECT_FALSE(box.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(box.windowTitle(), "标题");
    // Equal minimum and maximum sizes keep the user from resizing the framed box.
    EXPECT_EQ(box.minimumSize(), QSize(400, 200));
    EXPECT_EQ(box.maximumSize(), QSize(400, 200));
    // The box is not shown here, so isVisible() would be false for any child; isVisibleTo() tells
    // whether the button itself was hidden.
    EXPECT_FALSE(closeButton(box)->isVisibleTo(&box));
}

TEST(OwnMessageBox, AutoHeightFollowsTheText) {
    OwnMessageBoxButton ok;
    ok.geometry = QRect(300, 140, 90, 30);
    QList<OwnMessageBoxButton*> list{&ok};
    OwnMessageBoxLayout layout;
    layout.autoHeight = true;
    layout.text = "短";
    layout.textRect = QRect(82, 70, 440, 60);
    layout.buttonCount = 1;
    layout.buttons = &list;
    OwnMessageBox box(1, &layout);
    // 185 is the record's height and 2 the frameless margin, so extra is what the box lost by
    // shrinking. Were the box 160 high, extra would be 27.
    const int extra = 185 + 2 - box.height();
    EXPECT_GT(extra, 0); // one short line is lower than 60 px: the box shrinks
    // What stands below the text moves up by the same amount, and the records change along with
    // the widgets. With an extra of 27 the button's record has its top at 113.
    EXPECT_EQ(ok.geometry.top(), 140 - extra);
    EXPECT_EQ(layout.checkBoxRect.top(), 124 - extra);
    // The widget sits one pixel lower than its record because of the frameless margin, hence 141
    // rather than 140.
    EXPECT_EQ(box.button(0)->y(), 141 - extra);
}

// Whatever its text, a box holds all of it and keeps it off its buttons: it grows, and what
// stands under the text moves down; it shows a check box only when asked for one.
TEST(OwnMessageBox, ABoxHoldsItsWholeTextOffItsButtons) {
    // Has no spaces, so wrapping at words alone cannot fit it into the label.
    const QString unbroken = QString("paper_with_a_name_that_has_no_place_to_break_").repeated(4);
    struct Case {
        const char* what;
        QString text;
        bool ownMarkup;
        bool checkBox;
    } cases[] = {
        {"one short line", "已完成", false, false},
        {"five lines", "第一行\n第二行\n第三行\n第四行\n第五行", false, false},
        {"a name with nowhere to break", "已另存为：/home/u/" + unbroken + ".xml", false, false},
        {"markup taller than its place",
         "<p style=\"font-size:18px\">修复成功！</p><p>一</p><p>二</p><p>三</p>", true, false},
        {"five lines over an asked check box", "一\n二\n三\n四\n五", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both kinds of frame are tried because the frameless one adds a margin and its own title
        // bar to the layout.
        for (const bool frameless : {true, false}) {
            OwnMessageBoxLayout layout;
            layout.frameless = frameless;
            layout.buttonCount = 2;
            layout.text = c.text;
            layout.textIsOwnMarkup = c.ownMarkup;
            layout.checkBox = c.checkBox;
            OwnMessageBox box(1, &layout);
            // The helper returns a list of what it finds wrong, so a failure prints the faults
            // themselves. Its second argument is the check box label to expect, empty where none
            // was asked for.
            EXPECT_EQ(testsupport::messageBoxFaults(&box, c.checkBox ? "不再提示" : QString()),
                      QStringList());
            EXPECT_EQ(box.checkBox() != nullptr, c.checkBox);
            // The box never shrinks below its record.
            EXPECT_GE(box.height(), 185);
        }
    }
    // The unbroken name is drawn over more than one line, inside its label.
    OwnMessageBoxLayout layout;
    layout.text = unbroken;
    OwnMessageBox box(1, &layout);
    box.show();
    auto* label = box.findChild<QLabel*>("msgTextQLabel");
    const QImage drawn = label->grab().toImage();
    // Ends as the last row holding a pixel that differs from the corner pixel, which is taken as
    // background. It stays -1 for a blank label, which fails the check below.
    int lowestInk = -1;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) != drawn.pixel(0, 0))
                lowestInk = y;
    EXPECT_GT(lowestInk, label->fontMetrics().height());
}

TEST(OwnMessageBox, ProgressViews) {
    OwnMessageBoxLayout layout;
    OwnMessageBox box(2, &layout);
    auto* bar = box.findChild<QProgressBar*>("progressProgressBar");
    auto* percent = box.findChild<QLabel*>("progressShowQLabel");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(box.progressValue(), 0);
    EXPECT_EQ(box.checkBox(), nullptr);
    EXPECT_EQ(box.findChild<QLabel*>("progressLowQLabel")->text(), "正在翻译中...");
    box.show();

    // With only a value, the box keeps showing the bar and writes the same number as a percentage
    // beside it.
    emit box.updateProgressValue(42);
    EXPECT_EQ(bar->value(), 42);
    EXPECT_EQ(percent->text(), "42%");

    // A second argument of 1 swaps the bar for the result view, with a mark and the texts that are
    // not empty. 100 gives the success mark here, and -1 gives the failure mark further down.
    emit box.updateProgressValue(100, 1, QString(), "查看");
    EXPECT_FALSE(bar->isVisible());
    auto* right = box.findChild<QPushButton*>("progressRightQPushButton");
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(right->isVisible());
    EXPECT_EQ(right->text(), "查看");
    // The left text was empty, so its label has not been created yet; the failure message below
    // brings it into being.
    EXPECT_EQ(box.findChild<QLabel*>("progressLeftQPushButton"), nullptr);
    // The mark has no object name to search by. It is the label carrying a dynamic property called
    // "mark", which holds the name of its picture; on the others the property is invalid.
    QLabel* mark = nullptr;
    for (QLabel* l : box.findChildren<QLabel*>())
        if (l->property("mark").isValid())
            mark = l;
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->property("mark").toString(), "pgbIcon_true.png");
    // The property only names the picture; this shows that one was really loaded.
    EXPECT_FALSE(mark->pixmap(Qt::ReturnByValue).isNull());

    // The label found above is reused: its picture and property change while the pointer stays
    // good.
    emit box.updateProgressValue(-1, 1, "失败", QString());
    EXPECT_EQ(mark->property("mark").toString(), "pgbIcon_false.png");
    EXPECT_TRUE(box.findChild<QLabel*>("progressLeftQPushButton")->isVisible());

    // A second argument of 0 returns from the result view to the bar, so a finished box can be
    // used for another run.
    emit box.updateProgressValue(30, 0);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->value(), 30);
    EXPECT_FALSE(mark->isVisible());
    EXPECT_FALSE(right->isVisible());

    // The step back to the bar hid the right button, so the result view is brought up again before
    // the click. That button finishes the box with -2, which sets it apart from the -1 of closing.
    emit box.updateProgressValue(100, 1, QString(), "查看");
    QSignalSpy finished(&box, &OwnMessageBox::ownBoxFinished);
    right->click();
    EXPECT_EQ(box.result(), -2);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), -2);
}

TEST(OwnMessageBox, ProgressFromAWorkerThreadArrivesOnTheGuiThread) {
    OwnMessageBoxLayout layout;
    OwnMessageBox box(2, &layout);
    std::thread worker([&box] { emit box.updateProgressValue(77); });
    // Joining first makes sure the emission has been made. Under Qt's default connection type it
    // is then queued for the box's thread, and processEvents delivers it there.
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(box.progressValue(), 77);
}

TEST(OwnMessageBox, AutoCloseRejects) {
    OwnMessageBoxLayout layout;
    OwnMessageBox box(1, &layout);
    box.setAutoCloseTime(30);
    box.show();
    EXPECT_TRUE(testsupport::waitFor([&] { return !box.isVisible(); }));
    // Running out of time gives the same result as the close button without a tick, so a caller
    // cannot tell the two apart.
    EXPECT_EQ(box.result(), -1);
}

TEST(OwnMessageBox, WarningBoxRunsThroughTheSeam) {
    ScopedDialogAnswers answers;
    QRect seen;
    QString text;
    // Geometry and text are copied while the box is up, since the function hands back no box to
    // look at later.
    answers.push([&](const ModalRequest& r) {
        seen = r.dialog->geometry();
        text = r.dialog->findChild<QLabel*>("msgTextQLabel")->text();
        return QVariant(0);
    });
    showWarningBox(nullptr, "没有权限", 40, 50);
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(text, "没有权限");
    // The two numbers passed in are the top left corner of the box, used as they are without a
    // parent.
    EXPECT_EQ(seen.topLeft(), QPoint(40, 50));
    EXPECT_EQ(seen.width(), 500);
}

} // namespace
