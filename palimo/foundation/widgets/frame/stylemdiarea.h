#pragma once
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
    void resizeEvent(QResizeEvent* event) override;
};
