// SliderMoveScrollBar: the page view's scroll bar. When only its value moves, it repaints the
// slider's former and new places, not the whole bar: every page turn moves the value, and a
// whole bar drawn by the style cost most of a turn's paint. The style draws the rest of the bar
// the same at every value, except at the ends (some styles grey an arrow there), under the
// pointer (hover) and in transient styles, where the whole bar is repainted as before.
// A style that is not transient covers the bar's whole place, so the bar is marked opaque then
// (again after every polish, which clears the mark): the widgets under it are not painted with it.
// Owned by the scroll area it is set on; reports no failures.
#pragma once

#include <QScrollBar>

class SliderMoveScrollBar : public QScrollBar {
public:
    explicit SliderMoveScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void sliderChange(SliderChange change) override;

private:
    QRect sliderRect(int position) const;
    bool onlySliderMoves(int from, int to) const;
    // The style draws the bar over the view, showing only while it is used.
    bool isTransient() const;

    int m_position = 0; // the slider position of the last change
};
