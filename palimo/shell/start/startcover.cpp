#include "shell/start/startcover.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSplashScreen>

namespace {

// A splash screen without a picture, filled with one colour over its whole area. Kept a
// QSplashScreen (no class of its own): the window system and the program's probe see the same
// window as for a picture.
class ColourCover : public QSplashScreen {
public:
    explicit ColourCover(const QColor& colour) : m_colour(colour) {
        // Every pixel is filled here: the background under it need not be.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void drawContents(QPainter* painter) override { painter->fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

// The colour of a picture of one opaque colour; invalid for any other picture.
QColor uniformColour(const QPixmap& picture) {
    const QImage image = picture.toImage();
    if (image.isNull())
        return QColor();
    const QRgb colour = image.pixel(0, 0);
    if (qAlpha(colour) != 255)
        return QColor();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != colour)
                return QColor();
    return QColor(colour);
}

} // namespace

QSplashScreen* newStartCover(const QPixmap& picture, const QRect& geometry) {
    const QColor colour = uniformColour(picture);
    QSplashScreen* cover =
        colour.isValid()
            ? new ColourCover(colour)
            : new QSplashScreen(
                  picture.scaled(geometry.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    cover->setGeometry(geometry);
    return cover;
}
