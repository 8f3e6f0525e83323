// MainActions: the view actions (layouts, navigation, zoom, full screen, split view, word
// count), the auto-scroll button with its speed menu, the reading-background button with its
// colour menu, and the arrow-key shortcuts.
#include "docora.h"
#include "foundation/widgets/themehelper.h"
#include "pageview/view/pagerender.h"
#include "ribbon/actions/actionids.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/actions/themedaction.h"
#include "ribbon/settings/readingbackground.h"
#include "ribbon/window/mdichildproxy.h"
#include "saribbonwidgets.h"

#include <QAction>
#include <QActionGroup>
#include <QMdiArea>
#include <QPixmap>
#include <QShortcut>
#include <QWidgetAction>

namespace {
// Normal picture first, Disabled second, the order in which the icon code pairs files with modes;
// "first" gives first.png and first_grey.png.
QStringList iconPair(const char* base) {
    const QString name = QString::fromLatin1(base);
    return {name + QStringLiteral(".png"), name + QStringLiteral("_grey.png")};
}
// One constant for writing and reading the property, since a misspelt property name would silently
// read as 0.
const char kAutoScrollSpeed[] = "autoScrollSpeed";
} // namespace

// The order of the calls is the registration order: layouts, navigation, zoom, full screen, split
// view, auto-scroll, word count, reading background. Moving a helper call therefore moves its
// whole block in actionList().
void MainActions::createViewActions() {
    const struct {
        QAction** member;
        const char* text;
        const char* icon;
        int id;
        // The number handed to setPageShowMode(). It does not follow the row order: continuous is
        // 1 and comes first, single page is 0 and comes second.
        int mode;
    } layouts[] = {{&continuousPageAct, "单页连续", "continue_page", ActionId::ContinuousPage, 1},
                   {&singlePageAct, "单页显示", "single_page", ActionId::SinglePage, 0},
                   {&doublePageAct, "双页显示", "double_page", ActionId::DoublePage, 2},
                   {&doubleContinuousPageAct, "双页连续", "double_continue_page",
                    ActionId::DoubleContinuousPage, 3}};
    for (const auto& row : layouts) {
        *row.member = make(QString::fromUtf8(row.text), iconPair(row.icon), row.id);
        (*row.member)->setCheckable(true);
        // The lambda keeps its own copy of the number, because the table is local and gone by the
        // time the action is triggered.
        const int mode = row.mode;
        connect(*row.member, &QAction::triggered, this, [this, mode] { applyPageLayout(mode); });
    }
    createNavigationActions();
    createZoomActions();
    fullScreenAct = make(QStringLiteral("全屏模式"), iconPair("fullscreen"), ActionId::FullScreen);
    fullScreenAct->setCheckable(true);
    // The platform's full-screen key is empty on a plain X11 desktop; F11 always counts.
    QList<QKeySequence> fullScreenKeys = QKeySequence::keyBindings(QKeySequence::FullScreen);
    // F11 goes to the front and so becomes the primary shortcut; an empty platform list becomes
    // just F11. If the platform already lists F11, its order is kept.
    if (!fullScreenKeys.contains(QKeySequence(Qt::Key_F11)))
        fullScreenKeys.prepend(QKeySequence(Qt::Key_F11));
    fullScreenAct->setShortcuts(fullScreenKeys);
    fullScreenAct->setToolTip(QStringLiteral("全屏模式(F11)"));
    splitHorizonAct =
        make(QStringLiteral("纵向拆分"), iconPair("split_horizon"), ActionId::SplitHorizon);
    splitHorizonAct->setCheckable(true);
    splitVerticalAct =
        make(QStringLiteral("横向拆分"), iconPair("split_vertical"), ActionId::SplitVertical);
    splitVerticalAct->setCheckable(true);
    createAutoScrollMenu();
    wordCountAct = make(QStringLiteral("字数统计..."), iconPair("word_count"), ActionId::WordCount);
    createReadBkMenu();
}

