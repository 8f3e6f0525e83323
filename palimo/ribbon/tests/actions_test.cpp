// The action catalogue: texts, keys, ids and tool tips, registration order, the command
// connections by slot name, and the actions with logic of their own (exit, auto-scroll,
// reading background, garbled-text repair).
#include "ribbon/settings/readingbackground.h"
#include "ribbon/actions/themedaction.h"
#include "ribbonfixture.h"

#include <QActionGroup>
#include <QFile>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QSignalSpy>
#include <QWidgetAction>
#include <gtest/gtest.h>

namespace {
// One expected line of the catalogue. The pointer to member names an action before a window is
// involved, and the test applies it to the window's MainActions. A "%1" in the tool tip stands for
// the key in the platform's own spelling.
struct Row {
    QAction* MainActions::*member;
    const char* text;
    QKeySequence key;
    int id;              // -1: no id
    const char* toolTip; // null: not checked
};

// Key names differ between platforms, so the expected tool tips are put together with this text
// instead of having the spelling written into the table.
QString native(const QKeySequence& key) {
    return key.toString(QKeySequence::NativeText);
}
} // namespace

// Compares each row of the table with the action of a freshly built window, then checks properties
// the table has no column for, such as shortcut contexts and additional keys.
TEST(MainActionsTest, CatalogueTable) {
    RibbonWindow w;
    // An empty sequence equals the shortcut() of an action without a key, so rows with no key go
    // through the same comparison as the others.
    const QKeySequence none;
    const Row rows[] = {
        {&MainActions::openAct, "打开(&O)...", QKeySequence::Open, -1, "打开(Ctrl+O)"},
        {&MainActions::printAct, "打印...", QKeySequence::Print, 0, "打印(Ctrl+P)"},
        {&MainActions::saveAct, "保存", QKeySequence::Save, 72, nullptr},
        {&MainActions::redoAct, "重做(&Y)", QKeySequence::Redo, 44, nullptr},
        {&MainActions::undoAct, "撤销(&U)", QKeySequence::Undo, 43, nullptr},
        {&MainActions::saveWithNoteAct, "保存带笔记文件(&S)...", none, 42, nullptr},
        {&MainActions::uploadCloudAct, "", none, 48, nullptr},
        {&MainActions::saveAsAct, "另存为", QKeySequence("Ctrl+Shift+S"), -1,
         "另存为(Ctrl+Shift+S)"},
        {&MainActions::exitAct, "退出(&X)", QKeySequence::Quit, -1, nullptr},
        {&MainActions::copyAct, "复制(&C)", none, 1, nullptr},
        {&MainActions::enhancedCopyAct, "增强复制", QKeySequence::Copy, 49, nullptr},
        {&MainActions::selectAllAct, "当前页全选", QKeySequence("Ctrl+A"), 50, nullptr},
        {&MainActions::searchAct, "查找", QKeySequence::Find, 2, "查找(Ctrl+F)"},
        {&MainActions::prevResultAct, "前一结果", QKeySequence::FindPrevious, 3, nullptr},
        {&MainActions::nextResultAct, "后一结果", QKeySequence::FindNext, 4, nullptr},
        {&MainActions::leftSideBarAct, "左侧边栏", QKeySequence("Ctrl+L"), 40, nullptr},
        {&MainActions::actionShowNote, "隐藏标注", none, 41, nullptr},
        {&MainActions::handAct, "手形", QKeySequence("Ctrl+H"), 20, "手形(%1)"},
        {&MainActions::selectAct, "选择", QKeySequence("Ctrl+R"), 22, "选择(%1)"},
        {&MainActions::bookmarkAct, "书签", none, 26, nullptr},
        {&MainActions::freeTextAct, "打字机", none, 52, nullptr},
        {&MainActions::textBoxAct, "文本框", none, 53, nullptr},
        {&MainActions::indicationBoxAct, "指示框", none, 54, nullptr},
        {&MainActions::highlightAct, "高亮文本", QKeySequence("Shift+H"), 27, "高亮文本(%1)"},
        {&MainActions::underlineAct, "下划线", QKeySequence("Shift+U"), 28, "下划线(%1)"},
        {&MainActions::wavyLineAct, "波浪线", QKeySequence("Shift+W"), 29, "波浪线(%1)"},
        {&MainActions::strikeoutAct, "删除线", QKeySequence("Shift+D"), 30, "删除线(%1)"},
        {&MainActions::diagramLine, "直线", none, 36, nullptr},
        {&MainActions::rectangleAct, "矩形", none, 31, nullptr},
        {&MainActions::ellipseAct, "椭圆", none, 33, nullptr},
        {&MainActions::curveAct, "曲线", none, 37, nullptr},
        {&MainActions::markerAct, "马克笔", QKeySequence("Shift+M"), 38, "马克笔(%1)"},
        {&MainActions::noteAct, "便签", none, 45, nullptr},
        {&MainActions::eraserAct, "橡皮擦", none, 39, nullptr},
        {&MainActions::continuousPageAct, "单页连续", none, 12, nullptr},
        {&MainActions::singlePageAct, "单页显示", none, 11, nullptr},
        {&MainActions::doublePageAct, "双页显示", none, 13, nullptr},
        {&MainActions::doubleContinuousPageAct, "双页连续", none, 14, nullptr},
        {&MainActions::firstPageAct, "首页", QKeySequence("Ctrl+Home"), 5, "首页(%1)"},
        {&MainActions::prevPageAct, "上一页", none, 6, nullptr},
        {&MainActions::nextPageAct, "下一页", none, 7, nullptr},
        {&MainActions::lastPageAct, "尾页", QKeySequence("Ctrl+End"), 8, "尾页(%1)"},
        {&MainActions::goBackwardAct, "上一视图", none, 69, nullptr},
        {&MainActions::goForwardAct, "下一视图", none, 70, nullptr},
        {&MainActions::zoomInAct, "放大", QKeySequence::ZoomIn, 9, nullptr},
        {&MainActions::zoomOutAct, "缩小", QKeySequence("Ctrl+-"), 10, nullptr},
        {&MainActions::realSizeAct, "实际大小", QKeySequence("Ctrl+0"), 15, "实际大小(%1)"},
        {&MainActions::fitWidthAct, "适合宽度", QKeySequence("Ctrl+1"), 16, "适合宽度(%1)"},
        {&MainActions::fitHeightAct, "适合高度", QKeySequence("Ctrl+2"), 17, "适合高度(%1)"},
        {&MainActions::fullScreenAct, "全屏模式", QKeySequence::FullScreen, 18, "全屏模式(F11)"},
        {&MainActions::splitHorizonAct, "纵向拆分", none, 58, nullptr},
        {&MainActions::splitVerticalAct, "横向拆分", none, 59, nullptr},
        {&MainActions::autoScrollAct, "自动滚动", none, -1, nullptr},
        {&MainActions::wordCountAct, "字数统计...", none, 68, nullptr},
        {&MainActions::readBkAct, "阅读背景", none, -1, nullptr},
        {&MainActions::extractPageAct, "提取页面", none, 73, nullptr},
        {&MainActions::mergeDocumentAct, "合并文档", none, 74, nullptr},
        {&MainActions::splitDocumentAct, "拆分文档", none, 75, nullptr},
        {&MainActions::ocrAct, "文字识别", none, 64, nullptr},
        {&MainActions::ocrFullFileAct, "全文OCR", none, 65, nullptr},
        {&MainActions::selectImageAct, "选择图像", none, 23, nullptr},
        {&MainActions::fullTranslateAct, "全文翻译", none, 46, nullptr},
        {&MainActions::wordTranslateAct, "划词翻译", none, 47, nullptr},
        {&MainActions::garbledRepairMenuAct, "乱码修复", none, 57, "乱码修复"},
        {&MainActions::garbledRepairAct, "乱码修复", none, 67, nullptr},
        {&MainActions::enhancedRepairAct, "增强修复", none, -1, nullptr},
        {&MainActions::restoreDataAct, "恢复数据", none, -1, nullptr},
        {&MainActions::aiAssistantAct, "AI助手", none, 66, nullptr},
        {&MainActions::readAloudAct, "朗读", none, 71, nullptr},
        {&MainActions::convertZek2PdfAct, "Zek转PDF", none, 77, nullptr},
        {&MainActions::convertZek2PicAct, "Zek转图片", none, 81, nullptr},
        {&MainActions::convertZek2TxtAct, "Zek转TXT", none, 83, nullptr},
        {&MainActions::convertPdf2WordAct, "PDF转Word", none, 79, nullptr},
        {&MainActions::convertPdf2PicAct, "PDF转图片", none, 82, nullptr},
        {&MainActions::convertPdf2TxtAct, "PDF转TXT", none, 84, nullptr},
        {&MainActions::convertVavurod2PdfAct, "方正格式转PDF", none, 80, nullptr},
    };
    const QList<QAction*>& registered = w.a().actionList();
    for (const Row& row : rows) {
        QAction* action = w.a().*row.member;
        // Adds the row's text to a failure message, since the checks below share their source
        // lines among all rows.
        SCOPED_TRACE(row.text);
        // A fatal check, because the following lines dereference the action; a null one ends the
        // whole test, not just its row.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(row.text));
        EXPECT_EQ(action->shortcut(), row.key);
        // Id 0 is a real id, that of print, so an action without an id must have invalid data; a
        // stored 0 would not do.
        if (row.id < 0)
            EXPECT_FALSE(action->data().isValid());
        else
            EXPECT_EQ(action->data(), QVariant(row.id));
        // For handAct the pattern "手形(%1)" is filled with the native text of Ctrl+H. Patterns
        // without a placeholder, such as "打开(Ctrl+O)", come back from arg unchanged.
        if (row.toolTip)
            EXPECT_EQ(action->toolTip(), QString::fromUtf8(row.toolTip).arg(native(row.key)));
        // Of the actions in the table, exit alone must be missing from the registered list, and
        // the enabled check below leaves it out for that reason.
        EXPECT_EQ(registered.contains(action), action != w.a().exitAct);
        EXPECT_TRUE(w.window.actions().contains(action)) << "its key reaches the window";
        if (registered.contains(action)) {
            EXPECT_EQ(action->isEnabled(), action == w.a().openAct)
                << "document actions start disabled; open is enabled by the ribbon";
        }
    }
    // Keys that reach the main window from every window of the application.
    for (QAction* global :
         {w.a().saveAsAct, w.a().prevResultAct, w.a().nextResultAct, w.a().wavyLineAct})
        EXPECT_EQ(global->shortcutContext(), Qt::ApplicationShortcut);
    // The counterpart to the application-wide keys above: the hand tool's key works only while its
    // own window is active.
    EXPECT_EQ(w.a().handAct->shortcutContext(), Qt::WindowShortcut);
    // The table compares shortcut(), which is just the first key of an action; the total number of
    // zoom-in keys is checked here.
    EXPECT_EQ(w.a().zoomInAct->shortcuts().size(), 5);
    // The table has no key for this action, yet its tool tip names two. They belong to separate
    // shortcut objects, arrowShortcuts, which the command test below activates.
    EXPECT_EQ(w.a().prevPageAct->toolTip(),
              QStringLiteral("上一页(%1/%2)")
                  .arg(native(QKeySequence("Left")), native(QKeySequence("Ctrl+Left"))));
    EXPECT_FALSE(w.a().bookmarkAct->isCheckable());
    EXPECT_TRUE(w.a().eraserAct->isCheckable());
}

