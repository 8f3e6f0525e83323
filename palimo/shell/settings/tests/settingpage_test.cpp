// The settings page and the reading background through the real main window: the settings
// centre's entries, the page's bridge calls reaching the preferences, the preference changes
// and a reset reaching the window, and the background reaching the engine and the page views.
#include "dialoganswers.h"
#include "foundation/widgets/themehelper.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/settings/settingscenter.h"
#include "shell/settings/settingdialog.h"
#include "shell/tests/documentwindowfixture.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "web/showurlform.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QStackedWidget>

namespace {

// The tests run the main window from the document fixture and follow a setting from its source to
// its effect. A page call enters through ShowUrlForm::onInvokeMethod, reaches the SettingDialog
// whose parent is that form, and its announcement changes the window, which passes a background on
// to the engine and the views. Replies to the page are read from sigSendMessageToJS as a callback
// name and a text. Engine calls are read from a trace file that is emptied at each reading, so a
// test reads it once before the step it wants to observe.
class SettingPageTest : public DocumentWindowTest {
protected:
    void SetUp() override {
        // Set before the base SetUp, so the variable is in place for whatever that starts.
        qputenv("DOCORA_TRACE", QFile::encodeName(dir.filePath("engine.trace")));
        DocumentWindowTest::SetUp();
    }
    void TearDown() override {
        DocumentWindowTest::TearDown();
        qunsetenv("DOCORA_TRACE");
    }

    // The engine calls recorded since the last call, one line each.
    QStringList engineCalls() {
        // The file is removed after reading, so the next call returns newer lines only. No file
        // simply means no calls and gives an empty list.
        QFile trace(dir.filePath("engine.trace"));
        QStringList lines;
        if (trace.open(QIODevice::ReadOnly))
            lines = QString::fromUtf8(trace.readAll()).split('\n', Qt::SkipEmptyParts);
        QFile::remove(trace.fileName());
        return lines;
    }
    // The prefix must end the line or be followed by a space: "126 0 7" matches "126 0 7 1" but
    // not "126 0 70".
    static bool called(const QStringList& calls, const QString& prefix) {
        for (const QString& c : calls)
            if (c == prefix || c.startsWith(prefix + ' '))
                return true;
        return false;
    }

