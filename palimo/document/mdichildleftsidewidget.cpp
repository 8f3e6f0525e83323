/*
 * Builds the strip's buttons, tool tips and mode menu, and turns clicks and pointer moves into
 * signals the window acts on. The constructor creates the widgets first, since the group, filter,
 * menu and mode calls all work on them. Clicks pass through the button group to clickItem, while
 * hover passes through eventFilter. The mode is read from g_leftAreaMode, shared by all strips, so
 * a mode change made elsewhere shows here once applyModeStyle and applyModeToButtons run.
 * m_checkedButton and m_currentIndex are separate: unchecking clears the first but keeps the
 * second, so the last tab can be restored.
 */
#include "document/mdichildleftsidewidget.h"

#include "document/leftareastate.h"
#include "foundation/widgets/themehelper.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QEvent>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Complete style attributes in single quotes, ready to be placed inside a span tag.
const char kTitleStyle[] =
    "style='font-size: 15px; font-family: Microsoft YaHei UI; font-weight: bold;'";
const char kTextStyle[] = "style='white-space: nowrap;font-size: 14px; font-family: Microsoft "
                          "YaHei UI; font-weight: 400;'";

// Title and text go in unescaped, so a "<" in either would be read as markup.
QString richToolTip(const QString& title, const QString& text) {
    return QStringLiteral("<span ") + QLatin1String(kTitleStyle) + QStringLiteral(">") + title +
           QStringLiteral("</span><br><span ") + QLatin1String(kTextStyle) + QStringLiteral(">") +
           text + QStringLiteral("</span>");
}

// The parent owns the button. The object name matters: the mode button's style selectors and the
// automatic slot connection both look it up.
QPushButton* stripButton(QWidget* parent, const char* name, QSize minimum) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(minimum);
    return button;
}

// The mode pictures are the light theme's in both themes; the backgrounds follow the theme.
// The pictures go in as the button's icon (off: normal, on: checked) like the tab buttons'.
QString modeButtonStyle(const QString& normal, const QString& selected) {
    // Read at each call, so the returned string keeps the colours of the theme in force at that
    // moment; applyModeStyle builds it anew.
    const bool dark = ThemeHelper::isDarkTheme();
    return QStringLiteral("QPushButton#mdi_left_mode{border-image:none;"
                          "qproperty-icon:url(%1) off, url(%2) on;}"
                          "QPushButton#mdi_left_mode:hover{background-color:%3;}"
                          "QPushButton#mdi_left_mode:checked{background-color:%4;}")
        .arg(normal, selected, QLatin1String(dark ? "#3A3A3A" : "#FFF3ED"),
             QLatin1String(dark ? "#5A3422" : "#FDEDE4"));
}

} // namespace

MdiChildLeftSideWidget::MdiChildLeftSideWidget(QWidget* parent) : QWidget(parent) {
    setupForm();
    setupToolTips();
    m_group = new QButtonGroup(this);
    for (int i = 0; i < kTabButtonCount; ++i)
        m_group->addButton(m_tabButtons[i], i);
    m_group->setExclusive(true);
    // The group ids are the tab indexes 0 to 4, so clickItem receives the index directly.
    connect(m_group, &QButtonGroup::idClicked, this, &MdiChildLeftSideWidget::clickItem);
    // A plain QWidget subclass needs this to paint a background set by a style sheet.
    setAttribute(Qt::WA_StyledBackground);
    for (QPushButton* button : m_tabButtons)
        button->installEventFilter(this);
    // Alt+Shift+1 goes through click(), so it takes the same path as a mouse click on the first
    // tab button.
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_1), this);
    connect(shortcut, &QShortcut::activated, m_tabButtons[0], &QAbstractButton::click);
    setupMenu();
    // setupForm and setupMenu leave the fixed mode's state, so only a strip created while floating
    // mode is on needs switching. The menu must exist by now, because applyModeStyle checks its
    // action.
    if (g_leftAreaMode == 1) {
        applyModeStyle();
        applyModeToButtons();
    }
}

