#pragma once
// EscapeCloser: Escape hides a window that never takes the keyboard (a notice, a hover card)
// while it shows, wherever the focus is in the program. Without it such a window stays until
// its timer or the pointer sends it away, and Escape goes past it to the window behind.
//
// install() makes the closer a child of the window: it lives and dies with it. It watches the
// application's key presses only while the window is visible. GUI thread only; nothing throws.
#include <QObject>

class QWidget;

class EscapeCloser : public QObject {
    Q_OBJECT
public:
    // What Escape does besides hiding the window: Consumed, nothing more (a window in the way
    // is all the user meant); PassedOn, its usual work too (a notice that only informs must not
    // take the key from the page, the tools or full screen).
    enum class Key { Consumed, PassedOn };

    static void install(QWidget* window, Key key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EscapeCloser(QWidget* window, Key key);

    QWidget* m_window;
    Key m_key;
};
