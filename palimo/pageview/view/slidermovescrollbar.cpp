#include "pageview/view/slidermovescrollbar.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace {
// The style draws the slider's edges and outline a little past its rectangle.
constexpr int kEdgeMargin = 4;
} // namespace

SliderMoveScrollBar::SliderMoveScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent), m_position(sliderPosition())
{
}

QRect SliderMoveScrollBar::sliderRect(int position) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.sliderPosition = position;
    option.sliderValue = position;
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                   this);
}

bool SliderMoveScrollBar::isTransient() const
{
    return style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this);
}

bool SliderMoveScrollBar::onlySliderMoves(int from, int to) const
{
    const auto inside = [this](int position) {
        return position > minimum() && position < maximum();
    };
    return from != to && inside(from) && inside(to) && isVisible() && !underMouse()
        && !isSliderDown() && !isTransient();
}

bool SliderMoveScrollBar::event(QEvent* event)
{
    const bool done = QScrollBar::event(event);
    // A transient style draws the bar over the view, showing it through.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        setAttribute(Qt::WA_OpaquePaintEvent, !isTransient());
    return done;
}

void SliderMoveScrollBar::sliderChange(SliderChange change)
{
    const int from = m_position;
    m_position = sliderPosition();
    // Any other change (range, steps, size, style) repaints the whole bar by itself, so the
    // former place computed with today's geometry is the one on screen or lies in that repaint.
    if (change != SliderValueChange || !onlySliderMoves(from, m_position)) {
        QScrollBar::sliderChange(change);
        return;
    }
    const int m = kEdgeMargin;
    update(QRegion(sliderRect(from).adjusted(-m, -m, m, m))
           + sliderRect(m_position).adjusted(-m, -m, m, m));
}
