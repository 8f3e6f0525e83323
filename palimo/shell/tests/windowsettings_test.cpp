// The main window's preferences in the settings store, the documents prepared for reopening, and
// full screen with its bar.
#include "foundation/widgets/frame/fullscreenbutton.h"
#include "foundation/data/publicdatabase.h"
#include "document/leftareastate.h"
#include "shell/window/mainwindow.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "shell/settings/windowpreferences.h"

#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <eventwait.h>
#include <gtest/gtest.h>

TEST(WindowPreferences, MissingKeysGiveTheDefaultsAndOwnedValuesRoundTrip) {
    QTemporaryDir dir;
    // An INI file in the temporary folder keeps this test away from the application's own
    // settings.
    QSettings store(dir.filePath("palimo.ini"), QSettings::IniFormat);
    WindowPreferences defaults;
    defaults.leftAreaWidthInMdiWindow = 411; // a missing key keeps the width in force
    defaults.load(store);
    EXPECT_EQ(defaults.leftAreaWidthInMdiWindow, 411);
    EXPECT_TRUE(defaults.ribbonTabAlignCenter && defaults.showPopupBeforeTranslate &&
                defaults.pageSingle && defaults.pageContinue && defaults.rememberReadPosition &&
                defaults.askBeforeClosingTabs && defaults.remindFullOcrProgressClose &&
                defaults.firstUseApp && defaults.doublePageStartLeft);
    EXPECT_FALSE(defaults.openLastFiles || defaults.ocrNeedTrimText);
    EXPECT_EQ(defaults.scaleMode, 1);
    EXPECT_EQ(defaults.readingBackgroundColor, QColor(Qt::white));

    WindowPreferences changed;
    changed.ribbonTabAlignCenter = false;
    changed.showPopupBeforeTranslate = false;
    changed.leftAreaWidthInMdiWindow = 290;
    changed.readingBackgroundMode = 3;
    changed.readingBackgroundColor = QColor(0xC7, 0xED, 0xCC);
    changed.ocrNeedTrimText = true;
    changed.remindFullOcrProgressClose = false;
    changed.save(store);
    // These two keys are written straight to the store after save(), so load() is checked on them
    // without relying on save() to write them.
    store.setValue("UseNavigation/FirstUseLeft9.7.0.26013", false);
    store.setValue("LAYOUT/SCALE_MODE", 4);
    // The value is above the largest signed 32-bit integer, so it is read as unsigned.
    EXPECT_EQ(store.value("ReadBkColor").toUInt(), 0xFFC7EDCCu); // rgb() keeps the alpha byte
    // A fresh object starts from the defaults, so the changed values found in it can only have
    // come through the store.
    WindowPreferences loaded;
    loaded.load(store);
    EXPECT_FALSE(loaded.ribbonTabAlignCenter || loaded.showPopupBeforeTranslate ||
                 loaded.remindFullOcrProgressClose || loaded.firstUseLeft);
    EXPECT_EQ(loaded.leftAreaWidthInMdiWindow, 290);
    EXPECT_EQ(loaded.readingBackgroundMode, 3);
    EXPECT_EQ(loaded.readingBackgroundColor, QColor(0xC7, 0xED, 0xCC));
    EXPECT_TRUE(loaded.ocrNeedTrimText);
    EXPECT_EQ(loaded.scaleMode, 4);
}

