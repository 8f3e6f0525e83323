// MainActions: construction order, registration, command connections, the settings-centre
// actions, the file, edit, find, side-panel and window actions, and exit.
#include "ribbon/actions/mainactions.h"

#include "foundation/process/programloop.h"
#include "ribbon/actions/actionids.h"
#include "ribbon/actions/commandtable.h"
#include "ribbon/actions/themedaction.h"
#include "ribbon/window/mdichildproxy.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QWidget>

// Builds all actions first and sorts them afterwards, because the loop at the end sees only what
// the create functions have registered. A new create call therefore belongs above that loop, or
// its actions get neither a key on the window nor a place among the document actions.
MainActions::MainActions(QWidget* mainWindow, QMdiArea* mdiArea)
    : QObject(mainWindow), m_mainWindow(mainWindow), m_mdiArea(mdiArea) {
    initRibbonResources();
    createSettingsCenter();
    createFileActions();
    createEditActions();
    createWindowActions(mdiArea);
    createToolModeActions();
    createViewActions();
    createEditPageActions();
    createToolActions();
    createConvertActions();
    mainWindow->setContextMenuPolicy(Qt::NoContextMenu);
    for (QAction* action : qAsConst(m_actionList)) {
        // A shortcut works only while its action belongs to a widget, so adding it here makes the
        // key work even when no menu or button shows the action.
        mainWindow->addAction(action);
        if (action->property("belongToMainWindow").toInt() != 1)
            m_documentActions.append(action);
    }
    // Not among the document actions (their state rules would disable it), but its key must
    // still reach the window.
    mainWindow->addAction(exitAct);
}

// Builds an icon action and registers it. Files are matched to modes by position: one file gives
// only the Normal icon, two give Normal and Disabled. A negative id, as for saveAsAct, leaves the
// action's data unset.
QAction* MainActions::make(const QString& text, const QStringList& files, int id) {
    QList<QIcon::Mode> modes{QIcon::Normal, QIcon::Disabled};
    QAction* action = createThemedAction(text, m_mainWindow, files, modes.mid(0, files.size()));
    if (id >= 0)
        action->setData(id);
    registerAction(action);
    return action;
}

// The action is neither themed nor registered, so it stays out of the document actions unless the
// caller registers it, as is done for leftSideBarAct.
QAction* MainActions::plain(const QString& text) {
    return new QAction(text, m_mainWindow);
}

// Tool tips name the key really bound, so a changed key changes the tip with it.
void MainActions::setKeyToolTip(QAction* action, const QString& pattern) {
    // The pattern holds %1 for the key. Call this after the shortcut is set, since the text is
    // built once and does not follow later changes by itself.
    action->setToolTip(pattern.arg(action->shortcut().toString(QKeySequence::NativeText)));
}

// Null in each of these cases: no document area, no active subwindow, a subwindow whose widget is
// not a MdiChildProxy, or one that is not a page document. Callers have to test the result.
MdiChildProxy* MainActions::activeDocument() const {
    QMdiSubWindow* sub = m_mdiArea ? m_mdiArea->activeSubWindow() : nullptr;
    auto* window = sub ? qobject_cast<MdiChildProxy*>(sub->widget()) : nullptr;
    return window && window->isPageDocument() ? window : nullptr;
}

QStringList MainActions::connectCommands(QObject* receiver) {
    // Remembered for invokeCommand, which does nothing until this has run with a receiver.
    m_commands = receiver;
    return connectCommandTable(commandTable(*this), receiver);
}

bool MainActions::isNoteVisible() const {
    // The label names what a click would do, so "hide" on the button means the notes are showing
    // now. Code that changes this text changes the answer as well.
    return actionShowNote->text() == tr("隐藏标注");
}

void MainActions::invokeCommand(const char* slot, bool argument) {
    if (m_commands)
        QMetaObject::invokeMethod(m_commands, slot, Q_ARG(bool, argument));
}

void MainActions::createSettingsCenter() {
    // The menu has no parent widget to delete it, so its lifetime is tied by hand to the main
    // window's destruction below.
    settingsCenterMenu = new QMenu();
    settingsCenterMenu->setObjectName(QStringLiteral("settingsCenter"));
    connect(m_mainWindow, &QObject::destroyed, settingsCenterMenu, &QObject::deleteLater);
    const struct {
        const char* text;
        const char* icon;
    } rows[] = {{"偏好设置", "preference.png"},   {"使用帮助", "helpManual.png"},
                {"用户反馈", "feedback.png"},     {"清除缓存", "clear_webcache.png"},
                {"检查更新", "check_update.png"}, {"关于palimo", "about.png"}};
    // The row number serves as both the object name and the argument of settingsCenterTriggered: 0
    // is the preferences row and 5 the about row. Inserting or moving a row renumbers those after
    // it, so the receivers must change too.
    int index = 0;
    for (const auto& row : rows) {
        QAction* action = createThemedAction(QString::fromUtf8(row.text), m_mainWindow,
                                             {QString::fromLatin1(row.icon)}, {QIcon::Normal});
        // Marks the action as the window's own, which keeps it out of the document actions and so
        // enabled when no document is open.
        action->setProperty("belongToMainWindow", 1);
        action->setObjectName(QString::number(index));
        // index is captured by value, so each action keeps its own number while the loop counts
        // on.
        connect(action, &QAction::triggered, this,
                [this, index] { emit settingsCenterTriggered(index); });
        settingsCenterMenu->addAction(action);
        settingsCenterActs.append(action);
        registerAction(action);
        ++index;
    }
}

