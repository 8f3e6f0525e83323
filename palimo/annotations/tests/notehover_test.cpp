// Hovering and grabbing annotations over a real page view: the hit code and cursor under the
// pointer, moving and resizing a text box by its frame, the sticky note's hover tip, and the
// hit test on a turned page.
#include "noteviewfixture.h"

#include "annotations/model/notefactory.h"
#include "annotations/model/noteobject.h"
#include "annotations/model/notetypes.h"
#include "annotations/objects/annotationnote.h"
#include "annotations/objects/freetextobject.h"
#include "annotations/widgets/noteinfowidget.h"
#include "annotations/widgets/notetooltip.h"

#include <QSignalSpy>

namespace {

constexpr int kPicture = 25; // the cursor number of a picture cursor

class NoteHoverTest : public NoteViewFixture {
protected:
    // A text box selected in the hand tool and painted, so that its frame has its width at the
    // view's scale.
    FreeTextObject* selectedBox(PageRender* v, const QRect& rect)
    {
        v->setHandMode();
        auto* box = static_cast<FreeTextObject*>(addNote(XOB_TEXTBOX, rect, QStringLiteral("box")));
        v->selectObject(box);
        v->viewport()->repaint();
        return box;
    }

    void hover(PageRender* v, const QPoint& p) { mouse(v->viewport(), QEvent::MouseMove, p, Qt::NoButton); }

    // A left-button drag from a to b in two steps.
    void drag(PageRender* v, const QPoint& a, const QPoint& b)
    {
        hover(v, a);
        mouse(v->viewport(), QEvent::MouseButtonPress, a, Qt::LeftButton);
        mouse(v->viewport(), QEvent::MouseMove, (a + b) / 2, Qt::LeftButton);
        mouse(v->viewport(), QEvent::MouseMove, b, Qt::LeftButton);
        mouse(v->viewport(), QEvent::MouseButtonRelease, b, Qt::NoButton);
    }

