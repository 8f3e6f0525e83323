/*
 * Builds the row of controls at the top of the window and makes the page buttons and the tab bar
 * act as one selection. Tab position 0 is an empty placeholder standing for home or a page, so
 * document i sits at position i + 1; some methods take positions, others document indexes. User
 * actions arrive through the connections made in the constructor and leave as signals. The button
 * handlers check their button before moving to position 0, because onTabBarCurrentChanged reads
 * the buttons to see whether something is already selected. Closing a tab takes two steps, a
 * request and then doCloseMdiChild.
 */
#include "shell/titlebarwithtab/titlebarwithtab.h"

#include "shell/titlebarwithtab/draggabletabbar.h"
#include "shell/titlebarwithtab/pushtabbutton.h"
#include "web/homepanels/advform.h"

#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStyle>
#include <QVector>
#include <QWindow>

// The sheets live in this static library's titlebar.qrc, which only an explicit call registers.
// Q_INIT_RESOURCE must be used outside any namespace.
static void registerTitleBarResources() {
    Q_INIT_RESOURCE(titlebar);
}

namespace {
// Placeholder plus one document: the one document tab cannot be reordered.
constexpr int kMinTabsToMove = 3;
// A maximised window is not dragged while the pointer is this close to the screen's top.
constexpr int kTopDragDeadZone = 4;

// Needed after changing a property that the style sheet selects on, because Qt does not apply such
// rules again by itself.
void repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// The default QSize is invalid, which leaves the button's size to the layout and the style sheet.
// Without a focus policy, a click on the button does not take the keyboard focus from the page in
// use.
QPushButton* makeButton(QWidget* parent, const char* name, QSize size = QSize()) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFocusPolicy(Qt::NoFocus);
    if (size.isValid())
        button->setFixedSize(size);
    return button;
}
} // namespace

TitleBarWithTab::TitleBarWithTab(const QString& platform, QWidget* parent) : QWidget(parent) {
    registerTitleBarResources();
    setObjectName(QStringLiteral("TitleBarWithTab"));
    setProperty("strPlatForm", platform);
    resize(700, 30);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(0, 0);
    setWindowTitle(QStringLiteral("Form"));
    setAttribute(Qt::WA_StyledBackground);
    // Must come before the event filters and connections below, which use the widgets created
    // here.
    buildUi();
    m_btnMaxRestore->setProperty("InRect", false);
    repolish(m_btnMaxRestore);
    const QList<QWidget*> watchedWidgets{m_btnWeb,   m_btnSetting, m_btnPerCenter, m_tabBar,
                                         m_btnSet,   m_btnUpdate,  m_btnMin,       m_btnMaxRestore,
                                         m_btnClose, m_userBtn};
    for (QWidget* watched : watchedWidgets)
        watched->installEventFilter(this);
    connectSignalSlot();
}

void TitleBarWithTab::buildUi() {
    auto* mainLayout = new QHBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setContentsMargins(4, 1, 4, 0);
    mainLayout->addLayout(buildTabLayout());
    mainLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The text advertisement; its link goes to the built-in browser through openUrlPage.
    m_advForm = new ADVForm(1, this);
    mainLayout->addWidget(m_advForm);
    connect(m_advForm, &ADVForm::openUrlInBrowser, this, &TitleBarWithTab::openUrlPage);
    auto* userLayout = new QHBoxLayout();
    m_userBtn = makeButton(this, "userBtn", QSize(25, 25));
    m_userBtn->setProperty("LogInSuccess", false);
    userLayout->addWidget(m_userBtn);
    mainLayout->addLayout(userLayout);
    mainLayout->addLayout(buildSystemLayout());
}