void MainActions::createFileActions() {
    openAct = createThemedAction(QStringLiteral("打开(&O)..."), m_mainWindow,
                                 {QStringLiteral("open.png")}, {QIcon::Normal});
    openAct->setShortcut(QKeySequence::Open);
    openAct->setToolTip(QStringLiteral("打开(Ctrl+O)"));
    openAct->setStatusTip(QStringLiteral("Open an existing file"));
    registerAction(openAct);

    printAct = make(QStringLiteral("打印..."), {"print.png", "print_grey.png"}, ActionId::Print);
    printAct->setShortcut(QKeySequence::Print);
    printAct->setToolTip(QStringLiteral("打印(Ctrl+P)"));
    printAct->setStatusTip(QStringLiteral("Print current file"));
    // Save is placed like any other action; nothing is bound to it.
    saveAct = make(QStringLiteral("保存"), {"save.png", "save_grey.png"}, ActionId::Save);
    saveAct->setShortcut(QKeySequence::Save);
    redoAct = make(QStringLiteral("重做(&Y)"), {"redo.png", "redo_grey.png"}, ActionId::Redo);
    // Both common redo keys, whichever one the platform's own binding is: users press either.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    // Only keys the platform has not already bound are added. If its list held just Ctrl+Y,
    // Ctrl+Shift+Z would be appended. The platform's own keys stay in front, and the first one is
    // what shortcut() returns.
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                    QKeySequence(Qt::CTRL | Qt::Key_Y)})
        if (!redoKeys.contains(key))
            redoKeys << key;
    redoAct->setShortcuts(redoKeys);
    redoAct->setStatusTip(QStringLiteral("Redo"));
    undoAct = make(QStringLiteral("撤销(&U)"), {"undo.png", "undo_grey.png"}, ActionId::Undo);
    undoAct->setShortcut(QKeySequence::Undo);
    undoAct->setStatusTip(QStringLiteral("Undo"));
    saveWithNoteAct = make(QStringLiteral("保存带笔记文件(&S)..."), {"save.png", "save_grey.png"},
                           ActionId::SaveWithNote);
    uploadCloudAct =
        make(QString(), {"localfile_cloud.png", "localfile_cloud_grey.png"}, ActionId::UploadCloud);
    uploadCloudAct->setStatusTip(QStringLiteral("Upload file to HWCloud"));
    saveAsAct = make(QStringLiteral("另存为"), {"saveAs.png", "saveAs_grey.png"}, -1);
    saveAsAct->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // The key works from any window of the application, not only while the main window is active.
    saveAsAct->setShortcutContext(Qt::ApplicationShortcut);
    saveAsAct->setToolTip(QStringLiteral("另存为(Ctrl+Shift+S)"));
    saveAsAct->setStatusTip(QStringLiteral("Save the document under a new name"));

    recentFileSeparatorAct = plain(QString());
    recentFileSeparatorAct->setSeparator(true);
    recentFileSeparatorAct->setVisible(false);
    // Empty, hidden slots to be filled with recent files later. They are not registered, so the
    // rule that disables document actions when no document is open does not touch them, and these
    // entries stay usable just then.
    for (int i = 0; i < 5; ++i) {
        QAction* recent = plain(QString());
        recent->setVisible(false);
        recentFileActs.append(recent);
    }
    exitAct = createThemedAction(QStringLiteral("退出(&X)"), m_mainWindow,
                                 {"exit.png", "exit_grey.png"}, {QIcon::Normal, QIcon::Disabled});
    exitAct->setShortcut(QKeySequence::Quit);
    exitAct->setStatusTip(QStringLiteral("Exit the application"));
    // The result is ignored: after a refused close the program just goes on running.
    connect(exitAct, &QAction::triggered, this, [] { closeAllAndQuit(); });
}

