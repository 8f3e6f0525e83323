/*
 * Checks how the guide page lays itself out around a highlighted spot: the side its message box
 * takes, the ends of the curve joining the two, and the hole in the mask. The spot is given as a
 * path, and reAdjustModulsPos then computes the positions from the dialog's current size, so
 * resizing and setting the path come first. The results are read from the box and the centre
 * frame, without showing the dialog except in the painting test.
 */
#include "foundation/dialogs/guidpagedialog.h"

#include "foundation/dialogs/guidpageframe.h"

#include <QApplication>
#include <QImage>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

QPainterPath rectPath(const QRectF& r) {
    QPainterPath p;
    p.addRect(r);
    return p;
}

TEST(GuidPageDialog, BoxGoesToTheSideWithTheMostRoom) {
    // Room is the distance from the spot to each edge of the 800x600 page. The first spot has 600
    // to its right against 100 left, 200 above and 300 below. The third has 250 both above and
    // below and 100 at each side, so the tie goes to above.
    struct Case {
        const char* what;
        QRectF spot;
        int side;  // 0 above, 1 right, 2 below, 3 left
    } cases[] = {
        {"right is widest", {100, 200, 100, 100}, 1},
        {"left is widest", {700, 200, 100, 100}, 3},
        {"above and below equal: above", {100, 250, 600, 100}, 0},
        {"below", {350, 20, 100, 60}, 2},
    };
    for (const Case& c : cases) {
        GuidPageDialog dlg;
        dlg.resize(800, 600);
        dlg.setSpecialPath(rectPath(c.spot));
        dlg.reAdjustModulsPos();
        const QRect box = dlg.messageBox()->geometry();
        const QPoint start = dlg.centerFrame()->curveStart();
        const QPoint end = dlg.centerFrame()->curveEnd();
        const QRectF& q = c.spot;
        switch (c.side) {
        case 0:
            EXPECT_LE(box.bottom(), q.top()) << c.what;
            // The curve ends at the middle of the box edge that faces the spot and starts on the
            // spot's edge that faces the box.
            EXPECT_EQ(end, QPoint(box.center().x(), box.bottom())) << c.what;
            EXPECT_EQ(start, QPoint(int(q.center().x()), int(q.top()))) << c.what;
            break;
        case 1:
            EXPECT_GE(box.left(), q.right()) << c.what;
            // The box is centred on the page, not on the spot: its centre is at y 299, while this
            // spot's is at 250.
            EXPECT_EQ(box.center().y(), QRect(0, 0, 800, 600).center().y()) << c.what;
            EXPECT_EQ(end, QPoint(box.left(), box.center().y())) << c.what;
            EXPECT_EQ(start.x(), int(q.right())) << c.what;
            break;
        case 2:
            EXPECT_GE(box.top(), q.bottom()) << c.what;
            EXPECT_EQ(end, QPoint(box.center().x(), box.top())) << c.what;
            break;
        case 3:
            EXPECT_LE(box.right(), q.left()) << c.what;
            EXPECT_EQ(end, QPoint(box.right(), box.center().y())) << c.what;
            break;
        }
    }
}

TEST(GuidPageDialog, EmptySpotCentresTheBoxWithoutCurve) {
    GuidPageDialog dlg;
    dlg.resize(800, 600);
    // No path was set, so there is no side to choose; default points stand for the missing curve.
    dlg.reAdjustModulsPos();
    EXPECT_EQ(dlg.messageBox()->geometry().center(), QRect(0, 0, 800, 600).center());
    EXPECT_EQ(dlg.centerFrame()->curveStart(), QPoint());
    EXPECT_EQ(dlg.centerFrame()->curveEnd(), QPoint());
    EXPECT_FALSE(dlg.centerFrame()->hasSpot());
}

TEST(GuidPageDialog, MaskLeavesAHoleOverTheSpot) {
    GuidPageDialog dlg;
    dlg.resize(400, 300);
    dlg.setSpecialPath(rectPath(QRectF(20, 200, 60, 60)));
    dlg.setInfoText("可以双击此处打开ai");
    dlg.show();
    QImage shot(dlg.size(), QImage::Format_ARGB32);
    // White stands in for the page beneath. Pixel (50, 230) is the middle of the spot and has to
    // stay light, while (390, 290) lies far outside it.
    shot.fill(Qt::white);
    dlg.centerFrame()->render(&shot);
    EXPECT_GT(qGray(shot.pixel(50, 230)), 200);  // the hole shows what lies beneath
    EXPECT_LT(qGray(shot.pixel(390, 290)), 100);           // the mask darkens everything else
    EXPECT_FALSE(dlg.findChild<QRadioButton*>("rbtn_showNextTime")->isVisible());
}

}  // namespace
