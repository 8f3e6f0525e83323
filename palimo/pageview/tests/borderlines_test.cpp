// The page view's border lines set the pixels the stroker sets for them, at every device pixel
// ratio, over whatever was there before.
#include "pageview/view/borderlines.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

QImage noise(QRandomGenerator& random, qreal ratio)
{
    QImage image(260, 220, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

// The four sides of rect as the page view gives them.
void addFrame(QPainterPath& lines, const QRect& rect)
{
    for (const auto& [from, to] : {std::pair{rect.topLeft(), rect.topRight()},
                                   {rect.bottomLeft(), rect.bottomRight()},
                                   {rect.topLeft(), rect.bottomLeft()},
                                   {rect.topRight(), rect.bottomRight()}}) {
        lines.moveTo(from);
        lines.lineTo(to);
    }
}

// lines drawn on a copy of the background, by the stroker when stroked, shifted by offset as
// the window's place of a widget shifts its paint.
QImage drawn(const QImage& background, const QPainterPath& lines, const QPoint& offset,
             bool stroked)
{
    QImage image = background;
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.translate(offset);
    const QColor colour(209, 209, 209);
    if (stroked) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.strokePath(lines, QPen(colour, 1, Qt::SolidLine));
    } else {
        drawBorderLines(painter, lines, colour);
    }
    return image;
}

} // namespace

TEST(BorderLinesTest, SetThePixelsTheStrokerSets)
{
    // Ratios where lines land at every fraction of a pixel (those of 100 dpi screens among
    // them), ratios of quarters and halves, and 3, where the pen's edges fall on the middles of
    // pixels.
    const qreal ratios[] = {1.0, 1.04097, 1.0417, 1.1, 1.25, 1.333, 1.5, 1.75, 2.0, 2.5, 3.0};
    QRandomGenerator random(144);
    for (const qreal ratio : ratios) {
        for (int round = 0; round < 40; ++round) {
            QPainterPath lines;
            for (int page = 0; page < 2; ++page) {
                addFrame(lines, QRect(random.bounded(-20, 150), random.bounded(-20, 120),
                                      random.bounded(2, 90), random.bounded(2, 90)));
            }
            if (round == 0) { // a page one pixel wide: a line of no length
                lines.moveTo(30, 40);
                lines.lineTo(30, 40);
            }
            const QPoint offset(random.bounded(3), random.bounded(3));
            const QImage background = noise(random, ratio);
            ASSERT_EQ(drawn(background, lines, offset, false),
                      drawn(background, lines, offset, true))
                << "ratio " << ratio << ", round " << round;
        }
    }
}
