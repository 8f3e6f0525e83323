#pragma once
// Small services of the main window: bringing it back to the front, closing open tool-bar
// extension pop-ups, and the title bar's home-button menu. Free functions; GUI thread only;
// nothing throws.
#include <QList>
#include <optional>

class QMenu;
class QObject;
class QPoint;
class QToolBar;
class QWidget;

// Brings the top-level window holding w to the front. maximiseChecked is the state of w's
// title-bar maximise button, absent when w has no title bar: a minimised window comes back
// maximised when it is checked, else normal. Nothing for a w without parent widget.
void restoreMainWindow(QWidget* w, std::optional<bool> maximiseChecked);

// Clicks the checked extension button ("qt_toolbar_ext_button") of each tool bar, which closes
// its extension pop-up.
void closeToolbarExtensions(const QList<QToolBar*>& toolBars);

// The home button's menu: one entry "打开文件" connected to commands' open() when it has it.
// The caller owns the menu.
QMenu* createHomeButtonMenu(QWidget* parent, QObject* commands);
// Runs that menu at position; nothing for the null point (0, 0).
void homeBtnContextMenu(const QPoint& position, QWidget* parent, QObject* commands);