// The semicolon ends a path and does not merely separate two: in "/a.pdf;/b.zek" the second path
// has no end and is dropped, while a lone ";" closes one empty path.
TEST(WindowPreferences, ReopenPathsNeedTheirClosingSeparator) {
    const struct {
        QString stored;
        QStringList expected;
    } cases[] = {
        {"", {}},
        {"/a.pdf", {}},
        {"/a.pdf;/b.zek;", {"/a.pdf", "/b.zek"}},
        {"/a.pdf;/b.zek", {"/a.pdf"}},
        {";", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reopenPaths(c.stored), c.expected) << c.stored.toStdString();
}

TEST(WindowPreferences, ReopenListTakesTheRecentFilesRowsThenThePathsWithoutOne) {
    QTemporaryDir dir;
    PublicDatabase db;
    ASSERT_TRUE(db.open(dir.path(), QStringLiteral("reopen")));
    // Documents in the temporary folder are never recorded, so the paths lie elsewhere.
    const QString quoted = QStringLiteral("/srv/papers/say \"hi\" or 1=1.pdf");
    // The quotes and the "or 1=1" in this path would break or widen a query that had the path
    // pasted into it as text. The lookup must match this one row.
    db.addOrUpdateRecentFile("id-q", quoted, 0);
    // Recorded but not among the paths asked for, so it must not turn up in the result; the size
    // check below would catch it.
    db.addOrUpdateRecentFile("id-b", "/srv/papers/b.pdf", 0);
    // The path without a row stands first here and must come out last.
    const QStringList paths{"/srv/papers/no row.pdf", quoted};
    const QList<LastOpenFile> remembered = lastOpenFiles(paths, true, db.sqliteHelp());
    // The rows come first, as the recent files give them; a path without a row (its digest never
    // came) reopens after them, without an id or position.
    ASSERT_EQ(remembered.size(), 2);
    EXPECT_EQ(remembered[0].id, "id-q");
    EXPECT_EQ(remembered[0].path, quoted);
    EXPECT_EQ(remembered[1].path, paths[0]);
    EXPECT_TRUE(remembered[1].id.isEmpty());
    EXPECT_TRUE(remembered[1].lastReadPos.isEmpty());
    // With the flag false no database is needed, so a null helper will do. The paths keep the
    // order given and carry no id.
    const QList<LastOpenFile> plain = lastOpenFiles(paths, false, nullptr);
    ASSERT_EQ(plain.size(), 2);
    EXPECT_EQ(plain[1].path, paths[1]);
    EXPECT_TRUE(plain[1].id.isEmpty());
    EXPECT_EQ(plain[1].kind, 0);
}

TEST(WindowPreferences, MainWindowReadsPreparesAndWritesThem) {
    // The default store is shared by the tests of this process, so it is emptied before the keys
    // are set.
    QSettings settings;
    settings.clear();
    settings.setValue("APP/OPEN_LAST_FILE", true);
    settings.setValue("APP/LAST_READ_TWIT", false);
    settings.setValue("APP/OPEN_LAST_FILE_PATH", "/x/one.pdf;/x/two.pdf;");
    settings.setValue("DOUBLEPAGE/SHOW_GAP", false);
    settings.sync();
    MainWindow window;
    window.readSettings(false);
    ASSERT_EQ(window.lastOpenFilesToReopen().size(), 2);
    EXPECT_EQ(window.lastOpenFilesToReopen()[1].path, "/x/two.pdf");
    EXPECT_FALSE(window.preferences().doublePageShowGap);
    // The width written is the one the document windows use now (a user's drag changes it).
    const int width = g_leftAreaWidth;
    // The width is a global shared with other tests, so it is put back at the end. The check
    // before that is an EXPECT, which does not leave the test on failure and skip the restoring.
    g_leftAreaWidth = 500;
    window.writeSettings();
    EXPECT_EQ(QSettings().value("LeftAreaWidthInMdiWindow").toInt(), 500);
    g_leftAreaWidth = width;
}

TEST(MainWindowFullscreen, NeedsADocumentActsOnceAndRestoresTheWindow) {
    MainWindow window;
    // The spy exists before the event loop runs, so the signal cannot slip past it.
    QSignalSpy initialised(&window, &MainWindow::initialised);
    ASSERT_TRUE(testsupport::waitForSignals(initialised));
    // Starts from a window that is not maximised, so that leaving full screen can be seen to bring
    // back that state.
    window.showNormal();
    auto* bar = window.findChild<FullscreenButton*>();
    auto* status = window.findChild<QStatusBar*>();
    ASSERT_TRUE(bar && status);
    QSignalSpy changed(&window, &MainWindow::fullscreenChanged);
    window.setFullscreen(true); // no document: nothing happens
    EXPECT_FALSE(window.isFullScreenI());
    EXPECT_EQ(changed.count(), 0);

    // A plain label is enough to stand as a document here.
    window.addDocumentWindow(new QLabel("a"), QIcon(), "a");
    window.setFullscreen(true);
    // The second call finds the window already in full screen and must not send the signal again.
    window.setFullscreen(true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(window.isFullScreenI());
    // isHidden() reads whether the widget itself was hidden, so the result does not depend on its
    // parent being on screen.
    EXPECT_TRUE(window.titleBar()->isHidden());
    EXPECT_TRUE(status->isHidden());
    EXPECT_FALSE(bar->isHidden());
    // The bar's own button leaves full screen.
    emit bar->clickOnFBtn();
    EXPECT_FALSE(window.isFullScreenI());
    EXPECT_FALSE(window.windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(window.titleBar()->isHidden());
    EXPECT_FALSE(status->isHidden());
    EXPECT_TRUE(bar->isHidden());
    // Outside full screen the bar is also parked to the left of the visible area, at a negative x.
    EXPECT_LT(bar->x(), 0);

    // The second round enters from a maximised window, which must come back maximised and not at
    // its normal size.
    window.showMaximized();
    window.setFullscreen(true);
    window.setFullscreen(false);
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
}
