// PageRender: the context menus with their themed actions and the rules that enable entries
// from the document's analysis result.
#include "pageview/view/pagerender.h"

#include "pageview/shared/pageviewhost.h"
#include "pageview/shared/toolmode.h"

#include "foundation/widgets/fileicon.h"
#include "foundation/widgets/frame/popupclickthrough.h"
#include "foundation/widgets/themehelper.h"

#include <QFileInfo>
#include <QHash>
#include <QKeySequence>
#include <QMenu>
#include <QScrollBar>

namespace {
using Modes = QList<QIcon::Mode>;
using States = QList<QIcon::State>;

// A one-picture icon, or a picture with its grey variant for the disabled state.
QStringList twoFiles(const QString& file)
{
    // The suffix goes in before the last four characters, so print.png gives print_grey.png. File
    // names need an extension of three letters for this to work.
    QString grey = file;
    grey.insert(file.size() - 4, QStringLiteral("_grey"));
    return {file, grey};
}

// Every view builds the same menus: one icon per picture for the process keeps a new view cheap
// to open, and its pictures are read when a menu first shows them. The theme's folder is part
// of the key, so a theme change reads its own pictures.
QIcon menuIcon(const QStringList& paths, const Modes& modes, const States& states)
{
    // The cache is shared by all views without a lock, so it is for the GUI thread. Entries are
    // not removed: the icons of a theme used earlier stay and are found again when it returns.
    static QHash<QString, QIcon> icons;
    QString key = paths.join(QLatin1Char('\n'));
    // Modes and states belong in the key because the same pictures can serve different roles. A
    // normal picture for the off state adds |01, while a pair made by twoFiles in the page menu
    // adds |00|11. A list shorter than the paths counts as Normal and On.
    for (int i = 0; i < paths.size(); ++i)
        key += QStringLiteral("|%1%2").arg(int(modes.value(i))).arg(int(states.value(i)));
    auto it = icons.constFind(key);
    if (it != icons.constEnd())
        return *it;
    QList<fileicon::Picture> pictures;
    for (int i = 0; i < paths.size(); ++i)
        pictures.push_back({paths[i], modes.value(i), states.value(i)});
    const QIcon icon = fileicon::make(pictures);
    icons.insert(key, icon);
    return icon;
}
} // namespace

// Makes an action that refreshMenuIcons can give new pictures later: it is recorded in
// m_menuActions, and the file names are kept on it. The parent owns the action, so the view is
// passed for actions that several menus share.
QAction* PageRender::createMenuAction(const QString& text, const QStringList& files,
                                      const QList<QIcon::Mode>& modes,
                                      const QList<QIcon::State>& states, QObject* parent)
{
    QAction* action = nullptr;
    if (files.isEmpty()) {
        action = new QAction(text, parent);
    } else {
        const QString folder = ThemeHelper::picPath();
        QStringList paths;
        for (const QString& file : files)
            paths << folder + file;
        action = new QAction(menuIcon(paths, modes, states), text, parent);
        // The names are stored without the theme's folder, so that they can be joined to another
        // folder after a theme change.
        action->setProperty("iconPathData", files);
    }
    m_menuActions.append(action);
    return action;
}