void MainActions::createEditActions() {
    // No shortcut is set here. If two enabled actions shared the Copy key in one window, Qt would
    // treat it as ambiguous and trigger neither.
    copyAct = make(QStringLiteral("复制(&C)"), {"copy.png", "copy_grey.png"}, ActionId::Copy);
    copyAct->setStatusTip(QStringLiteral("Copy the current selection's contents to the clipboard"
                                         "  in the original paragraph format."));
    // The Copy key belongs to the enhanced copy.
    enhancedCopyAct = make(QStringLiteral("增强复制"), {"copy_plus.png", "copy_plus_grey.png"},
                           ActionId::EnhancedCopy);
    enhancedCopyAct->setShortcut(QKeySequence::Copy);
    enhancedCopyAct->setStatusTip(
        QStringLiteral("Copy the current selection's contents to the clipboard"));
    selectAllAct = make(QStringLiteral("当前页全选"), {"select_all.png"}, ActionId::SelectAll);
    selectAllAct->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    searchAct = make(QStringLiteral("查找"), {"search.png"}, ActionId::Search);
    searchAct->setCheckable(true);
    searchAct->setShortcut(QKeySequence::Find);
    searchAct->setToolTip(QStringLiteral("查找(Ctrl+F)"));
    prevResultAct = make(QStringLiteral("前一结果"), {"previous.png", "previous_grey.png"},
                         ActionId::PrevResult);
    prevResultAct->setShortcut(QKeySequence::FindPrevious);
    // Lets the key step through results while another window of the application has the focus; the
    // same goes for the next result.
    prevResultAct->setShortcutContext(Qt::ApplicationShortcut);
    nextResultAct =
        make(QStringLiteral("后一结果"), {"next.png", "next_grey.png"}, ActionId::NextResult);
    nextResultAct->setShortcut(QKeySequence::FindNext);
    nextResultAct->setShortcutContext(Qt::ApplicationShortcut);

    // Has no icon files, so it is assembled by hand: the data and the registration that make would
    // supply are added here.
    leftSideBarAct = plain(QStringLiteral("左侧边栏"));
    leftSideBarAct->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    leftSideBarAct->setData(ActionId::LeftSideBar);
    leftSideBarAct->setCheckable(true);
    registerAction(leftSideBarAct);
    actionShowNote = make(QStringLiteral("隐藏标注"), {"note_hide.png", "note_hide_grey.png"},
                          ActionId::ShowNote);
    actionShowNote->setObjectName(QStringLiteral("actionShowNote"));
}

// These actions drive the document area directly and do not pass through the command table. They
// are not registered either, so ActionStateRules switches them separately, through
// setWindowActionsEnabled.
void MainActions::createWindowActions(QMdiArea* mdiArea) {
    closeAllAct = plain(QStringLiteral("关闭所有"));
    closeAllAct->setStatusTip(QStringLiteral("Close all the windows"));
    connect(closeAllAct, &QAction::triggered, mdiArea, &QMdiArea::closeAllSubWindows);
    tileAct = plain(QStringLiteral("平铺(&T)"));
    tileAct->setStatusTip(QStringLiteral("Tile the windows"));
    connect(tileAct, &QAction::triggered, mdiArea, &QMdiArea::tileSubWindows);
    cascadeAct = plain(QStringLiteral("层叠(&C)"));
    cascadeAct->setStatusTip(QStringLiteral("Cascade the windows"));
    connect(cascadeAct, &QAction::triggered, mdiArea, &QMdiArea::cascadeSubWindows);
    nextWindowAct = plain(QStringLiteral("下一个窗口(&N)"));
    nextWindowAct->setShortcut(QKeySequence::NextChild);
    nextWindowAct->setStatusTip(QStringLiteral("Move the focus to the next window"));
    connect(nextWindowAct, &QAction::triggered, mdiArea, &QMdiArea::activateNextSubWindow);
    previousWindowAct = plain(QStringLiteral("前一个窗口(&P)"));
    previousWindowAct->setShortcut(
        QKeySequence::fromString(QStringLiteral("Ctrl+Shift+Tab"), QKeySequence::NativeText));
    previousWindowAct->setStatusTip(QStringLiteral("Move the focus to the previous window"));
    connect(previousWindowAct, &QAction::triggered, mdiArea, &QMdiArea::activatePreviousSubWindow);
    windowSeparatorAct = plain(QString());
    windowSeparatorAct->setSeparator(true);
}

// A refused close (a print job the user keeps, an unsaved question answered "cancel") keeps
// the program running instead of quitting under the window that asked. Only a window still
// shown after its close refuses: one that merely hides itself on close (the sign-in form, the
// shared pop-up), shown or not, must not keep the program alive, whatever order the windows
// come in.
bool MainActions::closeAllAndQuit() {
    // Guarded: a window's close may delete another.
    QList<QPointer<QWidget>> shown;
    QList<QPointer<QWidget>> hidden;
    // Visibility is recorded for all windows before the first close, since closing one may hide or
    // show others. Windows that can refuse are thus asked before any hidden one is closed.
    for (QWidget* window : QApplication::topLevelWidgets())
        (window->isVisible() ? shown : hidden) << window;
    // A window that an earlier close deleted or hid is skipped. After close() returns false the
    // pointer is tested again, because the window may be gone by then; only one still on screen
    // stops the exit. Windows closed before the refusal stay closed.
    for (const QPointer<QWidget>& window : qAsConst(shown))
        if (window && window->isVisible() && !window->close() && window && window->isVisible())
            return false;
    // Results are ignored here: a window that was hidden at the start cannot hold up the exit.
    for (const QPointer<QWidget>& window : qAsConst(hidden))
        if (window)
            window->close();
    // Reached only when no shown window has refused, so a true result means that quitting has been
    // requested.
    quitProgramLoop(100);
    return true;
}