// Fixes the order of the registered list at its ends and at a few points between, then the
// uniqueness of ids and the picture properties. An action added in the middle passes as long as
// these relations hold.
TEST(MainActionsTest, RegistrationOrderIdsAndIcons) {
    RibbonWindow w;
    const QList<QAction*>& list = w.a().actionList();
    ASSERT_GE(list.size(), 6);
    // Comparing two truth values checks both directions: the first six actions must carry the mark
    // and no later one may. An action without the property reads as 0.
    for (int i = 0; i < list.size(); ++i)
        EXPECT_EQ(list.at(i)->property("belongToMainWindow").toInt() == 1, i < 6) << i;
    EXPECT_EQ(list.at(5)->text(), QStringLiteral("关于palimo"));
    EXPECT_EQ(list.at(5)->objectName(), QStringLiteral("5"));
    EXPECT_EQ(list.at(6), w.a().openAct);
    EXPECT_EQ(list.last(), w.a().convertVavurod2PdfAct);
    EXPECT_LT(list.indexOf(w.a().eraserAct), list.indexOf(w.a().continuousPageAct));
    EXPECT_LT(list.indexOf(w.a().readBkParchmentAct), list.indexOf(w.a().editPageInfoAct));

    // No id is used twice, and every id is within the shared range.
    QSet<int> seen;
    for (QAction* action : list) {
        // Invalid data would convert to 0 and be reported as a duplicate of print's id, so actions
        // without an id are passed over.
        if (!action->data().isValid())
            continue;
        const int id = action->data().toInt();
        EXPECT_TRUE(id >= 0 && id <= ActionId::kLastActionId) << id;
        EXPECT_FALSE(seen.contains(id)) << "id " << id << " twice";
        seen.insert(id);
    }
    // The property is a list of one or two picture names, and an action without pictures has no
    // such property at all, as the side bar action shows.
    EXPECT_EQ(w.a().extractPageAct->property("iconPathData").toStringList(),
              (QStringList{"extract.png", "extract_dis.png"}));
    EXPECT_EQ(w.a().aiAssistantAct->property("iconPathData").toStringList(),
              QStringList{"ChatZek/ChatZek.png"});
    EXPECT_FALSE(w.a().leftSideBarAct->property("iconPathData").isValid());
    EXPECT_FALSE(w.a().handAct->icon().isNull());
    EXPECT_EQ(w.a().convertPdf2TxtAct->property("typeName").toString(), QStringLiteral("PDF2TXT"));
    // The same seven convert actions that close the catalogue table.
    EXPECT_EQ(w.a().convertActionGroup->actions().size(), 7);
    EXPECT_EQ(w.a().recentFileActs.size(), 5);
    // The five entries exist from the start and stay invisible while there is no recent file to
    // show.
    for (QAction* recent : w.a().recentFileActs)
        EXPECT_FALSE(recent->isVisible());
}