void MdiChildLeftSideWidget::setupForm() {
    setObjectName(QStringLiteral("sideWidget"));
    setWindowTitle(QStringLiteral("Form"));
    // The width is a 40 pixel button plus the 5 pixel margin on each side.
    resize(50, 488);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QVBoxLayout();
    inner->setObjectName(QStringLiteral("verticalLayout"));
    inner->setContentsMargins(5, 5, 5, 5);
    outer->addLayout(inner);

    static const char* const names[kTabButtonCount] = {
        "mdi_left_catalog", "mdi_left_note", "mdi_left_pic", "mdi_left_attach", "mdi_left_doc"};
    for (int i = 0; i < kTabButtonCount; ++i) {
        m_tabButtons[i] = stripButton(this, names[i], QSize(40, 50));
        m_tabButtons[i]->setCheckable(true);
        inner->addWidget(m_tabButtons[i]);
    }
    // The expanding spacer takes the spare height and keeps the mode and hide buttons at the
    // bottom.
    inner->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_modeButton = stripButton(this, "mdi_left_mode", QSize(40, 40));
    m_modeButton->setIconSize(QSize(20, 20));
    m_modeButton->setCheckable(true);
    m_modeButton->setChecked(true);
    inner->addWidget(m_modeButton);
    m_hideButton = stripButton(this, "mdi_left_hide", QSize(40, 40));
    m_hideButton->setIconSize(QSize(20, 20));
    inner->addWidget(m_hideButton);
    // Connects the on_<object name>_clicked slots, so it must come after the buttons are created
    // and named; renaming a button or its slot breaks the link silently.
    QMetaObject::connectSlotsByName(this);
}

void MdiChildLeftSideWidget::setupToolTips() {
    // Both tables are in tab index order, as are the object names in setupForm.
    static const char* const titles[kTabButtonCount] = {"目录", "标注列表", "一键读图", "附件",
                                                        "文档信息"};
    static const char* const texts[kTabButtonCount] = {"查看文档目录", "查看和管理文档标注",
                                                       "提取文档所有图片", "查看文档附件",
                                                       "查看文档题录、属性"};
    for (int i = 0; i < kTabButtonCount; ++i)
        m_tabButtons[i]->setToolTip(
            richToolTip(QString::fromUtf8(titles[i]), QString::fromUtf8(texts[i])));
    m_modeButton->setToolTip(QStringLiteral("<span ") + QLatin1String(kTextStyle) +
                             QStringLiteral(">设置导航栏交互模式</span>"));
    m_hideButton->setToolTip(richToolTip(QStringLiteral("收起"), QStringLiteral("隐藏左侧导航栏")));
}

void MdiChildLeftSideWidget::setupMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("leftSideMenu"));
    m_modeGroup = new QActionGroup(m_menu);
    m_modeGroup->setExclusive(true);
    m_fixedAction = m_menu->addAction(QStringLiteral("固定模式"));
    m_floatingAction = m_menu->addAction(QStringLiteral("悬浮模式"));
    for (QAction* action : {m_fixedAction, m_floatingAction}) {
        action->setCheckable(true);
        m_modeGroup->addAction(action);
    }
    m_fixedAction->setChecked(true);
    // triggered reports a user's choice only, not setChecked, so applyModeStyle can check an
    // action without entering changeMode again.
    connect(m_fixedAction, &QAction::triggered, this, &MdiChildLeftSideWidget::setModeOfFixed);
    connect(m_floatingAction, &QAction::triggered, this,
            &MdiChildLeftSideWidget::setModeOfSuspension);
}

QAbstractButton* MdiChildLeftSideWidget::tabButton(int index) const {
    return index >= 0 && index < kTabButtonCount ? m_tabButtons[index] : nullptr;
}

void MdiChildLeftSideWidget::setExclusive(bool exclusive) {
    m_group->setExclusive(exclusive);
}

// With tab 1 unchecked, a click records it and emits (1, true); the next click on it unchecks it
// and emits (1, false). In floating mode the buttons cannot be checked, so the report is false,
// but m_currentIndex still follows the click.
void MdiChildLeftSideWidget::clickItem(int idx) {
    if (idx >= 0 && idx < kTabButtonCount)
        m_currentIndex = idx;
    QAbstractButton* clicked = m_group->button(idx);
    if (clicked && clicked == m_checkedButton) {
        // An exclusive group keeps one button checked; a second click must leave none.
        setExclusive(false);
        clicked->setChecked(false);
        setExclusive(true);
        m_checkedButton = nullptr;
    } else {
        m_checkedButton = clicked;
    }
    // Sent last, because the window may call setCheckedButton from its handler and that must not
    // be overwritten here.
    emit buttonChecked(idx, clicked && clicked->isChecked());
}