    // Null until the window has made its settings dialog, so callers show the page first and then
    // assert the result.
    ShowUrlForm* settingPage() const {
        SettingDialog* dialog = window->settingDialog();
        return dialog ? qobject_cast<ShowUrlForm*>(dialog->parent()) : nullptr;
    }
};

TEST_F(SettingPageTest, ReadingBackgroundModes) {
    PageRender* view = open(makePdf("paper.pdf", 2));
    ASSERT_TRUE(view);
    const QList<QAction*> modes = actions().readBkGroup->actions();
    // The engine takes the page colour with red in the lowest byte, so #D2E3C7 becomes 0xC7E3D2.
    // The rows depend on their order: mode 9 is unknown and gets the standard colours, while the
    // ribbon keeps mode 4 checked from the row before.
    const struct {
        int mode;
        bool refresh;
        const char* page;
        const char* around;
        int engine;
        int checked; // the ribbon's checked mode afterwards
    } cases[] = {
        {3, true, "#D2E3C7", "#C2D2B9", 0xC7E3D2, 3}, {0, false, "#FFFFFF", "#EBECED", 0xFFFFFF, 0},
        {1, false, "#F9F9F9", "#FFFFFF", 0xF9F9F9, 1}, {2, true, "#c7c7c7", "#cecece", 0xC7C7C7, 2},
        {4, false, "#E4DDC3", "#D2CDB5", 0xC3DDE4, 4}, {9, false, "#FFFFFF", "#EBECED", 0xFFFFFF, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Throws away the calls of the previous row.
        engineCalls();
        // The red is passed along but must not show in any of these modes, as the expected colours
        // prove.
        window->setReadBkMode(c.mode, Qt::red, c.refresh);
        EXPECT_EQ(window->getReadBkColor(), QColor(c.page));
        EXPECT_EQ(window->getReadBkColorOfInterval(), QColor(c.around));
        const QStringList calls = engineCalls();
        // The number is written in decimal, so white is looked up as "21 16777215".
        EXPECT_TRUE(called(calls, QStringLiteral("21 %1").arg(c.engine))) << calls.join('\n').toStdString();
        EXPECT_EQ(called(calls, "126 0 7"), c.refresh);
        EXPECT_TRUE(modes.at(c.checked)->isChecked());
        // The page view paints the space beside the pages in the new colour.
        const QImage shot = view->viewport()->grab().toImage();
        EXPECT_EQ(QColor(shot.pixel(2, shot.height() / 2)), QColor(c.around));
    }
    // The ribbon's menu takes the same road.
    modes.at(3)->trigger();
    EXPECT_EQ(window->getReadBkColor(), QColor("#D2E3C7"));
    EXPECT_EQ(window->preferences().readingBackgroundMode, 3);
    // The standard mode in the dark theme.
    window->setReadBkMode(0, QColor(), false);
    // No mode is set in between: the theme signal alone has to bring the surrounding colour up to
    // date, in both directions.
    emit window->onThemeChange(2);
    EXPECT_EQ(window->getReadBkColorOfInterval(), QColor("#191919"));
    emit window->onThemeChange(1);
    EXPECT_EQ(window->getReadBkColorOfInterval(), QColor("#EBECED"));
}

TEST_F(SettingPageTest, SettingsCentreShowsThePageOnceWithItsSection) {
    QStackedWidget* stack = window->pageStack();
    const int pagesBefore = stack->count();
    QSignalSpy shown(window.get(), &MainWindow::stackPageShown);
    window->findChild<SettingsCenter*>()->settingActions(5); // "about"
    ShowUrlForm* form = settingPage();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->url().endsWith("#/setting?tab=about")) << form->url().toStdString();
    EXPECT_EQ(stack->count(), pagesBefore + 1);
    // The form goes in before the last widget: with 3 pages before there are 4 now, and the form
    // is at index 2.
    EXPECT_EQ(stack->indexOf(form), stack->count() - 2) << "just before the document container";
    EXPECT_EQ(stack->currentWidget(), form);
    // Starts after the first showing, so only the messages of the two later calls are counted.
    QSignalSpy sent(form, &ShowUrlForm::sigSendMessageToJS);
    // With the page already made, the section is switched by a message carrying the index as text,
    // and the address keeps the tab it was first loaded with.
    window->showSettingPage(7);
    window->showSettingPage(0);
    EXPECT_EQ(settingPage(), form) << "made once";
    EXPECT_TRUE(form->url().endsWith("?tab=about")) << "not loaded again";
    ASSERT_EQ(sent.count(), 2);
    EXPECT_EQ(sent[0], (QList<QVariant>{"updateCurrentIndex", "7"}));
    EXPECT_EQ(sent[1], (QList<QVariant>{"updateCurrentIndex", "0"}));
    // At least one for each of the three showings; more are allowed.
    EXPECT_GE(shown.count(), 3);
}

TEST_F(SettingPageTest, PageCallsReachThePreferencesAndTheWindow) {
    window->showSettingPage(0);
    ShowUrlForm* form = settingPage();
    ASSERT_TRUE(form);
    QSignalSpy sent(form, &ShowUrlForm::sigSendMessageToJS);
    // The last argument names the page's callback, which comes back as the message name with the
    // answer as its text. Section 5 has no data and answers "{}".
    form->onInvokeMethod(1, 0, "zekSettingGetData", {5, "cbEmpty"});
    form->onInvokeMethod(1, 0, "zekSettingGetData", {7, "cbAbout"});
    // The value arrives here as a map and further down as JSON text; both forms must be
    // understood.
    form->onInvokeMethod(
        1, 0, "zekSettingSetValue",
        {QVariantMap{{"className", "Layout"}, {"setName", "pageLayout"}, {"value", 2}}, "cbSet"});
    ASSERT_EQ(sent.count(), 3);
    EXPECT_EQ(sent[0], (QList<QVariant>{"cbEmpty", "{}"}));
    EXPECT_EQ(sent[1][1].toString(), "{\"AboutPalimo\":{\"CurrentVersion\":\"9.7.0.26013\"}}");
    EXPECT_EQ(sent[2], (QList<QVariant>{"cbSet", "1"}));
    // Layout 2 clears both flags, and the window has to follow, not just the dialog.
    EXPECT_FALSE(window->singlePageSetting());
    EXPECT_FALSE(window->continuousSetting());

    // The background and the page gap from the page reach the window at once.
    form->onInvokeMethod(1, 0, "zekSettingSetValue",
                         {"{\"className\":\"ReadingBG\",\"setName\":\"readingBackground\","
                          "\"value\":4}",
                          "cb"});
    EXPECT_EQ(window->getReadBkColor(), QColor("#E4DDC3"));
    form->onInvokeMethod(1, 0, "zekSettingSetValue",
                         {"{\"className\":\"Layout\",\"setName\":\"isDoublePageGap\",\"value\":false}",
                          "cb"});
    EXPECT_FALSE(window->doublePageShowGap());
    form->onInvokeMethod(1, 0, "zekSettingSetValue",
                         {"{\"className\":\"Convention\",\"setName\":\"isCloseMultipleTags\","
                          "\"value\":false}",
                          "cb"});
    EXPECT_FALSE(window->preferences().askBeforeClosingTabs);

    // The page's help request leaves the form for the window.
    QSignalSpy help(form, &ShowUrlForm::toMainWindowOpenHelperPDF);
    form->onInvokeMethod(1, 0, "zekSettingOpenHelperPDF", {});
    EXPECT_EQ(help.count(), 1);

    // The association here is the desktop registration; a program outside its installation
    // root is told so, in a box over the window (its parent, the page's preferences, is a window
    // never shown), and the page hears "false".
    ScopedDialogAnswers answers;
    QString box;
    QRect place;
    // Title and position are taken while the box is open, since it need not exist after the call
    // returns.
    answers.push([&box, &place](const ModalRequest& r) {
        box = r.dialog ? r.dialog->windowTitle() : QString();
        place = r.dialog ? r.dialog->geometry() : QRect();
        return QVariant(int(QMessageBox::Ok));
    });
    // Drops the replies of the earlier calls, so the single one counted below belongs to the
    // association.
    sent.clear();
    form->onInvokeMethod(1, 0, "zekSettingFileAssoc", {"cbAssoc"});
    EXPECT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(box, "应用程序未正确安装");
    // Compares the centres by horizontal plus vertical distance; the 4 pixels leave room for
    // rounding and small placement differences.
    EXPECT_LE((place.center() - window->geometry().center()).manhattanLength(), 4)
        << place.x() << "," << place.y() << " over " << window->x() << "," << window->y();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent[0], (QList<QVariant>{"cbAssoc", "false"}));
}