// Connects the actions to a recording object, runs some of them, and compares the recorded
// commands. connectCommands returns the names of the slots the receiver lacks, so a missing
// handler is reported instead of being passed over.
TEST(MainActionsTest, CommandsConnectBySlotNameAndReportMissingOnes) {
    RibbonWindow w;
    CommandRecorder recorder;
    const QStringList missing = w.assembled->connectCommands(&recorder);
    // The recorder has an open slot but none for print, which gives one example of each outcome.
    EXPECT_TRUE(missing.contains(QStringLiteral("print")));
    EXPECT_FALSE(missing.contains(QStringLiteral("open")));
    w.a().openAct->trigger();
    // Document actions start out disabled, so each one is enabled before it is triggered.
    w.a().handAct->setEnabled(true);
    w.a().handAct->trigger();
    w.a().fullScreenAct->setEnabled(true);
    w.a().fullScreenAct->trigger();
    w.a().convertPdf2WordAct->setEnabled(true);
    w.a().convertPdf2WordAct->trigger();
    // Emitting activated() directly runs the connected code without a key event, so the test does
    // not depend on keyboard focus or an active window.
    w.a().arrowShortcuts.at(0)->activated(); // Ctrl+Left
    w.a().arrowShortcuts.at(1)->activated(); // Left
    w.a().selectAct->setEnabled(true);
    w.a().escapeShortcut->activated(); // Esc goes back to text selection
    // The whole list is compared, so a command that is lost, doubled or out of order fails as
    // well. Ctrl+Left turns the page while Left alone scrolls.
    EXPECT_EQ(recorder.calls,
              (QStringList{"open", "handTool", "setFullscreen:1", "convert:PDF2WORD", "prevPage",
                           "scroll:1", "selectText"}));
}