QLayout* TitleBarWithTab::buildTabLayout() {
    auto* tabLayout = new QHBoxLayout();
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->setSpacing(0);
    m_btnHome = makeButton(this, "btnHome");
    m_btnHome->setCheckable(true);
    m_btnHome->setChecked(true);
    m_btnHome->setContextMenuPolicy(Qt::CustomContextMenu);
    tabLayout->addWidget(m_btnHome);
    // Each row holds the address of a member pointer, so the loop can create the button and store
    // it in one go. The rows' order is the order on screen, and the other loops over these three
    // buttons follow it.
    const struct {
        PushTabButton** button;
        const char* name;
        QString text;
    } pages[] = {{&m_btnWeb, "btnweb", QStringLiteral("网页")},
                 {&m_btnSetting, "btnsetting", QStringLiteral("设置")},
                 {&m_btnPerCenter, "btnpersoncenter", QStringLiteral("个人中心")}};
    for (const auto& page : pages) {
        *page.button = new PushTabButton(page.text, this);
        (*page.button)->setObjectName(QLatin1String(page.name));
        (*page.button)->setCheckable(true);
        (*page.button)->setFocusPolicy(Qt::NoFocus);
        (*page.button)->hide();
        tabLayout->addWidget(*page.button);
    }
    m_tabBar = new DraggableTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("titleTabBar"));
    // The placeholder at position 0. With auto-hide on, QTabBar hides itself while it has fewer
    // than two tabs, so the bar stays out of sight until a document is added.
    m_tabBar->addTab(QString());
    m_tabBar->setAutoHide(true);
    m_tabBar->setTabsClosable(true);
    m_tabBar->setExpanding(false);
    m_tabBar->setDrawBase(false);
    m_tabBar->setUsesScrollButtons(true);
    m_tabBar->setElideMode(Qt::ElideRight);
    m_tabBar->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tabBar->setFocusPolicy(Qt::NoFocus);
    tabLayout->addWidget(m_tabBar);
    tabLayout->addItem(
        new QSpacerItem(15, 20, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    return tabLayout;
}

QLayout* TitleBarWithTab::buildSystemLayout() {
    auto* systemLayout = new QHBoxLayout();
    systemLayout->setContentsMargins(0, 0, 0, 0);
    systemLayout->setSpacing(10);
    m_btnSet = makeButton(this, "btnSet", QSize(25, 25));
    m_btnSet->setProperty("bHaveNewVersion", false);
    m_btnUpdate = makeButton(this, "btnUpdate", QSize(42, 22));
    m_btnUpdate->setText(QStringLiteral("更新"));
    m_btnUpdate->setToolTip(QStringLiteral("有新版本可用"));
    m_btnUpdate->hide();
    systemLayout->addWidget(m_btnSet);
    systemLayout->addWidget(m_btnUpdate);
    auto* windowButtons = new QHBoxLayout();
    windowButtons->setContentsMargins(0, 0, 0, 0);
    windowButtons->setSpacing(5);
    m_btnMin = makeButton(this, "btnMin", QSize(25, 25));
    m_btnMaxRestore = makeButton(this, "btnMaxRestore", QSize(25, 25));
    m_btnMaxRestore->setCheckable(true);
    m_btnClose = makeButton(this, "btnClose", QSize(25, 25));
    windowButtons->addWidget(m_btnMin);
    windowButtons->addWidget(m_btnMaxRestore);
    windowButtons->addWidget(m_btnClose);
    systemLayout->addLayout(windowButtons);
    return systemLayout;
}

void TitleBarWithTab::connectSignalSlot() {
    // A close asked for from outside is fed into the bar's own signal, so it takes the same route
    // as a click on a tab's close button. It therefore carries a tab position, not a document
    // index.
    connect(this, &TitleBarWithTab::requestCloseTab, m_tabBar, &QTabBar::tabCloseRequested);
    connect(m_tabBar, &QTabBar::tabCloseRequested, this, &TitleBarWithTab::_on_tabbar_close);
    for (PushTabButton* button : {m_btnWeb, m_btnSetting, m_btnPerCenter}) {
        connect(button, &QPushButton::clicked, this, [this, button] { selectPageButton(button); });
        connect(button, &PushTabButton::closeBtnTab, this,
                [this, button] { closePageButton(button); });
    }
    connect(m_btnHome, &QPushButton::customContextMenuRequested, this, [this](const QPoint& pt) {
        if (pt.isNull())
            return; // keyboard-invoked
        qDebug() << "pbtnHome, &QPushButton::customContextMenuRequested";
        emit homeBtnContextMenu(m_btnHome->mapToGlobal(pt));
    });
    // The click has already toggled the checkable button, so clicking home while it is selected
    // would leave it unchecked; selectOnly sets it again. It must run before the move to position
    // 0: onTabBarCurrentChanged then finds home checked and returns, and clickHome goes out once.
    connect(m_btnHome, &QPushButton::clicked, this, [this] {
        selectOnly(m_btnHome);
        m_tabBar->setCurrentIndex(0);
        emit clickHome();
    });
    connect(this, &TitleBarWithTab::requestToClickHome, m_btnHome, &QPushButton::click);
    connectTabBar();
    connect(m_btnUpdate, &QPushButton::clicked, this, &TitleBarWithTab::requestUpdateApp);
    connect(m_btnSet, &QPushButton::clicked, this,
            [this] { emit clickSysSet(m_btnSet->property("bHaveNewVersion").toBool()); });
    connect(m_btnMin, &QPushButton::clicked, this, &TitleBarWithTab::clickMinWindow);
    connect(m_btnMaxRestore, &QPushButton::clicked, this, [this] {
        if (m_btnMaxRestore->isChecked())
            emit clickMaxWindow();
        else
            emit clickNormalWindow();
    });
    connect(m_btnClose, &QPushButton::clicked, this, &TitleBarWithTab::clickClose);
    connect(m_userBtn, &QPushButton::clicked, this, &TitleBarWithTab::clickUserBtn);
}

void TitleBarWithTab::connectTabBar() {
    connect(m_tabBar, &QTabBar::currentChanged, this, &TitleBarWithTab::onTabBarCurrentChanged);
    connect(m_tabBar, &QTabBar::tabMoved, this, &TitleBarWithTab::onTabBarTabMoved);
    // Listeners get document indexes: the first document, at position 1, is reported as 0. A click
    // off the tabs has position -1 and is reported as -2.
    connect(m_tabBar, &QTabBar::tabBarClicked, this, [this](int p) { emit tabClicked(p - 1); });
    connect(m_tabBar, &QTabBar::tabBarDoubleClicked, this,
            [this](int p) { emit tabDoubleClicked(p - 1); });
    connect(m_tabBar, &QTabBar::customContextMenuRequested, this, [this](const QPoint& pt) {
        if (pt.isNull())
            return;
        // tabAt gives -1 off the tabs, so the document index is -2 there.
        emit tabContextMenu(m_tabBar->tabAt(pt) - 1, m_tabBar->mapToGlobal(pt));
    });
    // Passed on unchanged, so tabMoveOut carries a tab position with the placeholder counted,
    // unlike tabClicked and tabMoved.
    connect(m_tabBar, &DraggableTabBar::tabDraggedOut, this, &TitleBarWithTab::tabMoveOut);
    connect(m_tabBar, &DraggableTabBar::requestMoveMainWindow, this,
            &TitleBarWithTab::requestMoveMainWindow);
}

void TitleBarWithTab::onTabBarTabMoved(int from, int to) {
    // When both positions are past the placeholder, only the numbering changes: a move from 2 to 1
    // is reported as 1 to 0.
    if (from > 0 && to > 0) {
        emit tabMoved(from - 1, to - 1);
        return;
    }
    // A document dragged past the invisible placeholder would take the home position and put
    // the positions out of step with the sub-windows: the placeholder goes back to the front.
    const QSignalBlocker blocker(m_tabBar);
    // Reverses the move exactly: a document that went from 1 to 0 is undone by moving 0 to 1. The
    // blocker above keeps the bar's signals quiet, so this handler is not entered again and
    // listeners hear of neither move.
    m_tabBar->moveTab(to, from);
}

// Counts the placeholder too, so three documents give 4.
int TitleBarWithTab::tabCount() const {
    return m_tabBar->count();
}

int TitleBarWithTab::currentTab() const {
    return m_tabBar->currentIndex();
}

// Exactly the given button ends up checked; a null pointer clears all four, which is the state
// while a document tab is current. setChecked() does not emit clicked, so no click handler runs
// from here.
void TitleBarWithTab::selectOnly(QPushButton* selected) {
    for (QPushButton* button :
         {m_btnHome, static_cast<QPushButton*>(m_btnWeb), static_cast<QPushButton*>(m_btnSetting),
          static_cast<QPushButton*>(m_btnPerCenter)})
        button->setChecked(button == selected);
}

// Runs on a click and also when code selects a page. The button must be visible and checked before
// the bar moves to position 0, or onTabBarCurrentChanged would go on to select something else. The
// final branch takes whatever is left as the personal centre, so only the three page buttons may
// be passed.
void TitleBarWithTab::selectPageButton(PushTabButton* button) {
    selectOnly(button);
    m_tabBar->setCurrentIndex(0);
    if (button == m_btnWeb)
        emit clickWeb();
    else if (button == m_btnSetting)
        emit clickSetting();
    else
        emit clickPerCenter();
}

// Unchecks and hides the button and reports the close, but selects nothing in its place: the home
// button and the current tab stay as they are.
void TitleBarWithTab::closePageButton(PushTabButton* button) {
    button->setChecked(false);
    button->hide();
    if (button == m_btnWeb)
        emit closeWeb();
    else if (button == m_btnSetting)
        emit closeSetting();
    else
        emit closePerCenter();
    // A count of 2 is the placeholder and one document.
    if (m_tabBar->count() == 2) {
        // With one document the bar does not re-lay itself out on its own.
        m_tabBar->hide();
        m_tabBar->show();
    }
}

// Changes the selection without emitting a click or close signal, unlike selectPageButton and
// closePageButton. Hiding stops after the button itself; showing also clears the other buttons and
// moves the bar to the placeholder.
void TitleBarWithTab::showPageButton(PushTabButton* button, bool show) {
    button->setChecked(show);
    button->setVisible(show);
    if (!show)
        return;
    selectOnly(button);
    m_tabBar->setCurrentIndex(0);
}

// isHidden() is used and not isVisible(), which would be false for a shown button as long as the
// window itself is not on screen.
PushTabButton* TitleBarWithTab::firstVisiblePageButton() const {
    for (PushTabButton* button : {m_btnWeb, m_btnSetting, m_btnPerCenter})
        if (!button->isHidden())
            return button;
    return nullptr;
}

// Called after tabs are added or removed. With a count of 3, two documents, there is something to
// reorder; with 2 the bar is fixed.
void TitleBarWithTab::updateMovable() {
    m_tabBar->setMovable(m_tabBar->count() >= kMinTabsToMove);
}

// Returns the tab position, so the first document gets 1, not 0; removeTab expects the document
// index instead.
int TitleBarWithTab::addTab(const QIcon& icon, const QString& text) {
    if (!m_tabBar)
        return -1;
    // Auto-hide is switched off while documents are open; removeTab_base turns it on again when
    // the last one goes.
    m_tabBar->setAutoHide(false);
    const int position = m_tabBar->addTab(icon, text);
    // The size hint grows with the tabs, so the cap is taken after the new one is in.
    m_tabBar->setMaximumWidth(m_tabBar->sizeHint().width());
    m_tabBar->setTabToolTip(position, text);
    // Moving to the new tab runs onTabBarCurrentChanged, which clears the page buttons and emits
    // currentTabChanged before this method returns.
    m_tabBar->setCurrentIndex(position);
    selectOnly(nullptr);
    updateMovable();
    return position;
}

// Takes a tab position with the placeholder counted. The tooltip gets the full text, since the bar
// shortens long titles.
void TitleBarWithTab::setTabText(int position, const QString& text) {
    m_tabBar->setTabText(position, text);
    m_tabBar->setTabToolTip(position, text);
}

// Document index 0 is tab position 1; passing an index straight to removeTab_base would hit the
// tab before it, or the placeholder.
void TitleBarWithTab::removeTab(int documentIndex) {
    removeTab_base(documentIndex + 1);
}

// Takes a tab position. Removing the current tab makes QTabBar choose another, so
// onTabBarCurrentChanged may run before the layout work below.
void TitleBarWithTab::removeTab_base(int position) {
    m_tabBar->removeTab(position);
    if (m_tabBar->count() > 1) {
        // The layouts cache their size hints, so they are told to measure again now that the bar
        // is shorter.
        m_tabBar->updateGeometry();
        layout()->invalidate();
        updateGeometry();
        qDebug() << "widthhint" << m_tabBar->sizeHint().width();
    } else {
        // Just the placeholder is left, and auto-hide takes the empty bar off the screen.
        m_tabBar->setAutoHide(true);
    }
    updateMovable();
}

// QTabBar is silent when the position is already current, so the signal is emitted here as well.
// On a real change to a document tab listeners therefore get it twice and must cope with the
// repeat.
void TitleBarWithTab::setCurrentTab(int position) {
    m_tabBar->setCurrentIndex(position);
    emit currentTabChanged(position);
}

// The index has two meanings. With force it is a tab position; without, it is a page number with 0
// for home, and just the buttons change, not the tab bar.
void TitleBarWithTab::setCurrentIndex(int index, bool force) {
    if (force) {
        m_tabBar->setCurrentIndex(index);
        return;
    }
    if (index == 0) {
        selectOnly(m_btnHome);
        return;
    }
    // Page number n selects the n-th shown page button, in the bar's order.
    int shown = 0;
    for (PushTabButton* button : {m_btnWeb, m_btnSetting, m_btnPerCenter}) {
        // The counter goes up for shown buttons only, as && skips the increment for a hidden one.
        // With the web page hidden and the other two shown, index 1 is settings and 2 the personal
        // centre. A number beyond the shown buttons changes nothing.
        if (!button->isHidden() && ++shown == index) {
            selectOnly(button);
            return;
        }
    }
}

void TitleBarWithTab::onTabBarCurrentChanged(int position) {
    // QTabBar reports -1 when no tab is current.
    if (position < 0)
        return;
    // A document became current, so no page button may stay checked.
    if (position > 0) {
        selectOnly(nullptr);
        emit currentTabChanged(position);
        return;
    }
    // At the placeholder, a checked home button or visible checked page button means the selection
    // was already made by the caller, which sends its own signal where one is due.
    if (m_btnHome->isChecked())
        return;
    for (PushTabButton* button : {m_btnWeb, m_btnSetting, m_btnPerCenter})
        if (!button->isHidden() && button->isChecked())
            return;
    // Reached when the bar falls back to the placeholder with nothing checked, as after the last
    // document closes. The first open page takes over, or home if there is none.
    if (PushTabButton* first = firstVisiblePageButton()) {
        selectPageButton(first);
        return;
    }
    m_btnHome->setChecked(true);
    emit clickHome();
}

void TitleBarWithTab::showWebPage(bool show) {
    showPageButton(m_btnWeb, show);
}

void TitleBarWithTab::showSettingPage(bool show) {
    showPageButton(m_btnSetting, show);
}

void TitleBarWithTab::showPerCenterPage(bool show) {
    showPageButton(m_btnPerCenter, show);
}

void TitleBarWithTab::closeWebPage() {
    closePageButton(m_btnWeb);
}

void TitleBarWithTab::closeSettingPage() {
    closePageButton(m_btnSetting);
}

void TitleBarWithTab::closePerCenterPage() {
    closePageButton(m_btnPerCenter);
}

// Closes the checked page; with home or a document selected no page button is checked, and nothing
// happens.
void TitleBarWithTab::closeCurrentPage() {
    for (PushTabButton* button : {m_btnWeb, m_btnSetting, m_btnPerCenter}) {
        if (button->isChecked()) {
            closePageButton(button);
            return;
        }
    }
}

bool TitleBarWithTab::isMaxRestoreChecked() const {
    return m_btnMaxRestore && m_btnMaxRestore->isChecked();
}

void TitleBarWithTab::setMaxRestoreChecked(bool checked) {
    m_btnMaxRestore->setChecked(checked);
}

// Global position of the button's lower left corner, where a menu can drop down.
QPoint TitleBarWithTab::setBtnMenuPos() const {
    return m_btnSet->mapToGlobal(m_btnSet->rect().bottomLeft());
}

QPoint TitleBarWithTab::userBtnMenuPos() const {
    return m_userBtn->mapToGlobal(m_userBtn->rect().bottomLeft());
}

// A theme whose sheet cannot be opened leaves the present style in force. The drag state is reset
// in either case.
void TitleBarWithTab::setTheme(const QString& themeName) {
    const QString folder = QStringLiteral(":/res/resource/theme_") + themeName;
    QFile file(folder + QStringLiteral("/qss/style.qss"));
    if (file.open(QIODevice::ReadOnly)) {
        QString sheet = QString::fromUtf8(file.readAll());
        // Qt style sheets have no variables, so the picture folder is put into the text before the
        // sheet is applied.
        sheet.replace(QStringLiteral("$PIC_PATH"), folder);
        setStyleSheet(sheet);
    }
    m_pressPos = QPoint(-1, -1);
    m_dragging = false;
}

void TitleBarWithTab::onMainWindowStateChange(Qt::WindowStates) {}

// The places of the cycle in the bar's order: home, the web page while it is open, then each
// document tab left to right. Stepping wraps round at both ends.
void TitleBarWithTab::switchActiveWinowWithTabShortCut(int step) {
    constexpr int kHome = 0;
    // Tab positions of documents start at 1, so -1 cannot clash with one of them.
    constexpr int kWeb = -1;
    QVector<int> places{kHome};
    if (!m_btnWeb->isHidden())
        places << kWeb;
    for (int position = 1; position < m_tabBar->count(); ++position)
        places << position;
    int current = m_tabBar->currentIndex();
    // At the placeholder the bar alone cannot tell home from a page, so the checked button
    // decides.
    if (current <= 0) {
        if (m_btnHome->isChecked())
            current = kHome;
        else if (!m_btnWeb->isHidden() && m_btnWeb->isChecked())
            current = kWeb;
        else
            return; // the settings or personal-centre page: not a place of the cycle
    }
    const int at = places.indexOf(current);
    // With home as the single place there is nowhere to step to.
    if (at < 0 || places.size() < 2)
        return;
    // The remainder of a negative number is negative in C++, so the size is added and the
    // remainder taken again. With four places, stepping -1 from place 0 gives -1, then 3, the last
    // one.
    const int next = places.at(((at + step) % places.size() + places.size()) % places.size());
    if (next == kHome) {
        // The button is checked before the bar moves, as in the home click handler, so clickHome
        // goes out once.
        selectOnly(m_btnHome);
        m_tabBar->setCurrentIndex(0);
        emit clickHome();
    } else if (next == kWeb) {
        selectPageButton(m_btnWeb);
    } else {
        // The change of tab does the rest: onTabBarCurrentChanged clears the buttons and emits
        // currentTabChanged.
        m_tabBar->setCurrentIndex(next);
    }
}

void TitleBarWithTab::setHaveNewAppVersion(bool bHave) {
    m_btnUpdate->setVisible(bHave);
}

void TitleBarWithTab::updateUserBtnUIStatus(bool isLogin) {
    m_userBtn->setProperty("LogInSuccess", isLogin);
    repolish(m_userBtn);
}

// Asks whether the tab may close and removes nothing; the tab stays until doCloseMdiChild is
// called with its position.
void TitleBarWithTab::_on_tabbar_close(int position) {
    emit checkCloseMdiChild(position);
}

// Second step of closing a tab. The flag is cleared first, so an earlier refusal does not carry
// over. To keep the tab, the flag must be set while closeMdiChild is being emitted, which takes a
// direct connection: a queued slot would run after the tab is gone.
void TitleBarWithTab::doCloseMdiChild(int position) {
    m_cancelClose = false;
    emit closeMdiChild(position);
    if (m_cancelClose)
        return;
    removeTab_base(position);
    emit closeTab(position);
    // onTabBarCurrentChanged does not report position 0, so this is how listeners learn that
    // closing the last document led back to the placeholder.
    emit currentTabChanged(m_tabBar->currentIndex());
}

// Watches without swallowing: each event goes on to the base class, whose result is returned. The
// window branch needs this object to be installed as a filter on the window too, and is skipped
// when the title bar is itself the top-level window.
bool TitleBarWithTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window() && watched != this &&
        (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange)) {
        setMaxRestoreChecked(!window()->isMaximized());
    } else if (watched == m_userBtn) {
        if (event->type() == QEvent::Enter)
            emit enterUserBtn();
        else if (event->type() == QEvent::Leave)
            emit leaveUserBtn();
    }
    return QWidget::eventFilter(watched, event);
}

