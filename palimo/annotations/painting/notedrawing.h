// Drawing steps shared by the annotation painters. Each leaves the painter's state as it found
// it; none owns anything it is given.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include <cstdint>

class QPainter;

// The engine's vector icon id (32 the bookmark, others a plain note) in a size x size square at
// (x, y), turned with the page's rotation (0, 90, 180, 270), stroked black and filled with
// colour read with the low byte as red. Nothing when the engine has no such icon.
void drawNoteIcon(QPainter* painter, int x, int y, int size, int iconId, uint32_t colour,
                  int rotation);
// text in rect shrunk by margin: paragraphs at line feeds, each wrapped anywhere with the
// painter's font and placed under the previous one. Nothing without a painter.
void drawTextBlock(QPainter* painter, const QRect& rect, const QString& text, int margin);
// Blue marks at the eight handle points of rect (half-side s) joined by a dashed line.
void drawSelectionHandles(QPainter* painter, const QRect& rect, int s);
// A colour stored with the low byte as red, opaque.
QColor lowByteRedColor(uint32_t value);
// The colour without its alpha.
QColor opaqueColor(uint32_t argb);