// One window agrees to close and one refuses; the exit must report false and leave the refusing
// window on screen.
TEST(MainActionsTest, ExitIsCancelledByARefusedClose) {
    class Refusing : public QWidget {
    protected:
        // Ignoring the close event makes QWidget::close return false and keeps the widget visible.
        void closeEvent(QCloseEvent* event) override { event->ignore(); }
    };
    QWidget first;
    Refusing keeper;
    first.show();
    keeper.show();
    EXPECT_FALSE(MainActions::closeAllAndQuit());
    EXPECT_TRUE(keeper.isVisible());
    keeper.hide();
    keeper.deleteLater();
}

// A window that only hides itself on close (the sign-in form, the shared pop-up), shown or
// hidden at the time, does not stop the exit, whatever order the windows come in.
TEST(MainActionsTest, AWindowThatOnlyHidesItselfDoesNotStopTheExit) {
    class Hiding : public QWidget {
    protected:
        // The ignored event makes close() return false just as a refusal does, but the window is
        // gone from the screen. The exit therefore has to tell the two apart by visibility and not
        // by the result of close().
        void closeEvent(QCloseEvent* event) override {
            event->ignore();
            hide();
        }
    };
    // The first round leaves the hiding window unshown, the second shows it before the other one;
    // both must end with true and nothing visible.
    for (const bool shownFirst : {false, true}) {
        auto* hider = new Hiding;
        QWidget other;
        if (shownFirst)
            hider->show();
        other.show();
        EXPECT_TRUE(MainActions::closeAllAndQuit()) << shownFirst;
        EXPECT_FALSE(other.isVisible()) << shownFirst;
        EXPECT_FALSE(hider->isVisible()) << shownFirst;
        // Deleted at the end of the round so that it is not among the application's windows in the
        // next one.
        delete hider;
    }
}

