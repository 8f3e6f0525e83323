// The page view's border lines: axis-parallel lines of one colour, drawn without antialiasing as
// a one-unit pen with square caps strokes them, pixel for pixel, at a fraction of the stroker's
// cost (at a fractional device pixel ratio it cost more than the page's picture). Reports no
// failures.
#pragma once

class QColor;
class QPainter;
class QPainterPath;

// lines: pairs of (moveTo, lineTo), each pair one horizontal or vertical line. Draws the pixels
// QPainter::strokePath sets for lines with a pen of width 1, square caps and the painter's
// transformation, antialiasing off; the painter's state is left as it was.
void drawBorderLines(QPainter& painter, const QPainterPath& lines, const QColor& colour);
