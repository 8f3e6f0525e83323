// The title bar on its own: tabs and their positions, the exclusive selection of home, page
// buttons and documents, Ctrl+Tab, closing with and without the main window's consent, and the
// theme sheets with every picture they name.
#include "shell/titlebarwithtab/draggabletabbar.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
// Searches the bar's children at any depth by object name. The name must be one the bar has, since
// callers use the pointer without testing it.
QPushButton* button(TitleBarWithTab& bar, const char* name) {
    return bar.findChild<QPushButton*>(QLatin1String(name));
}

// Which of home and the page buttons are checked, as a string such as "home" or "web".
QString checked(TitleBarWithTab& bar) {
    // The result lists names in the fixed order below, not in the order of selection. It is empty
    // when a document tab is current, and two buttons checked at once would give "btnHome,btnweb",
    // so comparing with a single name also proves that the selection is exclusive.
    QStringList names;
    for (const char* name : {"btnHome", "btnweb", "btnsetting", "btnpersoncenter"})
        if (button(bar, name)->isChecked())
            names << QLatin1String(name);
    return names.join(QLatin1Char(','));
}
} // namespace

TEST(TitleBarWithTab, TabsAreMovableOnlyWithTwoDocumentsAndAutoHideFollowsTheCount) {
    TitleBarWithTab bar(QStringLiteral("win"));
    // A new bar already holds a placeholder tab at position 0, so the first document gets position
    // 1 and tabCount() is one more than the number of documents.
    EXPECT_EQ(bar.tabCount(), 1);
    EXPECT_TRUE(bar.tabBar()->autoHide());
    EXPECT_EQ(checked(bar), "btnHome");
    EXPECT_EQ(bar.addTab(QIcon(), QStringLiteral("a.pdf")), 1);
    EXPECT_FALSE(bar.tabBar()->autoHide());
    EXPECT_FALSE(bar.tabBar()->isMovable());
    EXPECT_EQ(checked(bar), "");
    EXPECT_EQ(bar.addTab(QIcon(), QStringLiteral("b.pdf")), 2);
    EXPECT_TRUE(bar.tabBar()->isMovable());
    EXPECT_EQ(bar.tabBar()->tabToolTip(2), "b.pdf");
    bar.removeTab(0); // document index 0 is position 1
    EXPECT_EQ(bar.tabBar()->tabText(1), "b.pdf");
    EXPECT_FALSE(bar.tabBar()->isMovable());
    // Unlike removeTab, this takes the position itself: 1 is the document left over, and only the
    // placeholder remains after it.
    bar.removeTab_base(1);
    EXPECT_TRUE(bar.tabBar()->autoHide());
    bar.removeTab_base(7); // a position the bar does not have
    EXPECT_EQ(bar.tabCount(), 1);
}

TEST(TitleBarWithTab, SignalsCarryDocumentIndexesOrPositionsAsDeclared) {
    TitleBarWithTab bar(QStringLiteral("win"));
    for (const char* name : {"a", "b", "c"})
        bar.addTab(QIcon(), QLatin1String(name));
    QSignalSpy moved(&bar, &TitleBarWithTab::tabMoved);
    QSignalSpy changed(&bar, &TitleBarWithTab::currentTabChanged);
    QSignalSpy menu(&bar, &TitleBarWithTab::tabContextMenu);
    QSignalSpy homeMenu(&bar, &TitleBarWithTab::homeBtnContextMenu);
    QSignalSpy out(&bar, &TitleBarWithTab::tabMoveOut);
    // Position 3 is "c". The signal counts documents without the placeholder, so the move from 3
    // to 1 is reported as 2 to 0, and the order becomes c, a, b.
    bar.tabBar()->moveTab(3, 1);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0], (QList<QVariant>{2, 0}));
    // No document takes the placeholder's place in front.
    bar.tabBar()->moveTab(2, 0);
    // The move of "a" from 2 to 0 is undone and not reported: the untitled placeholder is back at
    // 0 and "a" at 2.
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(bar.tabBar()->tabText(0), "");
    EXPECT_EQ(bar.tabBar()->tabText(2), "a");
    bar.setCurrentTab(2);
    ASSERT_FALSE(changed.isEmpty());
    // This signal carries the position unchanged, with no one taken off as in tabMoved. Only the
    // last emission is read, so earlier ones do not matter.
    EXPECT_EQ(changed.last()[0].toInt(), 2);
    // Keyboard-invoked menus arrive at (0, 0) and are not reported.
    emit bar.tabBar()->customContextMenuRequested(QPoint(0, 0));
    emit button(bar, "btnHome")->customContextMenuRequested(QPoint(0, 0));
    EXPECT_EQ(menu.count(), 0);
    EXPECT_EQ(homeMenu.count(), 0);
    emit bar.tabBar()->tabDraggedOut(3);
    ASSERT_EQ(out.count(), 1);
    EXPECT_EQ(out[0][0].toInt(), 3);
}