TEST_F(SettingPageTest, ResetRestoresTheWindowsDefaultsThroughTheAnnouncements) {
    window->showSettingPage(0);
    ShowUrlForm* form = settingPage();
    ASSERT_TRUE(form);
    SettingDialog* dialog = window->settingDialog();
    // The three values are moved away from their defaults first, so that each check after the
    // reset can fail.
    dialog->applySettingValue({{"className", "ReadingBG"}, {"setName", "readingBackground"}, {"value", 2}});
    dialog->applySettingValue({{"className", "Layout"}, {"setName", "scaleMode"}, {"value", 200}});
    dialog->applySettingValue({{"className", "Tag"}, {"setName", "isTagShowToolsBar"}, {"value", false}});
    QSignalSpy theme(window.get(), &MainWindow::onThemeChange);
    QSignalSpy sent(form, &ShowUrlForm::sigSendMessageToJS);
    // Discards the calls made for background 2, so the white found below comes from the reset.
    engineCalls();
    dialog->restoreDefaults();
    // The reset value 0, not the 1 that an empty store reads.
    EXPECT_EQ(window->scaleModeSetting(), 0);
    EXPECT_TRUE(window->showAnnotationToolbar());
    EXPECT_EQ(window->preferences().readingBackgroundMode, 0);
    EXPECT_EQ(window->getReadBkColor(), QColor("#FFFFFF"));
    const QStringList calls = engineCalls();
    EXPECT_TRUE(called(calls, QStringLiteral("21 %1").arg(0xFFFFFF)));
    EXPECT_FALSE(called(calls, "126 0 7")) << "an announced background does not refresh";
    // Exactly one theme announcement, carrying appearance 0, although the reset announces many
    // settings.
    ASSERT_EQ(theme.count(), 1);
    EXPECT_EQ(theme[0][0].toInt(), 0);
    EXPECT_FALSE(ThemeHelper::isDarkTheme());
    // The page's reset also clears the caches and tells the page so.
    form->onInvokeMethod(1, 0, "zekSettingResetSetup", {});
    // Stops the test here if nothing was sent, because last() must not be called on an empty list.
    ASSERT_GE(sent.count(), 1);
    EXPECT_EQ(sent.last()[0].toString(), "toZekClearCache");
    EXPECT_TRUE(sent.last()[1].toString().contains("\"重置\""));
}

} // namespace
