#pragma once
// SnapLayoutButtonHelper: what the main window's native title-bar hit testing keeps about the
// maximise button, and the synthetic mouse events it sends the button so that the button looks
// hovered and pressed while the system handles the real input.
//
// The button is not owned and may be null or go away (a QPointer); every operation then does
// nothing. The style sheet selects on the button's dynamic property "InRect". GUI thread only.
#include <QPointer>
#include <QWidget>

struct SnapLayoutButtonHelper {
    QPointer<QWidget> button;
    bool inRect = false;  // the pointer is over the button
    bool pressed = false; // a press was sent and no release yet

    void sendLeave();
    void sendPress();
    // A release at (0, 0) when inside, else at (-1, -1); then updateInRect.
    void sendRelease(bool inside);
    // Sets "InRect" to inRect when it differs and re-polishes the button.
    void updateInRect();
};
