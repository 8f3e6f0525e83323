/*
 * Lays out a pannel's items in a grid of three rows that grows to the right. Each add method turns
 * its action or widget into a placed widget and hands it to place, which keeps the current column
 * and small-item row between calls, so the order of the calls is the order on screen. The margins
 * and the minimum height are shared by all pannels and read in the constructor.
 */
#include "saribbonpannel.h"

#include "saribbontoolbutton.h"

#include <QFrame>
#include <QGridLayout>
#include <QWidgetAction>

namespace {
QMargins g_margins(5, 0, 0, 4);
int g_minimumHeight = 50;
constexpr int kRows = 3;
const char kRowProportion[] = "SARibbonPannelItem_RowProportion";
} // namespace

SARibbonPannel::SARibbonPannel(const QString& title, QWidget* parent)
    : QWidget(parent), m_grid(new QGridLayout(this)) {
    setWindowTitle(title);
    m_grid->setContentsMargins(g_margins);
    m_grid->setHorizontalSpacing(2);
    m_grid->setVerticalSpacing(0);
    // The margins are added on top of the item area: with the defaults, 50 + 0 + 4 gives 54.
    setMinimumHeight(g_minimumHeight + g_margins.top() + g_margins.bottom());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void SARibbonPannel::setDefaultContentsMargins(const QMargins& margins) {
    g_margins = margins;
}

QMargins SARibbonPannel::defaultContentsMargins() {
    return g_margins;
}

void SARibbonPannel::setDefaultMinimumHeight(int height) {
    g_minimumHeight = height;
}

int SARibbonPannel::defaultMinimumHeight() {
    return g_minimumHeight;
}

// Returns the widget to place; button is set only when a tool button was made, which is how the
// add methods come to return null for a widget action.
QWidget* SARibbonPannel::widgetFor(QAction* action, bool large, SARibbonToolButton** button) {
    *button = nullptr;
    // If the widget action has no widget to give, the code goes on and makes an ordinary button
    // for it.
    if (auto* widgetAction = qobject_cast<QWidgetAction*>(action)) {
        // A default widget comes back hidden from its action; the pannel shows it.
        if (QWidget* widget = widgetAction->requestWidget(this)) {
            widget->setVisible(widgetAction->isVisible());
            return widget;
        }
    }
    auto* made = new SARibbonToolButton(
        large ? SARibbonToolButton::LargeButton : SARibbonToolButton::SmallButton, this);
    made->setDefaultAction(action);
    // Looked up once, when the action is added. The button's arrow part opens the menu and the
    // rest triggers the action.
    if (action->menu())
        made->setPopupMode(QToolButton::MenuButtonPopup);
    *button = made;
    return made;
}

SARibbonToolButton* SARibbonPannel::addLargeAction(QAction* action) {
    if (!action)
        return nullptr;
    SARibbonToolButton* button = nullptr;
    place(widgetFor(action, true, &button), ItemKind::Large);
    return button;
}

SARibbonToolButton* SARibbonPannel::addSmallAction(QAction* action) {
    if (!action)
        return nullptr;
    SARibbonToolButton* button = nullptr;
    place(widgetFor(action, false, &button), ItemKind::Small);
    return button;
}

QAction* SARibbonPannel::addLargeWidget(QWidget* widget) {
    if (!widget)
        return nullptr;
    auto* action = new QWidgetAction(this);
    // The action takes ownership of the widget, so deleting the returned action deletes the widget
    // too.
    action->setDefaultWidget(widget);
    QWidget* placed = action->requestWidget(this);
    placed->show();
    place(placed, ItemKind::Large);
    return action;
}

void SARibbonPannel::addSeparator(int top, int bottom) {
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("SARibbonSeparator"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setContentsMargins(0, top, 0, bottom);
    place(line, ItemKind::Separator);
}

// Columns fill left to right; small items share a column until it holds three rows.
void SARibbonPannel::place(QWidget* widget, ItemKind kind) {
    if (kind == ItemKind::Small) {
        // While m_smallRow is -1, m_column is a free column; otherwise it is the one being filled.
        // One large item, four small ones and another large one go to column 0, column 1 rows 0 to
        // 2, column 2 row 0, and column 3.
        if (m_smallRow < 0 || m_smallRow + 1 >= kRows) {
            if (m_smallRow >= 0)
                ++m_column;
            m_smallRow = 0;
        } else {
            ++m_smallRow;
        }
        widget->setProperty(kRowProportion, 3);
        m_grid->addWidget(widget, m_smallRow, m_column, Qt::AlignLeft | Qt::AlignTop);
        return;
    }
    // Closes a column that small items have begun, even a part-filled one, since a large item or
    // separator needs all three rows.
    if (m_smallRow >= 0) {
        ++m_column;
        m_smallRow = -1;
    }
    if (kind == ItemKind::Large)
        widget->setProperty(kRowProportion, 1);
    // Spans all rows with no alignment, so the item may fill the full height, unlike the small
    // ones held at the top left.
    m_grid->addWidget(widget, 0, m_column, kRows, 1);
    ++m_column;
}
