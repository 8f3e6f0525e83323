// Painting into images at two scales: what each class must and must not touch, the curve
// cache, the group order, and the bookmark icon through the engine (its recording file).
#include "annotations/model/notefactory.h"
#include "annotations/objects/annotationnote.h"
#include "annotations/objects/bookmarkobject.h"
#include "annotations/objects/curveobjects.h"
#include "annotations/objects/freetextobject.h"
#include "annotations/objects/linkobject.h"
#include "annotations/objects/shapeobjects.h"
#include "annotations/objects/textmarkobjects.h"
#include "annotations/painting/notedrawing.h"
#include "pageview/view/pagerender.h"
#include "viewtestsupport.h"

#include "docora.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The cast is not checked, so T must fit the class the factory makes for this number; a wrong pair
// is undefined behaviour. The caller owns the object.
template <class T> std::unique_ptr<T> make(int type)
{
    return std::unique_ptr<T>(static_cast<T*>(createNoteObject(type)));
}

// At scale 9600 one pixel is 75 units, as 750 x 9600 / 720000 = 10, so this image shows up to
// 30000 by 22500 units.
QImage canvas(QColor fill = Qt::white)
{
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

QImage painted(NoteObject& o, int scale, QPoint offset = QPoint(10, 10), QColor fill = Qt::white,
               int rotation = 0)
{
    QImage image = canvas(fill);
    QPainter painter(&image);
    o.paint(nullptr, &painter, offset, scale, rotation);
    // The painter has to be finished with the image before it is returned. Each call starts from a
    // fresh canvas, but the object keeps its own state between calls.
    painter.end();
    return image;
}

// Pixels that differ from the background inside area.
int changed(const QImage& image, const QRect& area, QColor background = Qt::white)
{
    // Pixels outside the image count as unchanged, so a result of 0 says something only for the
    // part of the area inside it.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.rect().contains(x, y) && image.pixelColor(x, y) != background)
                ++n;
    return n;
}

} // namespace

TEST(NotePainting, TextMarksAtTwoScales)
{
    for (int scale : {9600, 19200}) {
        SCOPED_TRACE(scale);
        // Expected positions grow with the scale: 750 units are 10 pixels at 9600 and 20 at 19200.
        const int k = scale / 9600;
        auto highlight = make<HighlightObject>(1);
        highlight->color = 0xFFFFFF00u;
        highlight->rects = {QRect(750, 750, 1500, 750)}; // (10, 10, 20, 10) pixels at 9600
        // Grey tells multiplying from covering: 128 x 255 / 255 stays 128 in red and green, and
        // 128 x 0 gives 0 in blue. Plain yellow paint would give 255, 255, 0.
        const QImage grey = painted(*highlight, scale, QPoint(0, 0), QColor(128, 128, 128));
        EXPECT_EQ(grey.pixelColor(15 * k, 15 * k), QColor(128, 128, 0)); // multiplied
        EXPECT_EQ(grey.pixelColor(5 * k, 5 * k), QColor(128, 128, 128));

        auto underline = make<UnderlineObject>(3);
        underline->color = 0xFF0000FFu;
        underline->rects = {QRect(750, 750, 1500, 750)};
        const QImage u = painted(*underline, scale, QPoint(0, 0));
        // The box spans rows 10k to 20k, so the line must lie along its bottom edge and the rows
        // above, where the text stands, stay free.
        EXPECT_GT(changed(u, QRect(10 * k, 19 * k, 20 * k, 2 * k)), 0);
        EXPECT_EQ(changed(u, QRect(10 * k, 10 * k, 20 * k, 7 * k)), 0);

        auto strike = make<StrikethroughObject>(2);
        strike->rects = {QRect(750, 750, 1500, 750)};
        const QImage s = painted(*strike, scale, QPoint(0, 0));
        EXPECT_NE(s.pixelColor(20 * k, 14 * k), QColor(Qt::white));
        EXPECT_EQ(changed(s, QRect(10 * k, 10 * k, 20 * k, 2 * k)), 0);
    }
}

