#pragma once
// StyleMdiArea: the document area of the main window. It takes Ctrl+W, Ctrl+F4, Ctrl+Tab and
// Ctrl+Shift+Tab away from the MDI machinery, which would close or switch sub-windows on its own:
// the main window and its tab bar decide what they do. GUI thread only.
#include <QMdiArea>

class StyleMdiArea : public QMdiArea {
    Q_OBJECT
public:
    explicit StyleMdiArea(QWidget* parent = nullptr);

signals:
    // For listeners (the main window closes the active tab on it); the area does not emit it.
    void closeActiveWinowWithShortCut();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