void MainActions::createNavigationActions() {
    firstPageAct = make(QStringLiteral("首页"), iconPair("first"), ActionId::FirstPage);
    // The key is set before the tool tip, which is filled from the action.
    firstPageAct->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home));
    setKeyToolTip(firstPageAct, QStringLiteral("首页(%1)"));
    const auto native = [](const QKeySequence& key) {
        return key.toString(QKeySequence::NativeText);
    };
    // The previous and next page actions carry no shortcut themselves. Their tool tips name the
    // arrow keys, which are separate QShortcut objects created below, so a changed key has to be
    // changed in both places.
    prevPageAct = make(QStringLiteral("上一页"), iconPair("previous"), ActionId::PrevPage);
    prevPageAct->setToolTip(QStringLiteral("上一页(%1/%2)")
                                .arg(native(QKeySequence(Qt::Key_Left)),
                                     native(QKeySequence(Qt::CTRL | Qt::Key_Left))));
    // Created without make(), so the id and the registration are done here, between the previous
    // and next page actions to keep that order in the list.
    pageNumberWidgetAct = new QWidgetAction(m_mainWindow);
    pageNumberWidgetAct->setData(ActionId::PageNumberBox);
    registerAction(pageNumberWidgetAct);
    nextPageAct = make(QStringLiteral("下一页"), iconPair("next"), ActionId::NextPage);
    nextPageAct->setToolTip(QStringLiteral("下一页(%1/%2)")
                                .arg(native(QKeySequence(Qt::Key_Right)),
                                     native(QKeySequence(Qt::CTRL | Qt::Key_Right))));
    // Arrow keys: Ctrl steps a page; the bare key scrolls sideways first when it can.
    const struct {
        QKeySequence key;
        const char* slot;
        int argument; // -1: none; else the bool for scrollHorizontally
    } arrows[] = {{QKeySequence(Qt::CTRL | Qt::Key_Left), "prevPage", -1},
                  {QKeySequence(Qt::Key_Left), "scrollHorizontally", 1},
                  {QKeySequence(Qt::CTRL | Qt::Key_Right), "nextPage", -1},
                  {QKeySequence(Qt::Key_Right), "scrollHorizontally", 0}};
    // These shortcuts call the receiver's slots by name and do not pass through an action, so a
    // disabled page action does not stop its arrow key.
    for (const auto& arrow : arrows) {
        auto* shortcut = new QShortcut(arrow.key, m_mainWindow);
        shortcut->setContext(Qt::WindowShortcut);
        // Copied for the lambda, which outlives the table; the slot name is a string literal and
        // stays valid.
        const char* slot = arrow.slot;
        const int argument = arrow.argument;
        connect(shortcut, &QShortcut::activated, this, [this, slot, argument] {
            // No receiver is set yet, or it has been destroyed: the key then does nothing.
            if (!m_commands)
                return;
            // The table value selects the form of the call: -1 calls prevPage or nextPage without
            // an argument, while 1 for Left passes true and 0 for Right passes false to
            // scrollHorizontally.
            if (argument < 0)
                QMetaObject::invokeMethod(m_commands, slot);
            else
                invokeCommand(slot, argument == 1);
        });
        arrowShortcuts.append(shortcut);
    }
    lastPageAct = make(QStringLiteral("尾页"), iconPair("last"), ActionId::LastPage);
    lastPageAct->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_End));
    setKeyToolTip(lastPageAct, QStringLiteral("尾页(%1)"));
    goBackwardAct = make(QStringLiteral("上一视图"), iconPair("view_pre"), ActionId::GoBackward);
    goForwardAct = make(QStringLiteral("下一视图"), iconPair("view_next"), ActionId::GoForward);
}