// Builds all the context menus and connects their entries. The text menu has to come first: it
// creates the copy, select page and full screen actions that the menus after it add again. A
// shared action is one object, so disabling it in one menu disables it in the others too.
void PageRender::buildContextMenus()
{
    buildTextMenu();
    m_regionMenu = new QMenu(this);
    m_pinAction = createMenuAction(tr("钉在屏幕上"), {QStringLiteral("image_ocr.png")},
                                   {QIcon::Normal}, {QIcon::Off}, this);
    m_pinAction->setObjectName(QStringLiteral("pinToScreenAct"));
    connect(m_pinAction, &QAction::triggered, this, &PageRender::screenshot);
    m_regionMenu->addActions({m_copyAction, m_pinAction});

    m_pageSelectionMenu = new QMenu(this);
    m_savePageTextAction = createMenuAction(tr("当前页另存为TXT"), {QStringLiteral("saveAs.png")},
                                            {QIcon::Normal}, {QIcon::Off}, this);
    // This entry and its counterpart in the menu for several pages call the same slot; they differ
    // in their label.
    connect(m_savePageTextAction, &QAction::triggered, this, &PageRender::selectPagesTextSaveAs);
    m_pageSelectionMenu->addActions({m_copyAction, m_enhancedCopyAction, m_savePageTextAction});

    m_multiPageMenu = new QMenu(this);
    m_savePagesTextAction = createMenuAction(tr("另存为TXT"), {QStringLiteral("saveAs.png")},
                                             {QIcon::Normal}, {QIcon::Off}, this);
    connect(m_savePagesTextAction, &QAction::triggered, this, &PageRender::selectPagesTextSaveAs);
    m_multiPageMenu->addActions({m_copyAction, m_enhancedCopyAction, m_savePagesTextAction});
    buildPageMenu();

    // The casts give the braced list a single element type, which the loop needs since viewport,
    // scroll bars and menus are different classes.
    for (QObject* watched : {static_cast<QObject*>(viewport()),
                             static_cast<QObject*>(horizontalScrollBar()),
                             static_cast<QObject*>(verticalScrollBar()),
                             static_cast<QObject*>(m_textMenu),
                             static_cast<QObject*>(m_pageSelectionMenu),
                             static_cast<QObject*>(m_pageMenu)})
        watched->installEventFilter(this);
    // A click beside an open menu acts where it lands (a ribbon button marks the selection).
    for (QMenu* menu : {m_textMenu, m_aiMenu, m_regionMenu, m_pageSelectionMenu, m_multiPageMenu,
                        m_pageMenu})
        PopupClickThrough::install(menu);
}

void PageRender::buildTextMenu()
{
    m_textMenu = new QMenu(this);
    m_textMenu->setObjectName(QStringLiteral("textSelectedMenu"));
    // These actions belong to the view and not to the text menu, as several of them appear in
    // other menus as well.
    const auto one = [this](const QString& text, const char* file) {
        return createMenuAction(text, {QLatin1String(file)}, {QIcon::Normal}, {QIcon::Off}, this);
    };
    m_enhancedCopyAction = one(tr("增强复制"), "copy_plus.png");
    // The standard copy key is set on the enhanced copy; the plain copy entry below has no
    // shortcut of its own.
    m_enhancedCopyAction->setShortcut(QKeySequence::Copy);
    connect(m_enhancedCopyAction, &QAction::triggered, this, &PageRender::enhancedCopy);
    m_copyAction = one(tr("复制"), "copy.png");
    m_copyAction->setObjectName(QStringLiteral("copyAct"));
    connect(m_copyAction, &QAction::triggered, this, &PageRender::copy);
    m_aiMenu = new QMenu(QStringLiteral("Mirelo AI"), m_textMenu);
    m_aiMenu->menuAction()->setIcon(QIcon(ThemeHelper::picPath() + "ChatZek/ChatZek.png"));
    // Only the first entry spells out the pair type; the braced entries after it take theirs from
    // it.
    for (const auto& [text, file] : {std::pair<QString, const char*>{tr("解释"), "ChatZek/explain.png"},
                                     {tr("扩展"), "ChatZek/extend.png"},
                                     {tr("总结"), "ChatZek/summarize.png"},
                                     {tr("翻译"), "ChatZek/translate.png"}}) {
        QAction* action = one(text, file);
        // The label itself is what goes to sendSelToAI, so the wording sent follows the interface
        // language. The lambda keeps a copy, as the list is gone once the loop ends.
        connect(action, &QAction::triggered, this, [this, text] { sendSelToAI(text); });
        m_aiMenu->addAction(action);
    }
    m_selectionTranslateAction = one(tr("翻译"), "sel_translate.png");
    m_selectionTranslateAction->setObjectName(QStringLiteral("selectionTranslateAct"));
    // Queued: the menu closes before the pop-up takes over.
    connect(m_selectionTranslateAction, &QAction::triggered, this,
            &PageRender::openURLForTranslate_sel, Qt::QueuedConnection);
    m_selectPageAction = one(tr("当前页全选"), "select_all.png");
    m_selectPageAction->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_A));
    connect(m_selectPageAction, &QAction::triggered, this, &PageRender::onKeyCtrlAPressed);
    m_highlightAction = one(tr("高亮"), "mark_highlight.png");
    m_underlineAction = one(tr("下划线"), "mark_underline.png");
    m_wavyLineAction = one(tr("波浪线"), "mark_wavyline.png");
    m_strikeAction = one(tr("删除线"), "mark_strike.png");
    m_leaveFullScreenAction = one(tr("退出全屏"), "fullscreen_exit.png");
    m_leaveFullScreenAction->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(m_leaveFullScreenAction, &QAction::triggered, this, &PageRender::leaveFullscreen);
    // Made here along with its counterpart but not added to the text menu; buildPageMenu puts both
    // at its top.
    m_fullScreenAction = one(tr("全屏"), "fullscreen.png");
    m_fullScreenAction->setShortcut(QKeySequence::FullScreen);
    connect(m_fullScreenAction, &QAction::triggered, this, [this] { m_host->setFullscreen(true); });

    connect(m_highlightAction, &QAction::triggered, this, &PageRender::addHighlight);
    connect(m_underlineAction, &QAction::triggered, this, &PageRender::addUnderline);
    connect(m_wavyLineAction, &QAction::triggered, this, &PageRender::addUnderWavyline);
    connect(m_strikeAction, &QAction::triggered, this, &PageRender::addCrossout);

    m_textMenu->addActions({m_enhancedCopyAction, m_copyAction});
    m_textMenu->addSeparator();
    m_textMenu->addMenu(m_aiMenu);
    m_textMenu->addSeparator();
    m_textMenu->addAction(m_selectionTranslateAction);
    m_textMenu->addSeparator();
    m_textMenu->addAction(m_selectPageAction);
    m_textMenu->addSeparator();
    m_textMenu->addActions({m_highlightAction, m_underlineAction, m_wavyLineAction, m_strikeAction});
    m_textMenu->addSeparator();
    m_textMenu->addAction(m_leaveFullScreenAction);
}

