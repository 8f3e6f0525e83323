#pragma once
// StyleWidget: base of the home and library forms. Paints its stylesheet background (borders and
// radii included) and, as a top-level window, stays invisible until its first paint, so it
// appears at once fully drawn. GUI thread only.
#include <QWidget>

class StyleWidget : public QWidget {
    Q_OBJECT
public:
    explicit StyleWidget(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
