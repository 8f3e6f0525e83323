// Outlines, hit codes, handles and resizing on constructed objects.
#include "annotations/model/notefactory.h"
#include "annotations/objects/curveobjects.h"
#include "annotations/objects/freetextobject.h"
#include "annotations/objects/shapeobjects.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The cast is unchecked, so the number must be one for which createNoteObject builds a T; a
// mismatched pair would read fields that are not there.
template <class T> std::unique_ptr<T> make(int type)
{
    return std::unique_ptr<T>(static_cast<T*>(createNoteObject(type)));
}

// A page-unit point and the code containsPoint should return for it. Codes are sums of bits: 0 is
// a miss, 5 is 4 + 1 and 1026 is 1024 + 2.
struct Hit {
    QPoint p;
    int code;
};

void expectHits(NoteObject& o, std::initializer_list<Hit> hits, const char* what)
{
    for (const Hit& h : hits)
        EXPECT_EQ(o.containsPoint(h.p), h.code) << what << " at " << h.p.x() << "," << h.p.y();
}

} // namespace

TEST(NoteGeometry, FreeTextZonesSelectedAndNot)
{
    auto box = make<FreeTextObject>(15);
    // QRect's right edge is inclusive: 1000 + 8000 - 1 = 8999 is the last column inside, so x =
    // 9000 misses.
    box->rects = {QRect(1000, 1000, 8000, 4000)};
    box->paintScale = 9600; // 3 pixels = 225 page units
    expectHits(*box, {{{1000, 1000}, 1}, {{5000, 3000}, 1}, {{999, 1000}, 0}, {{9000, 3000}, 0}},
               "not selected");
    box->selected = true;
    // The top-left handle zone ends at 1000 + 225 = 1225, the first point to fall back to the
    // inner code 3. Less their 1, the zone bits run clockwise from 4 at the top-left corner to 512
    // at the left side.
    expectHits(*box,
               {{{1000, 1000}, 5},     {{1224, 1224}, 5},   {{1225, 1225}, 3},
                {{8999, 1000}, 17},    {{1000, 4999}, 257}, {{8999, 4999}, 65},
                {{5000, 1000}, 9},     {{5000, 4999}, 129}, {{1000, 3000}, 513},
                {{8999, 3000}, 33},    {{5000, 3000}, 3},   {{9001, 3000}, 0}},
               "selected");
    box->boxHandles = 0;
    expectHits(*box, {{{5000, 1000}, 3}, {{1000, 3000}, 3}, {{5000, 3000}, 1}}, "no box handles");
    box->rects.clear();
    EXPECT_EQ(box->containsPoint(QPoint(5000, 3000)), 0);
}

TEST(NoteGeometry, CalloutCodes)
{
    auto callout = make<ArrowTextBoxObject>(17);
    callout->rects = {QRect(5000, 5000, 8000, 4000)};
    callout->ctrlPoints[0] = QPoint(1000, 1000); // tip
    callout->ctrlPoints[1] = QPoint(3000, 7000); // knee; the anchor is left-centre (5000, 6999)
    callout->paintScale = 9600;
    callout->buildOutline();
    // (2000, 4000) is halfway between tip and knee, so the line itself answers 1. On the box, the
    // frame gives 3 and the interior 1.
    expectHits(*callout,
               {{{1000, 1000}, 1026}, {{1150, 1000}, 1026}, {{3000, 7000}, 2050},
                {{5000, 6999}, 4098}, {{2000, 4000}, 1},     {{9000, 5000}, 3},
                {{9000, 7000}, 1},    {{200, 200}, 0},       {{700, 3000}, 0}},
               "not selected");
    callout->selected = true;
    // Handle zones also reach outside the box: (4900, 4900) is 100 units off the corner and still
    // gives 5. Selection raises the interior from 1 to 3.
    expectHits(*callout,
               {{{1000, 1000}, 1026}, {{4900, 4900}, 5},    {{12999, 5000}, 17},
                {{5199, 6999}, 513},  {{9000, 8999}, 129},  {{12999, 8999}, 65},
                {{9000, 7000}, 3},    {{4000, 6999}, 1}},
               "selected");
}

