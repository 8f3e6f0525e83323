#pragma once
// SARibbonPannel: a group of items on a ribbon category, laid out in columns.
//
// A large item (a large button, or a widget) fills a column from top to bottom; small items
// stack three to a column; a separator is a thin vertical line column. Every item widget is
// marked with the property "SARibbonPannelItem_RowProportion": 1 for large, 3 for small. The
// pannel's title is kept as its window title and not drawn.
//
// The pannel never owns the actions it shows (their owner does); it owns the buttons and
// separators it creates, and the widgets it is given become its children. Never fails; a null
// action or widget is ignored and gives a null result.
#include <QMargins>
#include <QWidget>

class QAction;
class QGridLayout;
class SARibbonToolButton;

class SARibbonPannel : public QWidget {
    Q_OBJECT
public:
    explicit SARibbonPannel(const QString& title, QWidget* parent = nullptr);

    // A button for the action. A QWidgetAction shows its default widget instead (then the
    // result is null). The returned button belongs to the pannel.
    SARibbonToolButton* addLargeAction(QAction* action);
    SARibbonToolButton* addSmallAction(QAction* action);
    // Places the widget as a large item and returns the QWidgetAction that wraps it (owned by
    // the pannel).
    QAction* addLargeWidget(QWidget* widget);
    // A vertical line with the given margins above and below.
    void addSeparator(int top = 6, int bottom = 6);

    // Kit-wide contents margins of every pannel, and the smallest height of a pannel's item
    // area; set before pannels are created.
    static void setDefaultContentsMargins(const QMargins& margins);
    static QMargins defaultContentsMargins();
    static void setDefaultMinimumHeight(int height);
    static int defaultMinimumHeight();

private:
    enum class ItemKind { Large, Small, Separator };
    void place(QWidget* widget, ItemKind kind);
    QWidget* widgetFor(QAction* action, bool large, SARibbonToolButton** button);

    QGridLayout* m_grid;
    int m_column = 0;
    int m_smallRow = -1; // row of the last small item in the current column, -1 for none
};