TEST(NotePainting, WavyUnderlineSegments)
{
    auto wavy = make<WavyUnderlineObject>(18);
    // Two segments cover only 20 of the 25 pixels, so the count is rounded up and the wave runs
    // past the rectangle, to 100 + 30 = 130.
    wavy->rects = {QRect(0, 0, 1875, 750)}; // 25 x 10 pixels at 9600: 3 segments
    const QImage image = painted(*wavy, 9600, QPoint(100, 100));
    // Three segments of 10 pixels reach x = 130; a fourth would reach 140.
    EXPECT_GT(changed(image, QRect(126, 100, 4, 20)), 0);
    EXPECT_EQ(changed(image, QRect(133, 90, 20, 30)), 0);
    wavy->rects = {QRect(0, 0, 0, 750)};
    EXPECT_EQ(changed(painted(*wavy, 9600, QPoint(100, 100)), QRect(0, 0, 400, 300)), 0);
}

TEST(NotePainting, ShapesSelectionFrameAndLinks)
{
    auto rect = make<RectangleObject>(10);
    rect->rects = {QRect(750, 750, 7500, 3750)}; // (10, 10, 100, 50)
    rect->width = 150;                          // 2 pixels
    QImage image = painted(*rect, 9600, QPoint(0, 0));
    EXPECT_NE(image.pixelColor(60, 10), QColor(Qt::white));
    EXPECT_EQ(changed(image, QRect(20, 20, 80, 30)), 0); // never filled
    EXPECT_EQ(changed(image, QRect(0, 0, 400, 5)), 0);
    rect->selected = true;
    image = painted(*rect, 9600, QPoint(0, 0));
    EXPECT_EQ(image.pixelColor(60, 2), QColor(0, 162, 232)); // 5 pixels outside the hit band

    auto ellipse = make<EllipseObject>(11);
    ellipse->rects = {QRect(750, 750, 7500, 7500)};
    image = painted(*ellipse, 9600, QPoint(0, 0));
    EXPECT_NE(image.pixelColor(60, 10), QColor(Qt::white));
    // This point is about 68 pixels from the centre (60, 60), beyond the radius of 50.
    EXPECT_EQ(image.pixelColor(12, 12), QColor(Qt::white)); // the corner lies outside

    auto line = make<LineObject>(4);
    // The rectangle does not fit the points, yet the line must still run from (10, 10) to (100,
    // 10): it is drawn from the points and not cut to the rectangle.
    line->rects = {QRect(0, 0, 1, 1)};
    line->points = {QPointF(750, 750), QPointF(7500, 750)};
    image = painted(*line, 9600, QPoint(0, 0));
    EXPECT_NE(image.pixelColor(50, 10), QColor(Qt::white));
    EXPECT_EQ(changed(image, QRect(0, 14, 400, 200)), 0);

    // Show type 2 inverts exactly its areas.
    auto link = make<LinkObject>(9);
    link->showType = 2;
    link->color = 0x0000FF; // red in the link form (low byte)
    link->rects = {QRect(750, 750, 1500, 750), QRect(7500, 7500, 750, 750)};
    image = painted(*link, 9600, QPoint(0, 0));
    // The areas hold 20 x 10 = 200 and 10 x 10 = 100 pixels. A total of 300 over the whole image
    // shows that nothing outside them changed.
    EXPECT_EQ(changed(image, QRect(10, 10, 20, 10)), 200);
    EXPECT_EQ(changed(image, QRect(100, 100, 10, 10)), 100);
    EXPECT_EQ(changed(image, QRect(0, 0, 400, 300)), 300);
    EXPECT_EQ(image.pixelColor(15, 15), QColor(0, 255, 255)); // white xor red

    link->showType = 1;
    image = painted(*link, 9600, QPoint(0, 0));
    // Show type 1 uses a fixed colour, not the link's red. Row 20 is the lower edge of the first
    // area, 10 + 10.
    EXPECT_EQ(image.pixelColor(20, 20), QColor("#00b0f0"));
    link->showType = 5;
    EXPECT_EQ(changed(painted(*link, 9600, QPoint(0, 0)), QRect(0, 0, 400, 300)), 0);
}