TEST(NoteGeometry, ShapeOutlines)
{
    auto ellipse = make<EllipseObject>(11);
    ellipse->rects = {QRect(0, 0, 4000, 2000)};
    expectHits(*ellipse, {{{2000, 1000}, 0}, {{100, 1000}, 1}, {{2000, 50}, 1}, {{10, 10}, 0}},
               "ellipse ring");

    auto rect = make<RectangleObject>(10); // width 100: a band of 200 around the frame
    rect->rects = {QRect(1000, 1000, 3000, 3000)};
    expectHits(*rect, {{{1000, 2500}, 1}, {{850, 2500}, 1}, {{2500, 2500}, 0}, {{3999, 3999}, 1}},
               "rectangle frame");

    auto line = make<LineObject>(4); // two points: a band of 200 (100 each side)
    line->rects = {QRect(0, 0, 1, 1)};
    line->points = {QPointF(0, 0), QPointF(10000, 0)};
    expectHits(*line, {{{5000, 90}, 1}, {{5000, -90}, 1}, {{5000, 150}, 0}}, "flat line");
    line->points = {QPointF(0, 0), QPointF(0, 10000)};
    // Assigning points runs no code of the line's, so the outline is rebuilt for the new direction
    // before the checks.
    line->buildOutline();
    expectHits(*line, {{{90, 5000}, 1}, {{150, 5000}, 0}}, "steep line");

    auto boxLine = make<LineObject>(4); // rectangle form
    // With no points set, the line runs from corner to corner of the rectangle: at y = 7900 it is
    // near x = 987, so 1050 is about 63 away and hits.
    boxLine->rects = {QRect(0, 0, 1000, 8000)};
    expectHits(*boxLine, {{{90, 0}, 1}, {{1050, 7900}, 1}, {{500, 0}, 0}}, "steep box line");

    auto curve = make<CurveObject>(7);
    curve->rects = {QRect(0, 0, 10, 10)};
    curve->points = {QPointF(0, 0), QPointF(5000, 100), QPointF(5100, 6000)};
    // At x = 2500 the first segment is at y = 50, so 150 is 100 away and hits while 400 misses.
    // The bands follow the points, which lie far outside the 10 x 10 rectangle.
    expectHits(*curve, {{{2500, 150}, 1}, {{2500, 400}, 0}, {{5120, 3000}, 1}}, "curve bands");
    auto marker = make<MarkerCurveObject>(8); // its own width (300)
    marker->rects = {QRect(0, 0, 10, 10)};
    marker->points = {QPointF(0, 0), QPointF(5000, 0)};
    expectHits(*marker, {{{2500, 140}, 1}, {{2500, 160}, 0}}, "marker band");

    // The small square lies outside the rectangle but within the outer half of its band, which
    // reaches from 1000 back to 900.
    EXPECT_TRUE(rect->intersectsPath([] {
        QPainterPath p;
        p.addRect(900, 900, 50, 50);
        return p;
    }()));
    EXPECT_FALSE(make<RectangleObject>(10)->intersectsPath(QPainterPath()));
    EXPECT_EQ(make<RectangleObject>(10)->boundingRect(), QRect());
}

