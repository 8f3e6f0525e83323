#pragma once
// StyleWidget: base of the home and library forms. Paints its stylesheet background (borders and
// radii included) and, as a top-level window, stays invisible until its first paint, so it
// appears at once fully drawn. GUI thread only.
#include <QStyle>
#include <QWidget>

class QPainter;

// Paints widget's stylesheet background (borders and radii included) with painter, the state
// flags added to the widget's own; widgets with a stylesheet and their own paintEvent call it first.
void drawStyledBackground(QWidget* widget, QPainter& painter,
                          QStyle::State extra = QStyle::State_None);

class StyleWidget : public QWidget {
    Q_OBJECT
public:
    explicit StyleWidget(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
