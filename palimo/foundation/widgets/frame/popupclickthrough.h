#pragma once
// PopupClickThrough: a left press outside a pop-up menu closes the menu and also reaches the
// widget it landed on, as on Windows. Qt on X11 lets such a press only close the menu, and where
// Qt replays it, the replay comes after a quick release: either way, after a text selection the
// first click on a ribbon button only closed the selection's menu.
//
// install() makes the object a child of the menu (it dies with it) and turns Qt's own replay off
// for the menu (WA_NoMouseReplay), so that the press arrives once. A submenu needs an install of
// its own. Presses on another pop-up (a submenu, a parent menu) stay the menus' business; a
// widget behind a modal dialog gets nothing. GUI thread only; nothing throws.
#include <QObject>

class QMenu;

class PopupClickThrough : public QObject {
    Q_OBJECT
public:
    static void install(QMenu* menu);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PopupClickThrough(QMenu* menu);
};
