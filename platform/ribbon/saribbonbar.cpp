/*
 * Builds a ribbon bar as a column of a title row, a tab row and a stack of category pages. A
 * category's place in m_categories is also its tab index, so adding appends to both and hiding
 * touches only the tab. A tab change runs through the tab bar's currentChanged signal, which fills
 * the page and brings it up in the stack. Folding, the title row and the alignment all go through
 * updateHeights, which derives the bar's fixed height from the style option copied at
 * construction.
 */
#include "saribbonbar.h"

#include "saribbonbuttongroupwidget.h"
#include "saribboncategory.h"
#include "saribbonpannel.h"
#include "saribbonquickaccessbar.h"
#include "saribbontoolbutton.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
SARibbonStyleOption g_option;
constexpr int kLeadingSpaceIndex = 2; // after the application button and the quick-access bar
} // namespace

void SARibbonBar::setStyleOption(const SARibbonStyleOption& option) {
    g_option = option;
}

SARibbonStyleOption SARibbonBar::styleOption() {
    return g_option;
}

SARibbonBar::SARibbonBar(QWidget* parent) : QFrame(parent), m_option(g_option) {
    setObjectName(QStringLiteral("SARibbonBar"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_titleRow = new QWidget(this);
    m_titleRow->setObjectName(QStringLiteral("SARibbonTitleRow"));
    m_titleRow->hide();
    column->addWidget(m_titleRow);
    // Finds the column through layout(), so the column must be installed first. Called between the
    // title row and the stack, it also puts the tab row between them.
    buildTopRow();
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("SARibbonStackedWidget"));
    column->addWidget(m_stack);
    buildAlignMenu();
    // Starts unfolded. This reaches updateHeights through setMinimumMode, so the title row, the
    // tab bar and the stack must all exist by now.
    showMinimumModeButton(false);
    updateHeights();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SARibbonBar::buildTopRow() {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("SARibbonTabRow"));
    m_topRow = new QHBoxLayout(row);
    m_topRow->setContentsMargins(0, 0, 0, 0);
    m_topRow->setSpacing(4);
    m_appButton = new QToolButton(row);
    m_appButton->setObjectName(QStringLiteral("SARibbonApplicationButton"));
    m_appButton->setFocusPolicy(Qt::NoFocus);
    m_quickAccess = new SARibbonQuickAccessBar(row);
    m_quickAccess->setObjectName(QStringLiteral("SARibbonQuickAccessBar"));
    m_tabBar = new QTabBar(row);
    m_tabBar->setObjectName(QStringLiteral("SARibbonTabBar"));
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    m_tabBar->setFocusPolicy(Qt::NoFocus);
    m_rightGroup = new SARibbonButtonGroupWidget(row);
    m_rightGroup->setObjectName(QStringLiteral("SARibbonRightButtonGroup"));
    // The order of these calls fixes the item indexes: button 0, quick-access bar 1, leading space
    // 2. An item put in before the space would make kLeadingSpaceIndex stretch the wrong one.
    m_topRow->addWidget(m_appButton);
    m_topRow->addWidget(m_quickAccess);
    m_topRow->addStretch(0); // the leading space; it stretches while the tabs are centred
    m_topRow->addWidget(m_tabBar, 0, Qt::AlignBottom);
    m_topRow->addStretch(1);
    m_topRow->addWidget(m_rightGroup);
    static_cast<QVBoxLayout*>(layout())->addWidget(row);
    // Index is -1 when no tab is current; the page then stays as it is, but the signal is still
    // passed on.
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index < m_categories.size()) {
            // Filled while still hidden: its buttons show with it, not a frame later.
            m_categories.at(index)->ensureFilled();
            m_stack->setCurrentWidget(m_categories.at(index));
        }
        // Sent after the page switch, so a receiver finds the new page filled and current.
        emit currentRibbonTabChanged(index);
    });
}

