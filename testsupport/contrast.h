// Text contrast as WCAG 2 measures it (relative luminance, ratio 1 to 21), from colours or from
// the pixels a widget painted, a count of the pixels a picture draws, and whether a widget's own
// paint covers its place. Header-only; for the
// tests that check what a theme leaves readable.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace testsupport {

// The WCAG relative luminance of an opaque colour: 0 black, 1 white.
inline double relativeLuminance(const QColor& colour) {
    const auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) +
           0.0722 * linear(colour.blue());
}

inline double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of image have inside area (the whole image when area is null).
inline QColor commonColour(const QImage& image, QRect area = QRect()) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    area = area.isNull() ? rgb.rect() : area & rgb.rect();
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[rgb.pixel(x, y) | 0xFF000000u];
    QRgb best = 0xFF000000u;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor::fromRgb(best);
}

// The greatest contrast a pixel inside area has against ground (the whole image when area is
// null): how far a glyph, a frame or a handle drawn there stands out from what lies around it.
inline double standOut(const QImage& image, QRect area, const QColor& ground) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    area = area.isNull() ? rgb.rect() : area & rgb.rect();
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrastRatio(QColor::fromRgb(rgb.pixel(x, y)), ground));
    return best;
}

// Which ground a drawn text is measured against: the colour most of its pixels cover, or, for a
// ground that changes under the text (a control's gradient), the colour it covers that comes
// closest to the text, where the ground is least kind to it.
enum class TextGround { Common, Closest };

// The contrast of the text a widget drew: withText and withoutText are grabs of the same widget
// (same size) with and without its text, so the pixels that differ are the text's. The text's
// colour is the drawn pixel farthest from the colour most of those pixels cover (a glyph's core,
// not its smoothed edge); the ground is chosen by ground. 0 when nothing was drawn, so an
// invisible text fails any bound.
inline double drawnTextContrast(const QImage& withText, const QImage& withoutText,
                                TextGround ground = TextGround::Common) {
    const QImage a = withText.convertToFormat(QImage::Format_RGB32);
    const QImage b = withoutText.convertToFormat(QImage::Format_RGB32);
    if (a.size() != b.size())
        return 0;
    QHash<QRgb, int> under;
    QVector<QRgb> drawn;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++under[b.pixel(x, y) | 0xFF000000u];
                drawn << (a.pixel(x, y) | 0xFF000000u);
            }
    if (drawn.isEmpty())
        return 0;
    QRgb background = 0;
    int most = -1;
    for (auto it = under.cbegin(); it != under.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    QColor text = QColor::fromRgb(background);
    double farthest = 1;
    for (QRgb pixel : drawn) {
        const double ratio = contrastRatio(QColor::fromRgb(pixel), QColor::fromRgb(background));
        if (ratio > farthest) {
            farthest = ratio;
            text = QColor::fromRgb(pixel);
        }
    }
    if (ground == TextGround::Common)
        return farthest;
    double worst = farthest;
    for (auto it = under.cbegin(); it != under.cend(); ++it)
        worst = std::min(worst, contrastRatio(text, QColor::fromRgb(it.key())));
    return worst;
}

// The contrast of text inside area of a picture where nothing else is drawn: the ground is the
// area's common colour, the text's colour the pixel that stands out most from it.
inline double regionTextContrast(const QImage& image, QRect area = QRect()) {
    return standOut(image, area, commonColour(image, area));
}

// How many pixels inside area stand out from the area's common colour by at least minRatio: the
// strokes of an icon or a glyph drawn there.
inline int inkPixels(const QImage& image, QRect area = QRect(), double minRatio = 1.5) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    area = area.isNull() ? rgb.rect() : area & rgb.rect();
    const QColor background = commonColour(rgb, area);
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (contrastRatio(QColor::fromRgb(rgb.pixel(x, y)), background) >= minRatio)
                ++count;
    return count;
}

// How many pixels of image have exactly colour: a mark drawn in a colour nothing else uses, or a
// fill colour left where nothing was painted over it.
inline int pixelsOfColour(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

// Whether a widget's own paint (with flags: its children, its window background) covers every
// pixel of its place: drawn over two colours no theme uses, the two pictures are the same and
// neither colour shows. What a widget marked opaque must do, as nothing under it is painted.
inline bool paintsItsWholePlace(QWidget* widget, QWidget::RenderFlags flags = {}) {
    const QColor under[2] = {QColor(3, 251, 7), QColor(251, 3, 249)};
    QImage drawn[2];
    for (int i = 0; i < 2; ++i) {
        drawn[i] = QImage(widget->size(), QImage::Format_ARGB32);
        drawn[i].fill(under[i]);
        widget->render(&drawn[i], QPoint(), QRegion(), flags);
        if (pixelsOfColour(drawn[i], under[i]) != 0)
            return false;
    }
    return drawn[0] == drawn[1];
}

} // namespace testsupport