void TitleBarWithTab::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Kept in global coordinates, because dragWindow compares it with later positions while
        // the window moves.
        m_pressPos = event->globalPos();
        m_dragging = true;
    }
    QWidget::mousePressEvent(event);
}

void TitleBarWithTab::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void TitleBarWithTab::mouseMoveEvent(QMouseEvent* event) {
    // The flag shows that the drag began with a press on the title bar itself; the button test
    // drops moves that come after a release went unseen.
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        dragWindow(event);
    QWidget::mouseMoveEvent(event);
}

// The window manager moves the window (it then also snaps and tiles it). A maximised window is
// first restored under the pointer, keeping the pointer's relative place on the bar.
void TitleBarWithTab::dragWindow(QMouseEvent* event) {
    QWidget* top = window();
    QWindow* handle = top->windowHandle();
    // The native window exists only once the top-level widget has been created; before that there
    // is nothing to move.
    if (!handle)
        return;
    const QPoint global = event->globalPos();
    if (top->isMaximized()) {
        // At y 0 to 3 the window stays maximised, so a small slip at the top edge does not restore
        // it.
        if (global.y() < kTopDragDeadZone)
            return;
        // The maximised size is read before showNormal changes it, and at least 1 keeps the
        // divisions below valid.
        const int oldWidth = qMax(1, top->width());
        const int oldHeight = qMax(1, top->height());
        top->showNormal();
        const QPoint local = event->pos();
        // With the pointer at x = 960 on a window 1920 wide, restored to 1000, the share is one
        // half: the left edge goes to 960 - 500 = 460 and the pointer stays over the middle.
        top->move(global.x() - int(double(local.x()) / oldWidth * top->width()),
                  global.y() - int(double(local.y()) / oldHeight * top->height()));
    }
    if (handle->startSystemMove()) {
        m_dragging = false; // the window system has the pointer until the release
        return;
    }
    // Platforms without an interactive move (offscreen, some X11 set-ups): follow the pointer.
    top->move(top->pos() + global - m_pressPos);
    // The next difference counts from here. After a press at 100, moves to 110 and 115 shift the
    // window by 10 and then 5; without this line the second shift would be 15.
    m_pressPos = global;
}

void TitleBarWithTab::mouseDoubleClickEvent(QMouseEvent* event) {
    // setChecked() does not emit clicked, so neither clickMaxWindow nor clickNormalWindow goes out
    // from here, and listeners have doubleClickTitle to act on.
    m_btnMaxRestore->setChecked(true);
    emit doubleClickTitle();
    QWidget::mouseDoubleClickEvent(event);
}