void MdiChildLeftSideWidget::on_mdi_left_mode_clicked() {
    // The click has just toggled this checkable button off; checking it again keeps its "on"
    // picture.
    m_modeButton->setChecked(true);
    // popup, not exec: the choice arrives through the actions and nothing waits in a nested
    // event loop.
    m_menu->popup(m_modeButton->mapToGlobal(QPoint(m_modeButton->width(), 0)));
}

void MdiChildLeftSideWidget::on_mdi_left_hide_clicked() {
    emit SigHideLeftSideWidget();
}

void MdiChildLeftSideWidget::setModeOfFixed() {
    changeMode(0);
}

void MdiChildLeftSideWidget::setModeOfSuspension() {
    changeMode(1);
}

void MdiChildLeftSideWidget::changeMode(int mode) {
    if (g_leftAreaMode == mode)
        return;
    // Set before the calls below, since they and the signal's receiver read the new mode from it.
    g_leftAreaMode = mode;
    applyModeStyle();
    applyModeToButtons();
    emit SigDisPlayModeChanged();
}

void MdiChildLeftSideWidget::applyModeStyle() {
    if (g_leftAreaMode == 1) {
        m_modeButton->setStyleSheet(
            modeButtonStyle(QStringLiteral(":/theme/light/suspension_mode_normal.png"),
                            QStringLiteral(":/theme/light/suspension_mode_sel.png")));
        m_floatingAction->setChecked(true);
    } else {
        m_modeButton->setStyleSheet(
            modeButtonStyle(QStringLiteral(":/theme/light/fix_mode_normal.png"),
                            QStringLiteral(":/theme/light/fix_mode_sel.png")));
        m_fixedAction->setChecked(true);
    }
    m_modeButton->setChecked(true);
}

void MdiChildLeftSideWidget::applyModeToButtons() {
    if (g_leftAreaMode == 1) {
        // Leaves m_currentIndex alone: if tab 2 was current, returning to fixed mode checks tab 2
        // again, unless another was clicked or set meanwhile.
        setCheckedButton(-1, false);
        for (QPushButton* button : m_tabButtons)
            button->setCheckable(false);
        return;
    }
    // Must come before the check below, as a button that is not checkable ignores setChecked.
    for (QPushButton* button : m_tabButtons)
        button->setCheckable(true);
    setCheckedButton(m_currentIndex, true);
}

// Emits no buttonChecked, since setChecked does not count as a click; the window can therefore
// call this while handling that signal.
void MdiChildLeftSideWidget::setCheckedButton(int index, bool checked) {
    if (index >= 0 && index < kTabButtonCount) {
        m_currentIndex = index;
        // An exclusive group refuses to uncheck its checked button, so exclusivity goes off for an
        // uncheck and comes back when a button is checked.
        setExclusive(checked);
        m_tabButtons[index]->setChecked(checked);
        m_checkedButton = checked ? m_tabButtons[index] : nullptr;
        return;
    }
    setExclusive(false);
    for (QPushButton* button : m_tabButtons)
        button->setChecked(false);
    m_checkedButton = nullptr;
}

void MdiChildLeftSideWidget::uncheckAll() {
    // Unlike setCheckedButton(-1, false), this turns exclusivity back on after unchecking; with
    // nothing checked it leaves the group as it was.
    if (QAbstractButton* button = m_group->checkedButton()) {
        setExclusive(false);
        button->setChecked(false);
        setExclusive(true);
    }
    m_checkedButton = nullptr;
}

bool MdiChildLeftSideWidget::eventFilter(QObject* watched, QEvent* event) {
    if (g_leftAreaMode != 1)
        return QWidget::eventFilter(watched, event);
    // Returning true swallows the event, so the tip set in setupToolTips does not appear.
    if (event->type() == QEvent::ToolTip)
        return true;
    // Enter and Leave are reported but still passed on, so the button keeps its own hover
    // handling.
    if (auto* button = qobject_cast<QPushButton*>(watched)) {
        if (event->type() == QEvent::Enter)
            emit SigMouseEnterLeftSideButton(m_group->id(button));
        else if (event->type() == QEvent::Leave)
            emit SigMouseLeaveLeftSideButton();
    }
    return QWidget::eventFilter(watched, event);
}