TEST(NoteGeometry, HandlesAndResizing)
{
    auto box = make<RectangleObject>(10);
    box->rects = {QRect(0, 0, 7500, 7500)}; // 100 x 100 pixels at 9600
    struct Case {
        int x, y, handle;
    };
    // Handles count clockwise from 0 at the top-left to 7 at the left; 8 is the interior and -1 a
    // miss. They also catch slightly outside the frame: x = -1 gives 7, x = -6 gives -1.
    for (Case c : {Case{-1, 50, 7}, Case{3, -3, 0}, Case{50, 0, 1}, Case{100, 0, 2},
                   Case{101, 50, 3}, Case{99, 99, 4}, Case{50, 100, 5}, Case{0, 100, 6},
                   Case{50, 50, 8}, Case{150, 150, -1}, Case{-6, 50, -1}})
        EXPECT_EQ(box->hitTestHandle(c.x, c.y, 9600.f), c.handle) << c.x << "," << c.y;
    EXPECT_EQ(make<RectangleObject>(10)->hitTestHandle(0, 0, 9600.f), -1);

    auto small = make<RectangleObject>(10);
    small->rects = {QRect(20, 20, 100, 100)};
    // Empty bounds set no limit, yet the corner stops at the page origin: 20 - 50 = -30 becomes 0,
    // while the opposite corner stays at 119.
    small->resizeByHandle(0, -50, -50, QRect());
    EXPECT_EQ(small->rects.front(), QRect(QPoint(0, 0), QPoint(119, 119)));

    struct Resize {
        int handle, dx, dy;
        QRect result;
    };
    // Dragging a left or top edge moves the origin and takes the same amount off the size, as
    // handle 6 does with x: 100 + 10 and 200 - 10. Handle 3 with -300 would leave a width of -100,
    // which is held at 0.
    for (Resize r : {Resize{1, 0, 10, QRect(100, 110, 200, 190)},
                     Resize{2, 10, 10, QRect(100, 110, 210, 190)},
                     Resize{3, -300, 0, QRect(100, 100, 0, 200)},
                     Resize{4, 10, 20, QRect(100, 100, 210, 220)},
                     Resize{5, 0, -10, QRect(100, 100, 200, 190)},
                     Resize{6, 10, 10, QRect(110, 100, 190, 210)},
                     Resize{7, -10, 0, QRect(90, 100, 210, 200)},
                     Resize{8, 5, 6, QRect(105, 106, 200, 200)}}) {
        auto o = make<RectangleObject>(10);
        o->rects = {QRect(100, 100, 200, 200)};
        o->resizeByHandle(r.handle, r.dx, r.dy, QRect(0, 0, 1000, 1000));
        EXPECT_EQ(o->rects.front(), r.result) << r.handle;
    }

    // Refused outside non-empty bounds: geometry and date stay.
    auto kept = make<RectangleObject>(10);
    kept->rects = {QRect(100, 100, 200, 200)};
    kept->updateDate = "before";
    kept->resizeByHandle(8, 900, 0, QRect(0, 0, 1000, 1000));
    EXPECT_EQ(kept->rects.front(), QRect(100, 100, 200, 200));
    EXPECT_EQ(kept->updateDate, "before");
    kept->resizeByHandle(8, 10, 0, QRect(0, 0, 1000, 1000));
    EXPECT_NE(kept->updateDate, "before");
}

TEST(NoteGeometry, ControlPointsAnchorsAndFont)
{
    auto callout = make<ArrowTextBoxObject>(17);
    callout->rects = {QRect(1000, 2000, 4001, 2001)};
    struct Anchor {
        int code;
        QPoint p;
    };
    // The codes are the zone bits of containsPoint without the 1. 0 falls back to the left middle,
    // and 7, which is no single bit, gives the origin.
    for (Anchor a : {Anchor{4, {1000, 2000}}, Anchor{8, {3000, 2000}}, Anchor{16, {5000, 2000}},
                     Anchor{32, {5000, 3000}}, Anchor{64, {5000, 4000}}, Anchor{128, {3000, 4000}},
                     Anchor{256, {1000, 4000}}, Anchor{512, {1000, 3000}}, Anchor{0, {1000, 3000}},
                     Anchor{7, {0, 0}}})
        EXPECT_EQ(callout->getAnchorPosition(a.code), a.p) << a.code;

    callout->moveControlPoint(0, 100, 200, QRect());
    EXPECT_EQ(callout->ctrlPoints[0], QPoint(100, 200));
    callout->moveControlPoint(1, 50000, 0, QRect(0, 0, 10000, 10000)); // outside: stays
    EXPECT_EQ(callout->ctrlPoints[1], QPoint(0, 0));
    // Index 2 drags the anchor: the offset is added to its place at the left middle, (1000, 3000).
    callout->moveControlPoint(2, 10, 10, QRect());
    EXPECT_EQ(callout->dragAnchor, QPoint(1010, 3010));
    callout->resetAnchor();
    EXPECT_EQ(callout->dragAnchor, QPoint());

    const QFont font = callout->getFont(150);
    EXPECT_EQ(font.family(), "Simsun");
    EXPECT_EQ(font.pointSize(), 16); // 150 x 1100 / 10000 = 16.5, whole points
    EXPECT_EQ(font.letterSpacing(), 2.0);

    callout->ctrlPoints[0] = QPoint(0, 0);
    callout->ctrlPoints[1] = QPoint(7200, 0);
    // The first argument is where the tip is drawn; the control points supply the direction, here
    // pointing left from the knee. The polygon is closed, so its fourth point repeats the first.
    const QPolygon head = callout->arrowHeadPolygon(QPoint(10, 20), 9600);
    ASSERT_EQ(head.size(), 4);
    EXPECT_EQ(head[0], QPoint(10, 20));
    EXPECT_EQ(head[3], head[0]);
    EXPECT_GT(head[1].x(), 10); // the barbs point back along the arrow towards the knee
    EXPECT_GT(head[2].x(), 10);
    EXPECT_EQ(head[1].y() - 20, -(head[2].y() - 20));
}
