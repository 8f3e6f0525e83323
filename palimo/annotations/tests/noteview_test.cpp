// Annotations over a real page view: links following their targets, and the sticky note's
// pop-up rectangle (round trip and clamping to the page).
#include "noteviewfixture.h"

#include "annotations/model/notefactory.h"
#include "annotations/model/noteunits.h"
#include "annotations/objects/annotationnote.h"
#include "annotations/objects/linkobject.h"

#include <dialoganswers.h>

#include <QScrollBar>
#include <QSignalSpy>

#include <memory>

namespace {

// Links and notes are built by the factory, kept by the test and called with a real view as an
// argument, without being added to it. The link tests then watch the view's page, its scroll bar,
// its signals and the questions asked. A page change is waited for, as it may come after the call
// returns, while a call that must do nothing is checked against a value taken before it. The
// pop-up test compares rectangles in viewport coordinates, which are the page's coordinates less
// the scroll offset.
LinkTarget pageTarget(const QString& aim)
{
    LinkTarget t;
    t.Type = "PageLink";
    t.Aim = aim;
    return t;
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class NoteViewTest : public NoteViewFixture {};

} // namespace

TEST_F(NoteViewTest, LinksRunTheirTargetThroughTheView)
{
    PageRender* v = openView(5);
    ASSERT_EQ(v->currentPage(), 1);
    std::unique_ptr<LinkObject> link(static_cast<LinkObject*>(createNoteObject(9)));
    link->page = 1;
    link->addTarget(pageTarget("2:0:0:100"));
    link->addTarget(pageTarget("4:0:0:100"));

    const int scroll = v->verticalScrollBar()->value();
    link->activate(v); // two targets: nothing
    EXPECT_EQ(v->verticalScrollBar()->value(), scroll);

    // The index counts from 0, so 1 is the second target, page 4.
    link->ExcuteAction(1, v);
    EXPECT_TRUE(testsupport::waitFor([v] { return v->currentPage() == 4; }));
    link->ExcuteAction(7, v); // outside the targets: nothing
    EXPECT_EQ(v->currentPage(), 4);

    std::unique_ptr<LinkObject> shortAim(static_cast<LinkObject*>(createNoteObject(9)));
    // Two fields instead of four: such an aim is ignored and the view must not scroll.
    shortAim->addTarget(pageTarget("2:0"));
    const int at = v->verticalScrollBar()->value();
    shortAim->activate(v);
    QCoreApplication::processEvents();
    EXPECT_EQ(v->verticalScrollBar()->value(), at);

    std::unique_ptr<LinkObject> single(static_cast<LinkObject*>(createNoteObject(9)));
    single->addTarget(pageTarget("1:0:0:100"));
    single->activate(v);
    // The view stood on page 4, so this wait cannot succeed before the link has acted.
    EXPECT_TRUE(testsupport::waitFor([v] { return v->currentPage() == 1; }));
}

TEST_F(NoteViewTest, FileAndUrlTargets)
{
    PageRender* v = openView(2);
    QSignalSpy attach(v, &PageRender::SIG_OpenAttachFile);
    std::unique_ptr<LinkObject> link(static_cast<LinkObject*>(createNoteObject(9)));
    link->page = 2;
    LinkTarget file;
    file.Type = "FileLink";
    file.SubType = "inside";
    file.Aim = "data.txt";
    link->addTarget(file);
    file.SubType = "outside";
    link->addTarget(file);
    link->ExcuteAction(0, v);
    link->ExcuteAction(1, v);
    // Both file targets were run, but only the one marked "inside" reaches the signal. Its second
    // argument is the 2 set as the link's page.
    ASSERT_EQ(attach.count(), 1);
    EXPECT_EQ(attach[0][0].toString(), "data.txt");
    EXPECT_EQ(attach[0][1].toInt(), 2);

    // An address that could start a program is asked about first; "no" opens nothing.
    ScopedDialogAnswers answers;
    LinkTarget url;
    url.Type = "UrlLink";
    url.Aim = "file:///tmp/run.sh";
    link->addTarget(url);
    link->ExcuteAction(2, v);
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(answers.requests()[0].kind, ModalRequest::Question);
}

TEST_F(NoteViewTest, PopupRectangleRoundTripAndClamping)
{
    PageRender* v = openView(2);
    const int scale = v->scale();
    std::unique_ptr<AnnotationNote> note(static_cast<AnnotationNote*>(createNoteObject(5)));
    note->page = 1;
    note->setPosition(QPoint(2000, 6000));

    const QRect page = v->getPageRect(0);
    const QPoint scroll = v->getScrollOffset();
    const QRect popup = note->getPopupRect(v, scale);
    // By default the pop-up sits 1872 page units right of and below the note's top-left corner.
    // The two points are converted separately, as adding them first could round differently by a
    // pixel.
    const QPoint expected = page.topLeft() + mapPointToView(note->rects.front().topLeft(), scale) +
                            mapPointToView(QPoint(1872, 1872), scale) - scroll;
    EXPECT_EQ(popup, QRect(expected, QSize(301, 141)));

    // Stored back, the same rectangle comes out.
    const QRect moved = popup.translated(13, 7);
    note->setPopupRect(v, moved, scale);
    // The position passes through page units and back, and must return to the exact pixel.
    EXPECT_EQ(note->getPopupRect(v, scale), moved);
    EXPECT_EQ(note->popupWidth, 301);

    // Beyond the page's bottom-right corner it is pulled back inside.
    note->setPopupRect(v, QRect(page.right() - scroll.x() + 500, page.bottom() - scroll.y() + 500,
                                200, 100),
                       scale);
    // Adding the scroll offset again gives coordinates that can be compared with the page
    // rectangle.
    const QRect clamped = note->getPopupRect(v, scale).translated(scroll);
    EXPECT_EQ(clamped.size(), QSize(200, 100));
    // QRect::right() is the last column inside, so a width of 200 starting at right() - 200 ends
    // one pixel before it.
    EXPECT_EQ(clamped.left(), page.right() - 200);
    EXPECT_EQ(clamped.top(), page.bottom() - 100);

    // And before its top-left corner.
    note->setPopupRect(v, QRect(page.left() - scroll.x() - 400, page.top() - scroll.y() - 400,
                                200, 100),
                       scale);
    EXPECT_EQ(note->getPopupRect(v, scale).translated(scroll).topLeft(), page.topLeft());
}