TEST(TitleBarWithTab, CtrlTabCyclesHomeWebPageEachDocumentAndHomeAgain) {
    TitleBarWithTab bar(QStringLiteral("win"));
    bar.addTab(QIcon(), QStringLiteral("a"));
    bar.addTab(QIcon(), QStringLiteral("b"));
    bar.showWebPage(true);
    EXPECT_EQ(checked(bar), "btnweb");
    // Showing the web page also selected it, so home is clicked to give the cycle a known start.
    // The spies are made after this click so that they count only what the shortcut causes.
    button(bar, "btnHome")->click();
    QSignalSpy home(&bar, &TitleBarWithTab::clickHome);
    QSignalSpy web(&bar, &TitleBarWithTab::clickWeb);
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
        bar.switchActiveWinowWithTabShortCut();
        // currentTab() is 0 when no document is in front, and then the checked button tells where
        // the cycle stands. Four steps from home cover web, both documents and home again.
        seen << (bar.currentTab() > 0 ? QString::number(bar.currentTab()) : checked(bar));
    }
    EXPECT_EQ(seen, QStringList({"btnweb", "1", "2", "btnHome"}));
    EXPECT_EQ(web.count(), 1);
    EXPECT_EQ(home.count(), 1);
    // The settings page is not part of the cycle.
    bar.showSettingPage(true);
    bar.switchActiveWinowWithTabShortCut();
    EXPECT_EQ(checked(bar), "btnsetting");
    EXPECT_EQ(bar.currentTab(), 0);
}

TEST(TitleBarWithTab, PageButtonsAndPageNumbersKeepExactlyOneSelection) {
    TitleBarWithTab bar(QStringLiteral("win"));
    QSignalSpy closed(&bar, &TitleBarWithTab::closeSetting);
    bar.showSettingPage(true);
    bar.showWebPage(true);
    EXPECT_EQ(checked(bar), "btnweb");
    // Page numbers follow the order of the buttons, not the order of opening: settings was shown
    // first, yet web is 1 and settings is 2. Home is 0.
    bar.setCurrentIndex(2, false); // the second shown page button
    EXPECT_EQ(checked(bar), "btnsetting");
    bar.setCurrentIndex(3, false); // only two are shown
    EXPECT_EQ(checked(bar), "btnsetting");
    bar.setCurrentIndex(0, false);
    EXPECT_EQ(checked(bar), "btnHome");
    bar.setCurrentIndex(1, false);
    EXPECT_EQ(checked(bar), "btnweb");
    bar.closeCurrentPage();
    EXPECT_TRUE(button(bar, "btnweb")->isHidden());
    // closeCurrentPage acts on the selected page, so settings must be selected before it can be
    // closed.
    button(bar, "btnsetting")->click();
    bar.closeCurrentPage();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(button(bar, "btnsetting")->isHidden());
}

TEST(TitleBarWithTab, ClosingAsksTheOwnerAndKeepsTheTabWhenItRefuses) {
    TitleBarWithTab bar(QStringLiteral("win"));
    bar.addTab(QIcon(), QStringLiteral("a"));
    bar.addTab(QIcon(), QStringLiteral("b"));
    QSignalSpy check(&bar, &TitleBarWithTab::checkCloseMdiChild);
    QSignalSpy closeTab(&bar, &TitleBarWithTab::closeTab);
    QSignalSpy changed(&bar, &TitleBarWithTab::currentTabChanged);
    bool refuse = true;
    // The slot runs inside the emission, so m_cancelClose is already set when doCloseMdiChild goes
    // on after asking. refuse is captured by reference, which lets the later change to false take
    // effect without a new connection.
    QObject::connect(&bar, &TitleBarWithTab::closeMdiChild, &bar,
                     [&] { bar.m_cancelClose = refuse; });
    emit bar.requestCloseTab(2);
    ASSERT_EQ(check.count(), 1);
    EXPECT_EQ(check[0][0].toInt(), 2);
    // The request above only emitted checkCloseMdiChild; the test now plays the owner and starts
    // the close itself. On refusal closeTab is not emitted and all three tabs stay.
    bar.doCloseMdiChild(2);
    EXPECT_EQ(closeTab.count(), 0);
    EXPECT_EQ(bar.tabCount(), 3);
    refuse = false;
    // Drops earlier emissions so that last() below can only come from this close, which moves the
    // selection from position 2 to 1.
    changed.clear();
    bar.doCloseMdiChild(2);
    ASSERT_EQ(closeTab.count(), 1);
    EXPECT_EQ(closeTab[0][0].toInt(), 2);
    EXPECT_EQ(bar.tabCount(), 2);
    EXPECT_EQ(changed.last()[0].toInt(), 1);
}