    static QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(NoteHoverTest, TheFrameOfASelectedTextBoxGivesItsHandleAndCursor)
{
    PageRender* v = ready(1);
    const QRect r(7200, 7200, 14400, 7200);
    FreeTextObject* box = selectedBox(v, r);
    const int t = 3 * 720000 / v->scale(); // the frame is three pixels wide
    const int l = r.left() + t / 2, cx = r.center().x(), rx = r.right() - t / 2;
    const int top = r.top() + t / 2, cy = r.center().y(), bottom = r.bottom() - t / 2;
    struct Case {
        const char* name;
        QPoint units;
        int code;
        int cursor;
    };
    const Case cases[] = {
        {"top-left", {l, top}, 0x5, Qt::SizeFDiagCursor},
        {"top", {cx, top}, 0x9, Qt::SizeVerCursor},
        {"top-right", {rx, top}, 0x11, Qt::SizeBDiagCursor},
        {"right", {rx, cy}, 0x21, Qt::SizeHorCursor},
        {"bottom-right", {rx, bottom}, 0x41, Qt::SizeFDiagCursor},
        {"bottom", {cx, bottom}, 0x81, Qt::SizeVerCursor},
        {"bottom-left", {l, bottom}, 0x101, Qt::SizeBDiagCursor},
        {"left", {l, cy}, 0x201, Qt::SizeHorCursor},
        {"inside", {cx, cy}, 0x3, Qt::SizeAllCursor},
        {"beside", {r.right() + 3000, cy}, 0, kPicture},
    };
    for (const Case& c : cases) {
        hover(v, at(v, 1, c.units));
        EXPECT_EQ(v->hitCode(), c.code) << c.name;
        EXPECT_EQ(v->hoverObject(), c.code ? box : nullptr) << c.name;
        EXPECT_EQ(v->cursorShape(), c.cursor) << c.name;
    }

    // Other annotations in the hand tool: a markup is clicked, a sticky note dragged.
    NoteObject* mark = addNote(XOB_HIGHLIGHT, QRect(7200, 30000, 9000, 1000));
    hover(v, at(v, 1, QPoint(9000, 30500)));
    EXPECT_EQ(v->hoverObject(), mark);
    EXPECT_EQ(v->cursorShape(), Qt::PointingHandCursor);
    auto* note = static_cast<AnnotationNote*>(addNote(XOB_NOTE, QRect()));
    note->setPosition(QPoint(30000, 40000));
    note->buildOutline();
    hover(v, at(v, 1, note->getPosition()) + QPoint(5, -5));
    EXPECT_EQ(v->hoverObject(), note);
    EXPECT_EQ(v->cursorShape(), kPicture);

    // The free-text tool offers to move only a box of its own kind.
    v->setFreeTextMode(XOB_TEXTBOX);
    v->selectObject(box);
    v->viewport()->repaint();
    hover(v, at(v, 1, QPoint(cx, cy)));
    EXPECT_EQ(v->cursorShape(), Qt::SizeAllCursor);
    v->setFreeTextMode(XOB_FREETEXT);
    hover(v, at(v, 1, QPoint(cx, cy)));
    EXPECT_EQ(v->cursorShape(), kPicture);
}

TEST_F(NoteHoverTest, AGrabbedTextBoxMovesAndResizesInsideTheVisiblePageAndIsSaved)
{
    PageRender* v = ready(1);
    const QRect r(7200, 7200, 14400, 7200);
    FreeTextObject* box = selectedBox(v, r);
    QSignalSpy modified(v, &PageRender::objectModify);
    const QByteArray before = fileBytes(v->noteFilePath());
    const QPoint scroll = v->getScrollOffset();

    // By the body: moved by the pointer's way, the view not panned, saved once.
    const QPoint inside = at(v, 1, r.center());
    mouse(v->viewport(), QEvent::MouseButtonPress, inside, Qt::LeftButton);
    EXPECT_EQ(v->dragObject(), box);
    mouse(v->viewport(), QEvent::MouseMove, inside + QPoint(15, 10), Qt::LeftButton);
    mouse(v->viewport(), QEvent::MouseMove, inside + QPoint(30, 20), Qt::LeftButton);
    EXPECT_EQ(modified.count(), 0); // nothing saved while it moves
    mouse(v->viewport(), QEvent::MouseButtonRelease, inside + QPoint(30, 20), Qt::NoButton);
    EXPECT_EQ(v->dragObject(), nullptr);
    EXPECT_EQ(v->getScrollOffset(), scroll);
    const QPoint moved = at(v, 1, box->rects[0].topLeft()) - at(v, 1, r.topLeft());
    EXPECT_NEAR(moved.x(), 30, 2);
    EXPECT_NEAR(moved.y(), 20, 2);
    EXPECT_EQ(box->rects[0].size(), r.size());
    EXPECT_EQ(modified.count(), 1);
    EXPECT_NE(fileBytes(v->noteFilePath()), before);
    EXPECT_EQ(itemsInFile(v->noteFilePath()), 1);

    // By the bottom-right handle: only the size changes.
    const QRect m = box->rects[0];
    const int t = 3 * 720000 / v->scale();
    const QPoint corner = at(v, 1, QPoint(m.right() - t / 2, m.bottom() - t / 2));
    drag(v, corner, corner + QPoint(20, 12));
    EXPECT_EQ(box->rects[0].topLeft(), m.topLeft());
    EXPECT_NEAR(box->rects[0].width() - m.width(), mapLengthToPage(20, v->scale()), 150);
    EXPECT_NEAR(box->rects[0].height() - m.height(), mapLengthToPage(12, v->scale()), 150);
    EXPECT_EQ(modified.count(), 2);

    // A move that would leave the visible page is refused step by step.
    const QRect sized = box->rects[0];
    const QPoint body = at(v, 1, sized.center());
    drag(v, body, body - QPoint(2000, 0));
    EXPECT_EQ(box->rects[0], sized);
    EXPECT_TRUE(v->getVisiblePageRect(0, true, true).contains(box->rects[0]));
}

TEST_F(NoteHoverTest, TheStickyNoteTipFollowsThePointerInTheHandTool)
{
    PageRender* v = ready(1);
    v->setHandMode();
    auto* note = static_cast<AnnotationNote*>(addNote(XOB_NOTE, QRect()));
    note->description = QStringLiteral("tip text");
    note->setPosition(QPoint(20000, 30000));
    note->buildOutline();
    const QPoint icon = at(v, 1, note->getPosition()) + QPoint(5, -5);
    const QPoint empty = at(v, 1, QPoint(40000, 60000));

    hover(v, icon);
    ASSERT_NE(v->noteToolTip(), nullptr);
    EXPECT_TRUE(v->noteToolTip()->isVisible());
    EXPECT_EQ(v->noteToolTip()->noteObject(), note);
    EXPECT_TRUE(note->hover);
    hover(v, empty);
    EXPECT_FALSE(v->noteToolTip()->isVisible());
    EXPECT_FALSE(note->hover);

    // Not in another tool, not over an open pop-up, and a press hides it.
    v->setSelectTextMode();
    hover(v, icon);
    EXPECT_FALSE(v->noteToolTip()->isVisible());
    v->setHandMode();
    v->openNotePopup(note);
    ASSERT_TRUE(v->notePopup()->isVisible());
    hover(v, icon);
    EXPECT_FALSE(v->noteToolTip()->isVisible());
    v->notePopup()->hide();
    hover(v, icon);
    EXPECT_TRUE(v->noteToolTip()->isVisible());

    // A note that goes takes its tip with it.
    v->removeObject(note, true, true);
    EXPECT_FALSE(v->noteToolTip()->isVisible());
    EXPECT_EQ(v->noteToolTip()->noteObject(), nullptr);
    EXPECT_EQ(v->hoverObject(), nullptr);
    hover(v, icon);
    EXPECT_EQ(v->hoverObject(), nullptr);
}

TEST_F(NoteHoverTest, OnATurnedPageTheAnnotationIsFoundWhereItIsPainted)
{
    PageRender* v = ready(1, QSize(900, 900));
    v->setZoomPercent(50); // the whole page in sight, whichever way it is turned
    v->setHandMode();
    NoteObject* mark = addNote(XOB_HIGHLIGHT, QRect(5000, 5000, 4000, 1000));
    const QPoint centre = mark->rects[0].center();
    const int height = 84200; // the unturned page's height in page units
    struct Case {
        int degrees;
        QPoint shown;
    };
    const Case cases[] = {
        {0, centre},
        {90, {height - centre.y(), centre.x()}},
        {180, {59500 - centre.x(), height - centre.y()}},
        {270, {centre.y(), 59500 - centre.x()}},
    };
    for (const Case& c : cases) {
        v->setRotation(c.degrees);
        // The highlight is painted there: its colour against the blank page beside it.
        const QPoint p = at(v, 1, c.shown);
        ASSERT_TRUE(v->viewport()->rect().contains(p + QPoint(0, 20))) << c.degrees;
        EXPECT_TRUE(testsupport::waitFor([&] {
            const QImage shot = v->viewport()->grab().toImage();
            return shot.pixel(p) != shot.pixel(p + QPoint(0, 20));
        })) << c.degrees;
        hover(v, p);
        EXPECT_EQ(v->hoverObject(), mark) << c.degrees;
        if (c.degrees != 0) {
            hover(v, at(v, 1, centre));
            EXPECT_EQ(v->hoverObject(), nullptr) << c.degrees;
        }
    }
}