void MainActions::createZoomActions() {
    zoomInAct = make(QStringLiteral("放大"), iconPair("zoomin"), ActionId::ZoomIn);
    // Several sequences cover the different ways to type a plus: Ctrl+= serves keyboards where
    // plus needs Shift, and the Ctrl+Shift++ form matches when Shift is reported as well. The
    // platform's own zoom key comes first and is the primary one.
    zoomInAct->setShortcuts(
        {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal),
         QKeySequence(Qt::CTRL | Qt::Key_Plus),
         QKeySequence::fromString(QStringLiteral("Ctrl+Shift++"), QKeySequence::NativeText),
         QKeySequence::fromString(QStringLiteral("Ctrl++"), QKeySequence::NativeText)});
    // The tip is built from Ctrl and plus directly, because the primary shortcut depends on the
    // platform.
    zoomInAct->setToolTip(
        QStringLiteral("放大(%1)")
            .arg(QKeySequence(Qt::CTRL | Qt::Key_Plus).toString(QKeySequence::NativeText)));
    zoomWidgetAct = new QWidgetAction(m_mainWindow);
    zoomWidgetAct->setText(QStringLiteral("显示当前比例"));
    zoomWidgetAct->setData(ActionId::ZoomBox);
    registerAction(zoomWidgetAct);
    zoomOutAct = make(QStringLiteral("缩小"), iconPair("zoomout"), ActionId::ZoomOut);
    zoomOutAct->setShortcut(
        QKeySequence::fromString(QStringLiteral("Ctrl+-"), QKeySequence::NativeText));
    zoomOutAct->setToolTip(
        QStringLiteral("缩小(%1)")
            .arg(QKeySequence(Qt::CTRL | Qt::Key_Minus).toString(QKeySequence::NativeText)));
    const struct {
        QAction** member;
        const char* text;
        const char* icon;
        int id;
        Qt::Key key;
        const char* tip;
    } fits[] = {
        {&realSizeAct, "实际大小", "realsize", ActionId::RealSize, Qt::Key_0, "实际大小(%1)"},
        {&fitWidthAct, "适合宽度", "fitwidth", ActionId::FitWidth, Qt::Key_1, "适合宽度(%1)"},
        {&fitHeightAct, "适合高度", "fitheight", ActionId::FitHeight, Qt::Key_2, "适合高度(%1)"}};
    // Ctrl with 0, 1 and 2 select real size, fit width and fit height. The shortcut precedes the
    // tool tip, which shows it.
    for (const auto& row : fits) {
        *row.member = make(QString::fromUtf8(row.text), iconPair(row.icon), row.id);
        (*row.member)->setCheckable(true);
        (*row.member)->setShortcut(QKeySequence(Qt::CTRL | row.key));
        setKeyToolTip(*row.member, QString::fromUtf8(row.tip));
    }
}

// Works on whichever document is active at the moment of the click. Without an active document, or
// when it has no page view, the view pointer is null and nothing is changed.
void MainActions::applyPageLayout(int mode) {
    MdiChildProxy* document = activeDocument();
    if (PageRender* view = document ? document->getPageRender(2) : nullptr)
        view->setPageShowMode(mode);
}

// The button and the speed entries mirror each other: choosing a speed checks the button, and
// clicking the button switches the stored speed on or off. The work hangs on the triggered signal
// of the speed entries, so both ways end there.
void MainActions::createAutoScrollMenu() {
    autoScrollMenu = new QMenu(m_mainWindow);
    autoScrollMenu->setObjectName(QStringLiteral("SARibbonGroupAutoScroll"));
    autoScrollAct = createThemedAction(QStringLiteral("自动滚动"), m_mainWindow,
                                       iconPair("auto_scorll"), {QIcon::Normal, QIcon::Disabled});
    autoScrollAct->setMenu(autoScrollMenu);
    // Index 2 is the single forward speed, so a first click on the button starts with that one.
    autoScrollAct->setProperty(kAutoScrollSpeed, 2);
    autoScrollAct->setCheckable(true);
    registerAction(autoScrollAct);
    // The position is the speed index: 0 is -2, 1 is -1, 2 is 1 and 3 is 2. There is no entry for
    // standing still; that is the unchecked state.
    const char* speeds[] = {" -2 倍速度", " -1 倍速度", "  1 倍速度", "  2 倍速度"};
    autoScrollGroup = new QActionGroup(m_mainWindow);
    for (int index = 0; index < 4; ++index) {
        QAction* speed = plain(tr(speeds[index]));
        speed->setCheckable(true);
        autoScrollMenu->addAction(speed);
        registerAction(speed);
        autoScrollSpeedActs.append(speed);
        autoScrollGroup->addAction(speed);
        // The index is stored first, so it is already current when the button's check changes.
        // setChecked() does not emit triggered, so the button's handler below is not run from
        // here.
        connect(speed, &QAction::triggered, this, [this, index](bool on) {
            autoScrollAct->setProperty(kAutoScrollSpeed, index);
            autoScrollAct->setChecked(on);
        });
    }
    autoScrollGroup->setExclusive(true);
    // A click on the button is passed on to the stored speed. With index 2 and the button switched
    // on, entry 2 is checked and its triggered signal emitted by hand, since setChecked() emits
    // only toggled. Triggering the entry would not work for switching off, because Qt keeps the
    // checked entry of an exclusive group checked on a trigger.
    connect(autoScrollAct, &QAction::triggered, this, [this](bool on) {
        QAction* speed = autoScrollSpeedActs.value(autoScrollSpeed());
        // When the entry already has the wanted state, nothing is emitted, so its listeners are
        // not called twice.
        if (speed && speed->isChecked() != on) {
            speed->setChecked(on);
            emit speed->triggered(on);
        }
    });
}

