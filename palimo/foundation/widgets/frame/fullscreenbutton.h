#pragma once
// FullscreenButton: the small floating bar shown in full screen, with buttons for the previous
// and the next page part and "退出全屏". It only reports: clickOnFBtn (leave full screen) and
// preNextPagePart (direction 1 previous / 2 next, step). A click on a page button moves 10
// parts; holding it moves 1 part after 1000 ms and then every 80 ms; dragging any button moves
// the bar and moves no page. Owned by the main window; GUI thread only.
#include <QDialog>
#include <QPointF>

class QPushButton;
class QTimer;

class FullscreenButton : public QDialog {
    Q_OBJECT
public:
    explicit FullscreenButton(QWidget* parent = nullptr);
    ~FullscreenButton() override;

signals:
    void clickOnFBtn();
    void preNextPagePart(int direction, int step);

public slots:
    void leaveFullscreen();
    void prePagePart(int step = 1);
    void nextPagePart(int step = 1);
    void prePagePart_bigSetp();
    void nextPagePart_bigSetp();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer* timerFor(QObject* button) const;

    QPushButton* m_pre;
    QPushButton* m_next;
    QPushButton* m_full;
    QTimer* m_preTimer;
    QTimer* m_nextTimer;
    bool m_pressed = false;
    bool m_dragged = false;
    QPointF m_lastPos;
};
