#pragma once
// SARibbonBar: a ribbon tool bar. The top row holds the application button, the quick-access
// bar, the category tabs, the right-hand button group and the fold button; under it the
// pannels of the current category.
//
// Tab alignment (Qt alignment flags: Qt::AlignLeft 1 or Qt::AlignCenter 132) places the tabs
// at the left or in the middle of the row and is given to every category for its pannels. A
// right click on an empty part of the bar offers the two alignments in the bar's own menu.
// Tab indexes count every category, hidden ones included.
//
// Ownership: the bar owns its categories, buttons, tab bar and menu through Qt parents; the
// actions shown stay their owners'. The style option is process-wide and is read when a bar is
// built. GUI thread only; nothing fails (null or unknown arguments are ignored).
#include "saribbonstyleoption.h"

#include <QColor>
#include <QFrame>
#include <QList>

class QAbstractButton;
class QHBoxLayout;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;
class SARibbonButtonGroupWidget;
class SARibbonCategory;
class SARibbonQuickAccessBar;

class SARibbonBar : public QFrame {
    Q_OBJECT
public:
    explicit SARibbonBar(QWidget* parent = nullptr);

    static void setStyleOption(const SARibbonStyleOption& option);
    static SARibbonStyleOption styleOption();

    // A new category at the end, with its tab titled title.
    SARibbonCategory* addCategoryPage(const QString& title);
    QList<SARibbonCategory*> categoryPages() const { return m_categories; }
    SARibbonCategory* categoryByObjectName(const QString& name) const;
    void hideCategory(SARibbonCategory* category);
    void showCategory(SARibbonCategory* category);
    bool isCategoryVisible(SARibbonCategory* category) const;

    QTabBar* ribbonTabBar() const { return m_tabBar; }
    int currentIndex() const;
    void setCurrentIndex(int index);

    QAbstractButton* applicationButton() const;
    SARibbonQuickAccessBar* quickAccessBar() const { return m_quickAccess; }
    SARibbonButtonGroupWidget* rightButtonGroup() const { return m_rightGroup; }

    // The fold button: false removes it (and unfolds), true makes a new one, so that it picks
    // up the current style.
    void showMinimumModeButton(bool show);
    QToolButton* minimumModeButton() const { return m_foldButton; }
    void setMinimumMode(bool folded);
    bool isMinimumMode() const;

    void setRibbonTabAlignment(int alignment);
    int ribbonTabAlignment() const { return m_tabAlignment; }
    QMenu* tabAlignMenu() const { return m_alignMenu; }

    void setTabBarBaseLineColor(const QColor& color);
    QColor tabBarBaseLineColor() const { return m_baseLineColor; }
    // Room kept for the bar's own window buttons; an empty size removes the title row.
    void setWindowButtonSize(const QSize& size);

    // Places the tabs and every category's pannels again after a change.
    void updateRibbonGeometry();
    // Whether a right click at pos (bar coordinates) offers the alignment menu: not over the
    // tab bar, not over a ribbon button.
    bool tabAlignMenuAllowedAt(const QPoint& pos) const;

signals:
    void currentRibbonTabChanged(int index);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildTopRow();
    void buildAlignMenu();
    void updateHeights();

    SARibbonStyleOption m_option;
    QToolButton* m_appButton = nullptr;
    SARibbonQuickAccessBar* m_quickAccess = nullptr;
    QTabBar* m_tabBar = nullptr;
    SARibbonButtonGroupWidget* m_rightGroup = nullptr;
    QToolButton* m_foldButton = nullptr;
    QHBoxLayout* m_topRow = nullptr;
    QWidget* m_titleRow = nullptr;
    QStackedWidget* m_stack = nullptr;
    QMenu* m_alignMenu = nullptr;
    QList<SARibbonCategory*> m_categories;
    int m_tabAlignment = Qt::AlignLeft;
    QColor m_baseLineColor = QColor(246, 246, 246);
};