TEST(NotePainting, FreeTextBorderBackgroundAndCallout)
{
    auto box = make<TextBoxObject>(16);
    box->color = 0xFF0000FFu;
    box->bkColor = 0xFF00FF00u;
    box->rects = {QRect(750, 750, 15000, 7500)}; // (10, 10, 200, 100)
    box->description = QStringLiteral("text");
    QImage image = painted(*box, 9600, QPoint(0, 0));
    EXPECT_EQ(image.pixelColor(10, 60), QColor(0, 0, 255));  // border
    EXPECT_EQ(image.pixelColor(180, 90), QColor(0, 255, 0)); // background
    // The colour under the zero alpha is red, so a fill that ignored alpha would show.
    box->bkColor = 0x00FF0000u; // alpha 0: not filled
    image = painted(*box, 9600, QPoint(0, 0));
    EXPECT_EQ(image.pixelColor(180, 90), QColor(Qt::white));

    auto callout = make<ArrowTextBoxObject>(17);
    callout->rects = {QRect(15000, 7500, 7500, 3750)};
    // In pixels the box is (200, 100, 100, 50), the arrow's tip (20, 20) and the knee (100, 125).
    callout->ctrlPoints[0] = QPoint(1500, 1500);
    callout->ctrlPoints[1] = QPoint(7500, 9375);
    image = painted(*callout, 9600, QPoint(0, 0));
    EXPECT_NE(image.pixelColor(20, 20), QColor(Qt::white)); // the arrow head at the tip
    callout->selected = true;
    image = painted(*callout, 9600, QPoint(0, 0));
    EXPECT_EQ(image.pixelColor(100, 125), QColor(Qt::white)); // inside the knee's handle circle
    // Seven pixels right of the knee's centre lies the circle's outline, in the same colour as the
    // selection frame.
    EXPECT_EQ(image.pixelColor(107, 125), QColor(0, 162, 232));
}

TEST(NotePainting, CurveCacheFollowsScaleNotOffset)
{
    auto marker = make<MarkerCurveObject>(8);
    marker->color = 0xFFFF0000u;
    for (int i = 0; i <= 10; ++i)
        marker->points.emplace_back(750.0 * i, 3750.0);
    marker->rects = {QRect(0, 0, 7500, 7500)};
    QImage image = canvas();
    QPainter painter(&image);
    marker->paint(nullptr, &painter, QPoint(0, 0), 9600, 0);
    ASSERT_NE(marker->viewPath, nullptr);
    const QRectF built = marker->viewPath->boundingRect();
    EXPECT_EQ(marker->paintScale, 9600);

    marker->paint(nullptr, &painter, QPoint(20, 30), 9600, 0);
    // The path keeps the offset it was built with, and only the difference is applied when
    // drawing, so the curve's point at (50, 50) appears at (70, 80).
    EXPECT_EQ(marker->viewOffset, QPoint(0, 0)); // moved, not rebuilt
    EXPECT_EQ(marker->viewPath->boundingRect(), built);
    painter.end();
    EXPECT_NE(image.pixelColor(70, 80), QColor(Qt::white)); // drawn at the new offset

    QImage again = canvas();
    QPainter p2(&again);
    marker->paint(nullptr, &p2, QPoint(5, 5), 19200, 0);
    p2.end();
    EXPECT_EQ(marker->paintScale, 19200);
    // A new scale does rebuild the path: the offset of this paint is recorded, and the width
    // doubles with the scale.
    EXPECT_EQ(marker->viewOffset, QPoint(5, 5));
    EXPECT_EQ(marker->viewPath->boundingRect().width(), built.width() * 2);

    // Far outside the viewport square: skipped.
    QImage skipped = canvas();
    QPainter p3(&skipped);
    marker->paint(nullptr, &p3, QPoint(5000, 5000), 19200, 0);
    p3.end();
    EXPECT_EQ(changed(skipped, skipped.rect()), 0);

    auto curve = make<CurveObject>(7);
    QPainterPath given;
    given.lineTo(10, 10);
    curve->setPath(given, QPoint(3, 4), 4800);
    // An empty path must leave the stored offset and scale as they were, not just the path.
    curve->setPath(QPainterPath(), QPoint(9, 9), 9600); // ignored
    EXPECT_EQ(curve->viewOffset, QPoint(3, 4));
    EXPECT_EQ(curve->paintScale, 4800);
}