int MainActions::autoScrollSpeed() const {
    return autoScrollAct->property(kAutoScrollSpeed).toInt();
}

void MainActions::createReadBkMenu() {
    readBkMenu = new SARibbonMenu(m_mainWindow);
    readBkMenu->setObjectName(QStringLiteral("SARibbonGroupReadBK"));
    readBkAct = createThemedAction(QStringLiteral("阅读背景"), m_mainWindow,
                                   iconPair("read_bkmode"), {QIcon::Normal, QIcon::Disabled});
    readBkAct->setMenu(readBkMenu);
    registerAction(readBkAct);
    // Each opening of the menu restores the check mark from the stored mode, in case the two have
    // drifted apart.
    connect(readBkMenu, &QMenu::aboutToShow, this, &MainActions::syncReadBkMenu);
    // The transparent pixel gives unchecked entries a picture of their own. Without it QIcon would
    // fall back to the On picture and show a check mark on every entry.
    QPixmap blank(1, 1);
    blank.fill(Qt::transparent);
    QIcon check;
    check.addPixmap(blank, QIcon::Normal, QIcon::Off);
    check.addPixmap(QPixmap(ThemeHelper::picPath() + QStringLiteral("check_status.png")),
                    QIcon::Normal, QIcon::On);
    // Indexed by mode, so the order must be standard, day, night, eye care, parchment, matching
    // readingBackgroundName().
    QAction** members[] = {&readBkStandardAct, &readBkDayAct, &readBkNightAct, &readBkEyeCareAct,
                           &readBkParchmentAct};
    readBkGroup = new QActionGroup(m_mainWindow);
    for (int mode = 0; mode < 5; ++mode) {
        QAction* action = plain(tr("%1").arg(readingBackgroundName(mode)));
        action->setIcon(check);
        action->setCheckable(true);
        readBkMenu->addAction(action);
        registerAction(action);
        // The entries join the group in mode order. setReadBkMode() and syncReadBkMenu() use the
        // mode as an index into the group, so another order would check the wrong entry.
        readBkGroup->addAction(action);
        // A choice by the user passes true, so the engine applies the new colour at once.
        connect(action, &QAction::triggered, this, [this, mode] { setReadBkMode(mode, true); });
        *members[mode] = action;
    }
    readBkGroup->setExclusive(true);
}

void MainActions::setReadBkMode(int mode, bool reapply) {
    const QList<QAction*> modes = readBkGroup->actions();
    // The range test covers only the check mark. An unknown mode such as 7 leaves the menu as it
    // is, yet is stored and given its colour below. Checking an entry emits no triggered signal,
    // so this method does not call itself.
    if (m_mdiArea && mode >= 0 && mode < modes.size() && !modes.at(mode)->isChecked())
        modes.at(mode)->setChecked(true);
    // Mode and colour are stored before the signal goes out, so a slot that asks readBkMode() or
    // readBkColor() gets the new values.
    m_readBkMode = mode;
    m_readBkColor = readingBackgroundColour(mode);
    // The engine must have the new colour before it is told to re-apply its settings, or it would
    // apply the previous one.
    docora_21(engineColour(m_readBkColor));
    if (reapply)
        docora_126(0, 7);
    emit readingBackgroundChanged(m_readBkMode, m_readBkColor);
}

// Changes only the check mark: the engine is not called and no background change is announced,
// which is why it can run each time the menu opens.
void MainActions::syncReadBkMenu() {
    const QList<QAction*> modes = readBkGroup->actions();
    if (m_readBkMode >= 0 && m_readBkMode < modes.size() && !modes.at(m_readBkMode)->isChecked())
        modes.at(m_readBkMode)->setChecked(true);
}