// Follows one speed choice through its effects: the stored speed changes and the main button
// becomes checked, while the button's data stays empty. Triggering the button afterwards takes
// both check marks away.
TEST(MainActionsTest, AutoScrollKeepsItsSpeedOutOfTheActionData) {
    RibbonWindow w;
    MainActions& a = w.a();
    EXPECT_EQ(a.autoScrollSpeed(), 2);
    EXPECT_FALSE(a.autoScrollAct->data().isValid()) << "the data is the action-id contract";
    a.autoScrollSpeedActs.at(3)->setEnabled(true);
    a.autoScrollSpeedActs.at(3)->trigger();
    EXPECT_EQ(a.autoScrollSpeed(), 3);
    EXPECT_TRUE(a.autoScrollAct->isChecked());
    // The speed number is a step and not the factor: entry 3 sets speed 3 and is labelled as twice
    // the speed.
    EXPECT_EQ(a.autoScrollSpeedActs.at(3)->text(), QStringLiteral("  2 倍速度"));
    // The button unchecks the chosen speed again.
    a.autoScrollAct->setEnabled(true);
    // The button is already checked from the speed choice, so this trigger switches it off.
    a.autoScrollAct->trigger();
    EXPECT_FALSE(a.autoScrollAct->isChecked());
    EXPECT_FALSE(a.autoScrollSpeedActs.at(3)->isChecked());
}

// Chooses the night background through its action and checks the mode, the packed colour, the
// single check mark and the single signal. The menu is then put out of step on purpose and
// synchronised.
TEST(MainActionsTest, ReadingBackgroundModes) {
    RibbonWindow w;
    MainActions& a = w.a();
    // The spy records only what is emitted after its creation, so it has to stand before the
    // trigger.
    QSignalSpy changed(&a, &MainActions::readingBackgroundChanged);
    a.readBkNightAct->setEnabled(true);
    a.readBkNightAct->trigger();
    EXPECT_EQ(a.readBkMode(), 2);
    // All three channels are equal here, so this value says nothing about byte order; the unequal
    // channels of the next colour do.
    EXPECT_EQ(engineColour(a.readBkColor()), 0xC7C7C7);
    EXPECT_EQ(engineColour(QColor("#D2E3C7")), 0xC7E3D2) << "red in the low byte";
    // Counting over the group shows that choosing night also took the mark from whichever mode had
    // it before.
    int checked = 0;
    for (QAction* mode : a.readBkGroup->actions())
        checked += mode->isChecked();
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(changed.count(), 1);
    // Changed elsewhere: the menu shows the current mode when it opens.
    a.readBkDayAct->setChecked(true);
    a.syncReadBkMenu();
    EXPECT_TRUE(a.readBkNightAct->isChecked());
    // 4 is the last valid mode, while 9 lies outside the table and falls back to the colour of
    // mode 0.
    EXPECT_EQ(readingBackgroundName(4), QStringLiteral("羊皮纸"));
    EXPECT_EQ(readingBackgroundColour(9), QColor("#FFFFFF"));
}

