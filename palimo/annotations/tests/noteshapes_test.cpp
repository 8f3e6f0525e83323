// The drawing tools in a real page view: the limits below which nothing is made, the annotation
// and its record, a stroke committed where it left its page, the repaint of a stroke sample
// and the first paint of a committed stroke against its live shape.
#include "eventcount.h"
#include "noteviewfixture.h"

#include "annotations/model/noteobject.h"
#include "annotations/model/notetypes.h"
#include "annotations/widgets/notesetupsimple.h"
#include "pageview/shapes/liveshapes.h"
#include "pageview/shared/toolmode.h"

#include <QImage>
#include <QPaintEvent>
#include <QSignalBlocker>
#include <QTimer>

#include <vector>

namespace {

class NoteShapesTest : public NoteViewFixture {
protected:
    void send(QEvent::Type type, const QPoint& pos, Qt::MouseButtons buttons)
    {
        mouse(view->viewport(), type, pos, buttons);
    }

    // A drag of the current tool from start by each step in turn, then the release.
    void drag(const QPoint& start, const std::vector<QPoint>& steps)
    {
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        QPoint p = start;
        for (const QPoint& d : steps) {
            p += d;
            send(QEvent::MouseMove, p, Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, p, Qt::NoButton);
    }

    QPoint onPage() const { return view->getPagePosition(0, true) + QPoint(60, 60); }
};

} // namespace

TEST_F(NoteShapesTest, ShapesBelowTheirLimitsMakeNothingAndTheRestTheirAnnotationAndRecord)
{
    PageRender* v = ready(2);
    struct Case {
        void (PageRender::*tool)();
        std::vector<QPoint> steps;
        int type; // -1: nothing
    };
    const Case cases[] = {
        {&PageRender::setRectangleMode, {{4, 100}}, -1},
        {&PageRender::setRectangleMode, {{5, 5}}, XOB_RECTANGLE},
        {&PageRender::setEllipseMode, {{100, 4}}, -1},
        {&PageRender::setEllipseMode, {{30, 20}}, XOB_ELLIPSE},
        {&PageRender::setLineMode, {{4, 0}}, -1},
        {&PageRender::setLineMode, {{4, 4}}, -1},
        {&PageRender::setLineMode, {{5, 0}}, XOB_LINE},
        {&PageRender::setCurveMode, {}, -1},
        {&PageRender::setCurveMode, {{3, 3}}, XOB_CURVE}, // the second sample always counts
        {&PageRender::setMarkerCurveMode, {}, -1},
        {&PageRender::setMarkerCurveMode, {{40, 0}, {40, 20}}, XOB_MARKERCURVE},
    };
    size_t made = 0;
    for (const Case& c : cases) {
        (v->*c.tool)();
        drag(onPage(), c.steps);
        EXPECT_EQ(v->liveShape(), nullptr);
        if (c.type < 0) {
            EXPECT_EQ(v->objects().size(), made) << "mode " << v->toolMode();
            continue;
        }
        ASSERT_EQ(v->objects().size(), ++made) << "mode " << v->toolMode();
        NoteObject* o = v->objects().back();
        EXPECT_EQ(o->type, c.type);
        EXPECT_EQ(o->page, 1);
        ASSERT_EQ(o->rects.size(), 1u);
        EXPECT_EQ(o->rects[0].topLeft(), mapPointToPage(QPoint(60, 60), v->scale()));
        if (c.type == XOB_LINE) {
            ASSERT_EQ(o->points.size(), 2u);
            EXPECT_EQ(o->points[1].x() - o->points[0].x(), mapLengthToPage(5, v->scale()));
        }
        if (c.type == XOB_MARKERCURVE)
            EXPECT_EQ(o->points.size(), 4u); // press, sample, midpoint, sample
        EXPECT_EQ(itemsInFile(v->noteFilePath()), int(made));
    }
    EXPECT_EQ(made, 5u);
    EXPECT_EQ(v->objects()[2]->description, QStringLiteral("直线"));
    // The new shape shows its quick bar (the preference is on).
    EXPECT_TRUE(v->quickBar() && v->quickBar()->isVisible());
    // Each shape has its own record.
    v->undo(1);
    EXPECT_EQ(v->objects().size(), 4u);
    EXPECT_EQ(itemsInFile(v->noteFilePath()), 4);
}

TEST_F(NoteShapesTest, AStrokeDraggedOffItsPageIsCommittedWhereItLeft)
{
    PageRender* v = ready(2);
    v->setCurveMode();
    const QPoint start = onPage();
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(30, 0), Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(60, 10), Qt::LeftButton);
    ASSERT_NE(v->liveShape(), nullptr);
    const QPoint beside(v->getPagePosition(0, true).x() - 5, start.y() + 10);
    ASSERT_GE(beside.x(), 0);
    send(QEvent::MouseMove, beside, Qt::LeftButton);
    ASSERT_EQ(v->objects().size(), 1u);
    NoteObject* curve = v->objects()[0];
    EXPECT_EQ(curve->type, XOB_CURVE);
    // Its last point is the last one on the page, not where the pointer went.
    EXPECT_EQ(curve->points.back(), QPointF(mapPointToPage(QPoint(120, 70), v->scale())));
    send(QEvent::MouseMove, beside + QPoint(-2, 3), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, beside, Qt::NoButton);
    EXPECT_EQ(v->objects().size(), 1u);
}