void SARibbonBar::buildAlignMenu() {
    m_alignMenu = new QMenu(this);
    m_alignMenu->setObjectName(QStringLiteral("RibbonTabAlignMenu"));
    QAction* left = m_alignMenu->addAction(QStringLiteral("功能区按钮居左"));
    QAction* centre = m_alignMenu->addAction(QStringLiteral("功能区按钮居中"));
    connect(left, &QAction::triggered, this, [this] { setRibbonTabAlignment(Qt::AlignLeft); });
    connect(centre, &QAction::triggered, this, [this] { setRibbonTabAlignment(Qt::AlignCenter); });
}

void SARibbonBar::updateHeights() {
    // The title row's minimum width doubles as the flag for whether it is wanted;
    // setWindowButtonSize sets it. Fixing the height below leaves that width alone.
    const bool titleRow = m_titleRow->minimumWidth() > 0;
    m_titleRow->setFixedHeight(titleRow ? m_option.titleBarHeight : 0);
    m_titleRow->setVisible(titleRow);
    m_tabBar->parentWidget()->setFixedHeight(m_option.tabBarHeight);
    m_stack->setFixedHeight(m_option.categoryHeight);
    m_stack->setVisible(!isMinimumMode());
    // With heights 30, 30 and 90 the bar is 120 high without a title row, 150 with one, and 30
    // when folded without one.
    const int height = (titleRow ? m_option.titleBarHeight : 0) + m_option.tabBarHeight +
                       (isMinimumMode() ? 0 : m_option.categoryHeight);
    setFixedHeight(height);
}

SARibbonCategory* SARibbonBar::addCategoryPage(const QString& title) {
    auto* category = new SARibbonCategory(title, m_stack);
    category->setPannelAlignment(Qt::Alignment(m_tabAlignment));
    category->updateItemGeometry();
    // Must come before addTab: the first tab becomes current at once, and the currentChanged
    // handler looks the category up in this list.
    m_categories.append(category);
    m_stack->addWidget(category);
    m_tabBar->addTab(title);
    return category;
}

// Gives the first match in the order of adding. addCategoryPage sets only a title, so the caller
// has to name a category before it can be found here.
SARibbonCategory* SARibbonBar::categoryByObjectName(const QString& name) const {
    for (SARibbonCategory* category : m_categories)
        if (category->objectName() == name)
            return category;
    return nullptr;
}

void SARibbonBar::hideCategory(SARibbonCategory* category) {
    const int index = m_categories.indexOf(category);
    if (index < 0)
        return;
    // The category stays in the list and in the stack, so the indexes of the others do not shift.
    m_tabBar->setTabVisible(index, false);
}

void SARibbonBar::showCategory(SARibbonCategory* category) {
    const int index = m_categories.indexOf(category);
    if (index >= 0)
        m_tabBar->setTabVisible(index, true);
}

// Tells whether the tab is shown, not whether the page is the current one; a category the bar does
// not know gives false.
bool SARibbonBar::isCategoryVisible(SARibbonCategory* category) const {
    const int index = m_categories.indexOf(category);
    return index >= 0 && m_tabBar->isTabVisible(index);
}

int SARibbonBar::currentIndex() const {
    return m_tabBar->currentIndex();
}

void SARibbonBar::setCurrentIndex(int index) {
    if (index >= 0 && index < m_categories.size())
        m_tabBar->setCurrentIndex(index);
}

QAbstractButton* SARibbonBar::applicationButton() const {
    return m_appButton;
}

