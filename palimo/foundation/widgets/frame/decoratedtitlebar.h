#pragma once
// DecoratedTitleBar: the title bar the dark theme puts on dialogs (icon, title, minimise,
// maximise/restore and close, drag to move), and attachCustomTitleBarForDialog, which turns a
// laid-out dialog into a frameless window carrying one. In the light theme dialogs keep the
// system frame, but for those that carry the bar in both themes (attachOwnTitleBar).
//
// The bar's parent is the window it decorates; its buttons act on that window. GUI thread only;
// nothing fails (an unsupported layout is logged and left undecorated).
#include <QIcon>
#include <QPoint>
#include <QWidget>

class QLabel;
class QPushButton;

class DecoratedTitleBar : public QWidget {
    Q_OBJECT
public:
    DecoratedTitleBar(const QString& title, const QIcon& icon, bool showMinimize,
                      bool showMaximize, QWidget* parent);

    // Sets the "theme" property ("light"/"dark") and re-polishes; always returns false.
    bool setTheme(const QString& themeName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void toggleMaximized();
    static void repolish(QWidget* w);

    QLabel* m_icon;
    QLabel* m_title;
    QPushButton* m_min;
    QPushButton* m_maxRestore;
    QPushButton* m_close;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

// Dark theme: makes the dialog frameless with a DecoratedTitleBar above its content and a thin
// grey border; the dialog grows by the bar's 32 pixels. A dialog without a layout, or already
// frameless, is left alone. Light theme with restore true: undoes an earlier attach.
void attachCustomTitleBarForDialog(QWidget& dialog, bool restore);

// In both themes: the same for a dialog that holds the keys for a page or a form of its own,
// which must close by a button of its own where no window manager draws a frame (a bare X
// server, a kiosk session). The bar takes the theme's colours.
void attachOwnTitleBar(QWidget& dialog);

// Frameless dialogs, and those asking for no title bar, stand where Qt places them (centred on
// their parent, or on the window in use when they have none) on every desktop, so that their
// pop-ups and drags start from where they really are. Once, after the application object exists.
void placeFramelessDialogsWhereQtPlacesThem();
