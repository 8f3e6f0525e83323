// RectTracker: a translucent rectangle that follows a mouse drag of its target widget, used to
// move a sticky note's icon or the note pop-up. track() runs a nested event loop until the drag
// ends (release, focus lost, target hidden or its window deactivated) and answers where the
// rectangle ended, kept inside the tracker's parent. The tracker filters the target's events
// while it tracks and consumes them. GUI thread only; one drag per tracker.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QMouseEvent;

class RectTracker : public QWidget {
    Q_OBJECT
public:
    explicit RectTracker(QWidget* parent);

    void setTarget(QObject* target) { m_target = target; }
    void setColors(const QColor& fill, const QColor& border, int borderWidth);
    // press must be a left-button press (else an empty rectangle comes back). startRect is in
    // the parent's coordinates; so is the answer.
    QRect track(QMouseEvent* press, const QRect& startRect, bool noRaise);
    bool isDragging() const { return m_dragging; }

signals:
    void dragFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void finishDrag();

    bool m_dragging = false;
    QPoint m_lastPos;
    QObject* m_target = nullptr;
    QColor m_fill{255, 255, 255, 100};
    QColor m_border{0, 0, 0, 255};
    int m_borderWidth = 1;
};