void SARibbonBar::showMinimumModeButton(bool show) {
    if (!show) {
        // Unfolds while the button still exists; without this the pannels could stay hidden with
        // no button to bring them back.
        setMinimumMode(false);
        delete m_foldButton;
        m_foldButton = nullptr;
        return;
    }
    // A second call keeps the present button; to get a new one, call with false first.
    if (m_foldButton)
        return;
    m_foldButton = new QToolButton(m_tabBar->parentWidget());
    m_foldButton->setObjectName(QStringLiteral("SARibbonFoldButton"));
    m_foldButton->setCheckable(true);
    m_foldButton->setAutoRaise(true);
    m_foldButton->setFocusPolicy(Qt::NoFocus);
    m_foldButton->setArrowType(Qt::UpArrow);
    m_foldButton->setToolTip(QStringLiteral("折叠功能区"));
    // Appended after the right-hand group, so the indexes of the earlier items stay valid.
    m_topRow->addWidget(m_foldButton);
    connect(m_foldButton, &QToolButton::toggled, this, &SARibbonBar::setMinimumMode);
}

void SARibbonBar::setMinimumMode(bool folded) {
    if (m_foldButton) {
        // The button's toggled signal is connected to this method, so setChecked would call it
        // again when the state is set from code.
        const QSignalBlocker block(m_foldButton);
        m_foldButton->setChecked(folded);
        m_foldButton->setArrowType(folded ? Qt::DownArrow : Qt::UpArrow);
    }
    // The fold state lives in this property of the stack, not in a member. It must be set before
    // updateHeights, which reads it through isMinimumMode.
    m_stack->setProperty("folded", folded);
    updateHeights();
}

bool SARibbonBar::isMinimumMode() const {
    return m_stack->property("folded").toBool();
}

void SARibbonBar::setRibbonTabAlignment(int alignment) {
    m_tabAlignment = alignment;
    updateRibbonGeometry();
}

void SARibbonBar::updateRibbonGeometry() {
    // Qt::AlignCenter is 132, that is 128 for vertical plus 4 for horizontal, so the test gives 4;
    // Qt::AlignLeft is 1 and gives 0.
    const bool centred = m_tabAlignment & Qt::AlignHCenter;
    // Centred, the leading space gets the same stretch as the one after the tabs. The tabs then
    // sit midway between the quick-access bar and the right-hand group, which is the middle of the
    // bar only if both ends are equally wide.
    m_topRow->setStretch(kLeadingSpaceIndex, centred ? 1 : 0);
    for (SARibbonCategory* category : m_categories) {
        category->setPannelAlignment(Qt::Alignment(m_tabAlignment));
        category->updateItemGeometry();
    }
    updateHeights();
    update();
}

void SARibbonBar::setTabBarBaseLineColor(const QColor& color) {
    m_baseLineColor = color;
    update();
}

void SARibbonBar::setWindowButtonSize(const QSize& size) {
    // A size with either side zero or less counts as empty and gives width 0, which updateHeights
    // takes as no title row.
    m_titleRow->setMinimumWidth(size.isEmpty() ? 0 : size.width());
    updateHeights();
}

bool SARibbonBar::tabAlignMenuAllowedAt(const QPoint& pos) const {
    // childAt gives the innermost widget, so the walk up through the parents also catches a child
    // inside a ribbon button. Plain tool buttons, such as those of the quick-access bar, do not
    // stop the menu.
    for (QWidget* hit = childAt(pos); hit && hit != this; hit = hit->parentWidget()) {
        if (hit == m_tabBar || qobject_cast<SARibbonToolButton*>(hit))
            return false;
    }
    return true;
}

void SARibbonBar::contextMenuEvent(QContextMenuEvent* event) {
    if (m_alignMenu && tabAlignMenuAllowedAt(event->pos()))
        m_alignMenu->exec(event->globalPos());
    // Accepted even when no menu was shown, so the right click does not go on to the parent
    // widget.
    event->accept();
}

// The base line under the tab row separates the tabs from the pannels.
void SARibbonBar::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    // The last pixel row of the tab row: 29 for a row 30 high at the top, 59 under a title row of
    // 30. The bar paints before its children, so a child that draws there covers the line.
    const int y = m_tabBar->parentWidget()->geometry().bottom();
    painter.setPen(QPen(m_baseLineColor, 1));
    painter.drawLine(0, y, width(), y);
}