// Runs the menu button and then the enhanced repair with a document open. Each must send its own
// command once, and the button must keep no trace of either.
TEST(MainActionsTest, GarbledRepairButtonRunsTheNormalRepairAndEndsUnchecked) {
    RibbonWindow w;
    CommandRecorder recorder;
    w.assembled->connectCommands(&recorder);
    auto* document = new FakeDocument(QStringLiteral("/tmp/a.pdf"));
    w.add(document);
    MainActions& a = w.a();
    for (QAction* action : {a.garbledRepairMenuAct, a.enhancedRepairAct})
        action->setEnabled(true);
    a.garbledRepairMenuAct->trigger();
    EXPECT_FALSE(a.garbledRepairMenuAct->isChecked());
    a.enhancedRepairAct->trigger();
    // Choosing the enhanced repair must not turn the button into an enhanced one: its text and its
    // relationNo stay those of the normal repair.
    EXPECT_EQ(a.garbledRepairMenuAct->text(), QStringLiteral("乱码修复"));
    EXPECT_EQ(a.garbledRepairMenuAct->property("relationNo").toInt(), 0);
    EXPECT_EQ(recorder.calls, (QStringList{"repair", "enhancedRepair"}));
}

TEST(MainActionsTest, RecheckToolActionChecksTheCurrentToolAgain) {
    RibbonWindow w;
    MainActions& a = w.a();
    // The position in this list is the tool mode passed to recheckToolAction, from 0 for the hand
    // to 4 for full-file OCR, so the order matters.
    const QList<QAction*> tools{a.handAct, a.selectAct, a.selectImageAct, a.ocrAct,
                                a.ocrFullFileAct};
    for (int mode = 0; mode < tools.size(); ++mode) {
        // Unchecked first, so that the mark found afterwards can only come from recheckToolAction.
        tools.at(mode)->setChecked(false);
        a.recheckToolAction(mode);
        EXPECT_TRUE(tools.at(mode)->isChecked()) << mode;
    }
    a.markerAct->setChecked(false);
    a.recheckToolAction(8); // not a pointer tool
    EXPECT_FALSE(a.markerAct->isChecked());
}

// Every picture an action names, also the disabled twin and the ones swapped in later (the
// show/hide annotations pair), is drawn in both themes.
TEST(MainActionsTest, EveryActionPictureExistsInBothThemes) {
    RibbonWindow w;
    // These four are listed by hand because the pair is exchanged at run time and a property read
    // now need not name them all.
    QStringList names{"note_show.png", "note_show_grey.png", "note_hide.png", "note_hide_grey.png"};
    // findChildren searches the whole object tree below the window; an action without pictures
    // adds an empty list.
    for (QAction* action : w.window.findChildren<QAction*>())
        names += action->property("iconPathData").toStringList();
    // The settings menu is read through its own action list, so its pictures are covered even if
    // its actions are not below the window in the object tree.
    for (QMenu* menu : {w.a().settingsCenterMenu})
        for (QAction* action : menu->actions())
            names += action->property("iconPathData").toStringList();
    names.removeDuplicates();
    // Guards against an empty success: if the property were renamed, only the four names above
    // would remain and the loop would still pass.
    EXPECT_GT(names.size(), 100);
    for (const QString& name : qAsConst(names))
        for (const char* theme : {"light", "dark"})
            EXPECT_TRUE(QFile::exists(QString(":/theme/%1/%2").arg(theme, name)))
                << theme << " " << name.toStdString();
}