TEST_F(NoteShapesTest, AStrokeSampleWithinTheToleranceAddsNoPointAndNoRepaint)
{
    PageRender* v = ready(1);
    v->setCurveMode();
    const QPoint start = onPage();
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(20, 0), Qt::LeftButton);
    QCoreApplication::processEvents();
    testsupport::EventCount paints(QEvent::Paint, v->viewport());
    {
        // The view also repaints now and then on a timer of its own, which a busy machine may
        // run just here: held meanwhile, so that a paint could only come from the sample.
        std::vector<QSignalBlocker> held;
        for (QTimer* t : v->findChildren<QTimer*>())
            held.emplace_back(t);
        send(QEvent::MouseMove, start + QPoint(24, 5), Qt::LeftButton); // within 5 of (20, 0)
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(paints.count, 0);
    EXPECT_EQ(v->liveShape()->points.size(), 2u);
    send(QEvent::MouseMove, start + QPoint(26, 0), Qt::LeftButton);
    EXPECT_TRUE(testsupport::waitFor([&] { return paints.count > 0; }));
    EXPECT_EQ(v->liveShape()->points.size(), 4u);
    v->viewport()->removeEventFilter(&paints);
    send(QEvent::MouseButtonRelease, start + QPoint(26, 0), Qt::NoButton);
}

TEST_F(NoteShapesTest, ACommittedStrokePaintsAsItWasDrawn)
{
    host.annotationToolbar = false; // no bar over the picture
    PageRender* v = ready(1);
    for (void (PageRender::*tool)() : {&PageRender::setCurveMode, &PageRender::setMarkerCurveMode}) {
        (v->*tool)();
        const QPoint start = onPage() + QPoint(0, 100 * int(v->objects().size()));
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        for (const QPoint& p : {QPoint(30, 8), QPoint(60, 30), QPoint(95, 12), QPoint(130, 40)})
            send(QEvent::MouseMove, start + p, Qt::LeftButton);
        const QImage live = grabbed();
        send(QEvent::MouseButtonRelease, start + QPoint(130, 40), Qt::NoButton);
        ASSERT_EQ(v->liveShape(), nullptr);
        const QImage committed = grabbed();
        ASSERT_EQ(live.size(), committed.size());
        int inked = 0, differing = 0;
        for (int y = 0; y < live.height(); ++y) {
            for (int x = 0; x < live.width(); ++x) {
                const QRgb a = live.pixel(x, y), b = committed.pixel(x, y);
                inked += a != qRgb(255, 255, 255);
                differing += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
                        + std::abs(qBlue(a) - qBlue(b)) > 24;
            }
        }
        EXPECT_GT(inked, 100) << "mode " << v->toolMode();
        EXPECT_LT(differing, inked / 200) << "mode " << v->toolMode() << ", " << inked << " inked";
    }
}
