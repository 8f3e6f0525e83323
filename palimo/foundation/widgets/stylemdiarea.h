#pragma once
// StyleMdiArea: the document area of the main window. It takes Ctrl+W, Ctrl+F4 and Ctrl+Tab away
// from the MDI machinery so the main window and its tab bar decide what they do: the first two
// are swallowed, Ctrl+Tab is reported as switchActiveWinowWithTabShortCut. While the area's own
// tab bar is hidden (the document tabs live in the title bar), the documents fill the whole area.
// GUI thread only.
#include <QMdiArea>

class StyleMdiArea : public QMdiArea {
    Q_OBJECT
public:
    explicit StyleMdiArea(QWidget* parent = nullptr);

signals:
    void switchActiveWinowWithTabShortCut();
    // For listeners (the main window closes the active tab on it); the area does not emit it.
    void closeActiveWinowWithShortCut();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