TEST(NotePainting, PageObjectsPaintCurvesLastAndRecordTheScale)
{
    auto curve = make<CurveObject>(7);
    curve->color = 0xFF0000FFu;
    // A curve's width counts a hundred times as much as a shape's: 30 x 100 x 9600 / 720000 = 40,
    // while 150 gave the rectangle above 2 pixels.
    curve->width = 30; // 40 pixels wide at 9600
    curve->points = {QPointF(750, 1500), QPointF(7500, 1500)};
    auto highlight = make<HighlightObject>(1);
    highlight->color = 0xFFFFFF00u;
    highlight->rects = {QRect(0, 0, 7500, 3000)};
    QImage image = canvas();
    QPainter painter(&image);
    // The curve stands first in the list, so painting it last has to come from the function and
    // not from the caller's order.
    paintNoteObjects({curve.get(), highlight.get()}, nullptr, &painter, QPoint(0, 0), 9600, 0);
    painter.end();
    // Blue multiplied over the earlier yellow gives black; the other order would too, so check
    // that both saw this scale and the curve's group restored the mode.
    EXPECT_EQ(highlight->paintScale, 9600);
    EXPECT_EQ(curve->paintScale, 9600);
    EXPECT_EQ(image.pixelColor(50, 20), QColor(0, 0, 0));
    EXPECT_FALSE(curve->inGroup);
}

TEST(NotePainting, BookmarkIconThroughTheEngine)
{
    const QString trace = viewtest::startTrace(QStringLiteral("annotations-icon"));
    // The trace may already hold lines, so only what is added after this size is looked at.
    const qint64 start = viewtest::traceSize(trace);
    auto bookmark = make<BookMarkObject>(0);
    bookmark->page = 1;
    bookmark->color = 0x0000FF; // red, low byte first
    QImage image = painted(*bookmark, 9600, QPoint(50, 50));
    const int size = 40; // 30 x 9600 x 100 / 720000
    EXPECT_EQ(image.pixelColor(50 + size / 2, 50 + size / 2), QColor(255, 0, 0));
    EXPECT_EQ(changed(image, QRect(0, 0, 400, 45)), 0);

    image = painted(*bookmark, 9600, QPoint(50, 50), Qt::white, 90);
    const QStringList lines = viewtest::traceLines(trace, start);
    qunsetenv("DOCORA_TRACE");
    // Lines of number 76 record docora_76, which makes the icon's stream, and those of 77 record
    // docora_77, which releases it. Two paints must give two of each, or a stream was left behind.
    const QStringList icons = viewtest::linesOf(lines, 76);
    ASSERT_EQ(icons.size(), 2);
    // The trace gives the matrix as the raw bytes of its four ints in the machine's order; on a
    // little-endian one 40 reads 28000000 and -40 reads d8ffffff.
    auto matrixHex = [](std::initializer_list<int> m) {
        QByteArray bytes;
        for (int v : m)
            bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
        return QString::fromLatin1(bytes.toHex());
    };
    EXPECT_TRUE(icons[0].startsWith(QStringLiteral("76 \"ZekNote\" 32 40 {%1}").arg(matrixHex({40, 0, 0, -40}))))
        << icons[0].toStdString();
    // The quarter turn moves the size off the diagonal, so {40, 0, 0, -40} becomes {0, -40, -40,
    // 0}.
    EXPECT_TRUE(icons[1].startsWith(QStringLiteral("76 \"ZekNote\" 32 40 {%1}").arg(matrixHex({0, -40, -40, 0}))))
        << icons[1].toStdString();
    EXPECT_EQ(viewtest::linesOf(lines, 77).size(), 2);

    bookmark->page = 0; // no page: nothing
    EXPECT_EQ(changed(painted(*bookmark, 9600, QPoint(50, 50)), QRect(0, 0, 400, 300)), 0);
}

TEST(NotePainting, EngineIconStream)
{
    const int matrix[4] = {100, 0, 0, -100};
    // The stream belongs to the caller, who must give it back through docora_77.
    unsigned char* stream = docora_76("ZekNote", 5, 100, matrix);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream[0], 1); // starts with a move
    docora_77(stream);
    // An unknown name gives null, and docora_77 takes null, so a caller may release the result
    // without testing it.
    EXPECT_EQ(docora_76("Other", 32, 100, matrix), nullptr);
    docora_77(nullptr);
}