// Builds the menu for the page itself. It reuses the full screen and select page actions, so it
// must run after buildTextMenu; its own entries belong to the menu.
void PageRender::buildPageMenu()
{
    m_pageMenu = new QMenu(this);
    QMenu* menu = m_pageMenu;
    const auto add = [this, menu](const QString& text, const QStringList& files, const Modes& modes,
                                  const States& states) {
        QAction* action = createMenuAction(text, files, modes, states, menu);
        menu->addAction(action);
        return action;
    };
    // For entries that can be disabled: the plain picture serves the normal mode and the grey one
    // the disabled mode.
    const auto addTwo = [&](const QString& text, const char* file) {
        return add(text, twoFiles(QLatin1String(file)), {QIcon::Normal, QIcon::Disabled},
                   {QIcon::On, QIcon::Off});
    };
    menu->addActions({m_fullScreenAction, m_leaveFullScreenAction});
    menu->addSeparator();
    QAction* hand = add(tr("手形工具"), {"hand_inPage.png", "hand_inPage.png"},
                        {QIcon::Normal, QIcon::Active}, {QIcon::Off, QIcon::On});
    // The key is a translatable text, so a translation can choose another one; it must stay
    // readable as a key sequence in native form.
    hand->setShortcut(QKeySequence(tr("Ctrl+H", "Note"), QKeySequence::NativeText));
    connect(hand, &QAction::triggered, this, [this] { setModeQuietly(ToolMode::Hand); });
    QAction* select = add(tr("选择工具"), {"select.png"}, {QIcon::Normal}, {QIcon::Off});
    select->setShortcut(QKeySequence(tr("Ctrl+R", "Note"), QKeySequence::NativeText));
    connect(select, &QAction::triggered, this, [this] { setModeQuietly(ToolMode::SelectText); });
    menu->addSeparator();
    menu->addAction(m_selectPageAction);
    QAction* savePage = add(tr("当前页另存为..."), {"saveAs.png"}, {QIcon::Normal}, {QIcon::Off});
    // The slot saves the selected pages, so the current page has to be selected before it is
    // called.
    connect(savePage, &QAction::triggered, this, [this] {
        selectCurrentPage(false);
        selectPagesTextSaveAs();
    });
    menu->addSeparator();
    m_wordCountAction = addTwo(tr("字数统计..."), "word_count.png");
    // Commands reach the host by name. A misspelt or renamed one still compiles, so the strings
    // here have to be changed together with the host's.
    connect(m_wordCountAction, &QAction::triggered, this, [this] { m_host->runCommand("callWordCountDlg"); });
    QAction* translate = addTwo(tr("全文翻译"), "all_translate.png");
    translate->setObjectName(QStringLiteral("translateAct"));
    // Starts disabled and nothing in this builder enables it; the object name set above lets it be
    // looked up for that.
    translate->setEnabled(false);
    connect(translate, &QAction::triggered, this, [this] { m_host->runCommand("translateClick"); });
    menu->addSeparator();
    QAction* print = addTwo(tr("打印..."), "print.png");
    print->setObjectName(QStringLiteral("printAct"));
    // The plural form takes every key the platform binds to the command, where setShortcut would
    // take a single one.
    print->setShortcuts(QKeySequence::Print);
    connect(print, &QAction::triggered, this, [this] { m_host->runCommand("print"); });
    QAction* find = add(tr("查找"), {"search.png"}, {QIcon::Normal}, {QIcon::Off});
    find->setShortcuts(QKeySequence::Find);
    connect(find, &QAction::triggered, this, [this] { m_host->runCommand("search"); });
    // The flag is read each time the menu opens, so it can change at any moment without the menu
    // being told.
    connect(menu, &QMenu::aboutToShow, this,
            [this] { m_wordCountAction->setEnabled(m_wordCountAvailable); });
}

