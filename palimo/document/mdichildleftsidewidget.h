#pragma once
// MdiChildLeftSideWidget: the narrow strip of buttons at a document window's left edge. Five
// tab buttons choose the left area's panel (0 catalog, 1 annotations, 2 pictures,
// 3 attachments, 4 document information), the mode button opens the menu of the left area's
// modes (fixed or floating, process-wide: g_leftAreaMode), the hide button hides strip and
// area for every window.
//
// In fixed mode a tab button is checkable and a click on the checked one reports it unchecked
// (the window then collapses the area). In floating mode the tab buttons are not checkable,
// show no tool tips and report the pointer entering and leaving them instead.
//
// A child of its document window, which owns it; the strip owns its buttons, group and menu.
// GUI thread only; nothing fails.
#include <QWidget>

class QAbstractButton;
class QAction;
class QActionGroup;
class QButtonGroup;
class QMenu;
class QPushButton;

class MdiChildLeftSideWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTabButtonCount = 5;

    explicit MdiChildLeftSideWidget(QWidget* parent = nullptr);

    // Shows the current mode on the mode button and in the menu, and checks the mode button.
    void applyModeStyle();
    // Makes the tab buttons behave as the current mode wants (see the class comment).
    void applyModeToButtons();
    // Index 0..4: that button takes the checked state (exclusive when checked) and becomes the
    // current tab. Any other index unchecks every tab button.
    void setCheckedButton(int index, bool checked);
    void uncheckAll();

    int currentIndex() const { return m_currentIndex; }
    // The tab button the strip considers checked, or null.
    QAbstractButton* checkedButton() const { return m_checkedButton; }
    QAbstractButton* tabButton(int index) const;
    QPushButton* modeButton() const { return m_modeButton; }
    QPushButton* hideButton() const { return m_hideButton; }
    QMenu* modeMenu() const { return m_menu; }
    QAction* fixedModeAction() const { return m_fixedAction; }
    QAction* floatingModeAction() const { return m_floatingAction; }

signals:
    void buttonChecked(int idx, bool checked);
    void SigMouseEnterLeftSideButton(int index);
    void SigMouseLeaveLeftSideButton();
    void SigDisPlayModeChanged();
    void SigHideLeftSideWidget();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void clickItem(int idx);
    void on_mdi_left_mode_clicked();
    void on_mdi_left_hide_clicked();
    void setModeOfFixed();
    void setModeOfSuspension();

private:
    void setupForm();
    void setupToolTips();
    void setupMenu();
    void changeMode(int mode);
    void setExclusive(bool exclusive);

    QPushButton* m_tabButtons[kTabButtonCount] = {};
    QPushButton* m_modeButton = nullptr;
    QPushButton* m_hideButton = nullptr;
    QButtonGroup* m_group = nullptr;
    QAbstractButton* m_checkedButton = nullptr;
    QMenu* m_menu = nullptr;
    QActionGroup* m_modeGroup = nullptr;
    QAction* m_fixedAction = nullptr;
    QAction* m_floatingAction = nullptr;
    int m_currentIndex = 0;
};