TEST(TitleBarWithTab, ThemeSheetsLoadWithEveryPictureTheyName) {
    for (const QString theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
        // A new bar for each theme keeps a sheet that fails to load from being hidden by the
        // previous one.
        TitleBarWithTab bar(QStringLiteral("win"));
        bar.setTheme(theme);
        const QString sheet = bar.styleSheet();
        ASSERT_FALSE(sheet.isEmpty()) << theme.toStdString();
        EXPECT_FALSE(sheet.contains(QStringLiteral("$PIC_PATH")));
        // Captures the text between the parentheses as it stands, so a quoted path would fail the
        // prefix check below.
        const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)"));
        int pictures = 0;
        for (auto it = url.globalMatch(sheet); it.hasNext(); ++pictures) {
            const QString path = it.next().captured(1);
            EXPECT_TRUE(path.startsWith(":/res/resource/theme_" + theme + "/"))
                << path.toStdString();
            EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        }
        // Without a lower bound the loop would also pass if the pattern matched nothing.
        EXPECT_GT(pictures, 10);
    }
    TitleBarWithTab bar(QStringLiteral("win"));
    bar.setTheme(QStringLiteral("light"));
    const QString light = bar.styleSheet();
    bar.setTheme(QStringLiteral("sepia")); // no such sheet: the style stays
    EXPECT_EQ(bar.styleSheet(), light);
}

TEST(TitleBarWithTab, MaxRestoreButtonFollowsTheWatchedWindowAndReportsClicks) {
    QWidget window;
    auto* bar = new TitleBarWithTab(QStringLiteral("win"), &window);
    // The bar learns of the window's changes as its event filter, so it is installed before the
    // window is shown, resized or maximised.
    window.installEventFilter(bar);
    window.show();
    QSignalSpy max(bar, &TitleBarWithTab::clickMaxWindow);
    QSignalSpy normal(bar, &TitleBarWithTab::clickNormalWindow);
    window.resize(300, 200);
    EXPECT_TRUE(bar->isMaxRestoreChecked()); // not maximised: the button offers maximise
    window.showMaximized();
    // Lets pending window events reach the filter before the button is read.
    QApplication::processEvents();
    EXPECT_FALSE(bar->isMaxRestoreChecked());
    button(*bar, "btnMaxRestore")->click();
    EXPECT_EQ(max.count(), 1);
    button(*bar, "btnMaxRestore")->click();
    EXPECT_EQ(normal.count(), 1);
}

TEST(TitleBarWithTab, DraggingAMaximisedWindowRestoresItUnlessThePointerIsAtTheScreenTop) {
    QWidget window;
    auto* bar = new TitleBarWithTab(QStringLiteral("win"), &window);
    // No layout places the bar, so it gets a size that contains the points used below.
    bar->setGeometry(0, 0, 600, 35);
    window.showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(window.isMaximized());
    // Local and global points are passed separately, so the height on the screen can be chosen
    // whatever the window's real place.
    auto send = [bar](QEvent::Type type, QPoint local, QPoint global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    };
    const QPoint empty(300, 10); // between the tabs and the buttons
    send(QEvent::MouseButtonPress, empty, QPoint(300, 2), Qt::LeftButton);
    // The global height decides: at y = 3 the window stays maximised, at y = 40 the same drag
    // restores it.
    send(QEvent::MouseMove, QPoint(310, 1), QPoint(310, 3), Qt::LeftButton);
    EXPECT_TRUE(window.isMaximized());
    send(QEvent::MouseMove, QPoint(320, 20), QPoint(320, 40), Qt::LeftButton);
    EXPECT_FALSE(window.isMaximized());
    send(QEvent::MouseButtonRelease, QPoint(320, 20), QPoint(320, 40), Qt::NoButton);
}