// The first entry of the analysis result must be exactly "true" to count. An empty list gives an
// empty string there and so means not scanned, unless the file's extension is ofd in upper or
// lower case.
bool PageRender::isScannedDocument(const QStringList& commonDatas) const
{
    // Scanned pages and OFD documents have no text layer good enough for paragraph copying.
    return commonDatas.value(0) == QLatin1String("true")
        || QFileInfo(m_canonicalPath).suffix().compare(QLatin1String("ofd"), Qt::CaseInsensitive) == 0;
}

// Sets both entries either way, so it can be called again for each new result. The enhanced copy
// is shared, so this also switches it in the text menu and the menu for several pages.
void PageRender::updateSelectionMenuActions(const QStringList& commonDatas)
{
    const bool scanned = isScannedDocument(commonDatas);
    m_enhancedCopyAction->setEnabled(!scanned);
    m_savePageTextAction->setEnabled(!scanned);
}

// Works in one direction: it disables the page menu's save entry for a scanned document, and for
// others returns without touching it.
void PageRender::disablePageSaveEntry(const QStringList& commonDatas)
{
    if (!isScannedDocument(commonDatas))
        return;
    for (QAction* action : m_pageMenu->actions()) {
        // The entry is not kept in a member and is found by its label, so this text and the one in
        // buildPageMenu must stay the same, the three dots included.
        if (action->text() == tr("当前页另存为...")) {
            action->setEnabled(false);
            return;
        }
    }
}

// Gives the recorded actions their pictures from the current theme's folder. Actions without an
// icon or without stored file names are left alone.
void PageRender::refreshMenuIcons()
{
    const QString folder = ThemeHelper::picPath();
    for (QAction* action : qAsConst(m_menuActions)) {
        if (action->icon().isNull())
            continue;
        const QStringList files = action->property("iconPathData").toStringList();
        if (files.isEmpty())
            continue;
        // The stored list is not empty here, so the first name exists; a second one is there only
        // for entries made with two pictures.
        QStringList paths{folder + files[0]};
        if (files.size() > 1)
            paths << folder + files[1];
        // menuIcon goes by the number of paths, so for a single picture the second mode and state
        // are not used. The key then ends in |01, as it did when the action was made, and
        // returning to an earlier theme finds its icon in the cache.
        action->setIcon(menuIcon(paths, {QIcon::Normal, QIcon::Disabled}, {QIcon::Off, QIcon::Off}));
    }
}
