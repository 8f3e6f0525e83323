#pragma once
// TitleBarWithTab: the title bar of the frameless main window.
//
// Left to right: the home button, the page buttons (web page, settings, personal centre) shown
// only while their page is open, the document tab bar, the user button, the settings and update
// buttons and the window buttons (minimise, maximise/restore, close). Dragging the bar moves the
// window; a double click toggles maximised.
//
// Exactly one of home, a page button or a document tab is selected at a time. The bar only
// reports what the user did through its signals; the main window (its owner, through the Qt
// parent) switches pages and opens, activates, moves or closes documents.
//
// Two index spaces: a tab position is the tab bar's own index, where position 0 is an invisible
// placeholder that is current while home or a page button is selected; a document index is
// position - 1 and equals the document's sub-window index in the main window's document area.
// Signals say which one they carry. Positions the tab bar does not have are ignored. GUI thread
// only; nothing throws.
#include <QIcon>
#include <QPoint>
#include <QWidget>

class DraggableTabBar;
class ADVForm;
class PushTabButton;
class QPushButton;

class TitleBarWithTab : public QWidget {
    Q_OBJECT
public:
    // platform "mac" or "win" becomes the property "strPlatForm" the stylesheets select on.
    explicit TitleBarWithTab(const QString& platform, QWidget* parent = nullptr);

    // Appends a document tab, makes it current and unchecks home and the page buttons; the tab
    // position, or -1 without a tab bar.
    int addTab(const QIcon& icon, const QString& text);
    void setTabText(int position, const QString& text);
    // Removes the tab of the document index (position index + 1).
    void removeTab(int documentIndex);
    void removeTab_base(int position);
    // Makes the position current and emits currentTabChanged(position).
    void setCurrentTab(int position);
    // force: make tab position index current. Otherwise index is a page number: 0 home, n the
    // n-th shown page button (nothing when fewer are shown); no signal, the tab bar is not
    // changed.
    void setCurrentIndex(int index, bool force);

    void showWebPage(bool show);
    void showSettingPage(bool show);
    void showPerCenterPage(bool show);
    void closeWebPage();
    void closeSettingPage();
    void closePerCenterPage();
    // Closes the first checked page in the order web, settings, personal centre.
    void closeCurrentPage();

    // Checked while the window is not maximised (the button then offers "maximise").
    bool isMaxRestoreChecked() const;
    void setMaxRestoreChecked(bool checked);
    // Global bottom-left corners of "btnSet" and "userBtn", where their menus open.
    QPoint setBtnMenuPos() const;
    QPoint userBtnMenuPos() const;

    // Loads ":/res/resource/theme_<name>/qss/style.qss" as the bar's own sheet, its "$PIC_PATH"
    // replaced by the theme's resource folder. A missing sheet leaves the style unchanged. Ends
    // any drag in every case.
    void setTheme(const QString& themeName);

    DraggableTabBar* tabBar() const { return m_tabBar; }
    int tabCount() const;
    int currentTab() const;

    // Set by the main window while closeMdiChild is delivered (direct connection): the document
    // refused to close and its tab stays.
    bool m_cancelClose = false;

signals:
    void clickHome();
    void clickWeb();
    void clickSetting();
    void clickPerCenter();
    void closeWeb();
    void closeSetting();
    void closePerCenter();
    void clickMinWindow();
    void clickMaxWindow();
    void clickNormalWindow();
    void clickClose();
    void doubleClickTitle();
    void clickUserBtn();
    void enterUserBtn();
    void leaveUserBtn();
    void clickSysSet(bool bHaveNewVersion);
    void requestUpdateApp();
    // Global point; not emitted for keyboard-invoked menus (point (0, 0)).
    void homeBtnContextMenu(QPoint point);
    // Document index under the point (-2 when no tab is there) and the global point.
    void tabContextMenu(int index, QPoint point);
    void tabClicked(int documentIndex);
    void tabDoubleClicked(int documentIndex);
    void tabMoved(int fromDocumentIndex, int toDocumentIndex);
    void currentTabChanged(int position);
    void checkCloseMdiChild(int position);
    void closeMdiChild(int position);
    void closeTab(int position);
    void tabMoveOut(int position);
    void requestMoveMainWindow(int x, int y);
    void openUrlPage(QString url);
    // Emitted by the main window: the bar clicks "btnHome" / asks the tab bar to close position.
    void requestToClickHome();
    void requestCloseTab(int position);

public slots:
    // The maximise button follows the window through the event filter; nothing to do here.
    void onMainWindowStateChange(Qt::WindowStates state);
    // Ctrl+Tab (step 1) and Ctrl+Shift+Tab (step -1): the next place to the right or to the left
    // in the cycle home, the web page when open, each document in tab order, round again. On
    // the settings or personal-centre page, which are not in the cycle, nothing happens.
    void switchActiveWinowWithTabShortCut(int step = 1);
    void setHaveNewAppVersion(bool bHave);
    void updateUserBtnUIStatus(bool isLogin);
    // Asks the main window through closeMdiChild; unless it refuses, removes the tab, emits
    // closeTab and then currentTabChanged with the new current position.
    void doCloseMdiChild(int position);
    void _on_tabbar_close(int position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void buildUi();
    QLayout* buildTabLayout();
    QLayout* buildSystemLayout();
    void connectSignalSlot();
    void connectTabBar();
    void onTabBarCurrentChanged(int position);
    void onTabBarTabMoved(int from, int to);
    // Checks only `selected` among home and the page buttons (null: none).
    void selectOnly(QPushButton* selected);
    void selectPageButton(PushTabButton* button);
    void closePageButton(PushTabButton* button);
    void showPageButton(PushTabButton* button, bool show);
    void updateMovable();
    PushTabButton* firstVisiblePageButton() const;
    void dragWindow(QMouseEvent* event);

    QPushButton* m_btnHome = nullptr;
    PushTabButton* m_btnWeb = nullptr;
    PushTabButton* m_btnSetting = nullptr;
    PushTabButton* m_btnPerCenter = nullptr;
    DraggableTabBar* m_tabBar = nullptr;
    QPushButton* m_userBtn = nullptr;
    ADVForm* m_advForm = nullptr;
    QPushButton* m_btnSet = nullptr;
    QPushButton* m_btnUpdate = nullptr;
    QPushButton* m_btnMin = nullptr;
    QPushButton* m_btnMaxRestore = nullptr;
    QPushButton* m_btnClose = nullptr;
    bool m_dragging = false;
    QPoint m_pressPos{-1, -1};
};
