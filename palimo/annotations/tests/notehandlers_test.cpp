// The annotation widgets over a real page view: the quick bar's buttons per annotation and
// tool, its copy, font, colour and delete during an edit, dragging a sticky note against its
// page's edges, moving the note pop-up and the pop-up following its note while scrolling.
#include "noteviewfixture.h"

#include "annotations/model/notefactory.h"
#include "annotations/model/noteobject.h"
#include "annotations/model/notetypes.h"
#include "annotations/objects/annotationnote.h"
#include "annotations/objects/freetextobject.h"
#include "annotations/widgets/noteattrdialog.h"
#include "annotations/widgets/noteinfowidget.h"
#include "annotations/widgets/notesetupsimple.h"
#include "annotations/widgets/notetooltip.h"
#include "pageview/shared/toolmode.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// Drives the quick bar, the sticky note's pop-up and its dialogs through real mouse events on a
// live view. Most checks compare three places: the widget on screen, the note object and the saved
// note file.
class NoteHandlersTest : public NoteViewFixture {
protected:
    // The fixed text lets a test tell a note's stored description from text typed into an editor
    // later.
    NoteObject* add(int type, const QRect& rect) { return addNote(type, rect, QStringLiteral("stored")); }

    QToolButton* button(const char* name) const
    {
        return view->quickBar()->button(QString::fromLatin1(name));
    }

    // The buttons the bar shows besides colour and delete, as the mask bits.
    unsigned shownMask() const
    {
        unsigned m = 0;
        // The place in this list is the bit: copy is 1, font 2, edit 4 and properties 8. A mask of
        // 3 thus means copy and font, and 12 means edit and properties.
        const char* names[] = {"copyFromObject", "enlargeFontToSet", "noteEditToSet", "noteAttrToSet"};
        for (unsigned bit = 0; bit < 4; ++bit)
            m |= button(names[bit])->isVisibleTo(view->quickBar()) ? 1u << bit : 0u;
        return m;
    }

    // A new box of kind on page 1 with text typed into its editor.
    FreeTextObject* typedBox(int kind, const QString& text, const QPoint& units = {7200, 7200})
    {
        // A press and release with a free text tool opens the editor at that point. The edit is
        // still running on return, so the typed text is in the editor and not yet in the box's
        // description.
        view->setFreeTextMode(kind);
        const QPoint p = at(view, 1, units);
        mouse(view->viewport(), QEvent::MouseButtonPress, p, Qt::LeftButton);
        mouse(view->viewport(), QEvent::MouseButtonRelease, p, Qt::NoButton);
        QTest::keyClicks(view->getFreeTextEdit(), text);
        return static_cast<FreeTextObject*>(view->editObject());
    }

    static QDateTime modified(const QString& path) { return QFileInfo(path).lastModified(); }
};

} // namespace

TEST_F(NoteHandlersTest, TheBarShowsTheButtonsOfTheAnnotationAndTool)
{
    PageRender* v = ready(1);
    struct Case {
        int type;
        void (PageRender::*tool)();
        unsigned mask;
    };
    // Markups offer copy and text boxes copy and font, whatever the tool of their row. A sticky
    // note depends on the tool: edit and properties with the hand, neither with text selection or
    // line drawing.
    const Case cases[] = {
        {XOB_HIGHLIGHT, &PageRender::setHandMode, 1},
        {XOB_UNDERWAVYLINE, &PageRender::setSelectTextMode, 1},
        {XOB_NOTE, &PageRender::setHandMode, 12},
        {XOB_NOTE, &PageRender::setSelectTextMode, 0},
        {XOB_NOTE, &PageRender::setLineMode, 0},
        {XOB_TEXTBOX, &PageRender::setHandMode, 3},
        {XOB_ARROW_TEXTBOX, &PageRender::setEraserMode, 3},
        {XOB_RECTANGLE, &PageRender::setHandMode, 0},
        {XOB_CURVE, &PageRender::setHandMode, 0},
    };
    for (const Case& c : cases) {
        NoteObject* o = add(c.type, QRect(3000, 3000, 9000, 4000));
        (v->*c.tool)();
        v->getNoteSetupSimple(o);
        EXPECT_EQ(shownMask(), c.mask) << "type " << c.type << " mode " << v->toolMode();
        EXPECT_TRUE(button("deleteobjct")->isVisibleTo(v->quickBar()));
        EXPECT_TRUE(button("selectColorToSet")->isVisibleTo(v->quickBar()));
        // Each row starts on a page without the last row's annotation, since all rows use the same
        // rectangle.
        v->removeObject(o, true, true);
    }
    // The selected annotation decides over the one given; none gives no extra buttons.
    v->setHandMode();
    // The note is selected while a highlight is passed in. The expected 12 belongs to the note;
    // the highlight alone would give 1.
    NoteObject* note = add(XOB_NOTE, QRect(3000, 3000, 1872, 1872));
    v->selectObject(note);
    v->getNoteSetupSimple(add(XOB_HIGHLIGHT, QRect(3000, 9000, 9000, 1000)));
    EXPECT_EQ(shownMask(), 12u);
    // The selection has to go first, or it would still decide which buttons show when no
    // annotation is given.
    v->selectObject(nullptr);
    v->getNoteSetupSimple(nullptr);
    EXPECT_EQ(shownMask(), 0u);
}

TEST_F(NoteHandlersTest, CopyFontAndColourDuringAnEditActOnTheTypedText)
{
    PageRender* v = ready(1);
    FreeTextObject* box = typedBox(XOB_TEXTBOX, "typed so far");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(v->quickBar()->isVisible());
    QTest::mouseClick(button("copyFromObject"), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("typed so far"));
    EXPECT_TRUE(box->description.isEmpty()); // nothing committed by copying

    // A bigger font refits the box and the editor's font at once, and saves.
    QTextEdit* editor = v->getFreeTextEdit();
    // The text is long enough to wrap, so a larger font needs more lines and the box must grow in
    // height.
    QTest::keyClicks(editor, " and more words to wrap the line twice or three times at least");
    const int height = box->rects[0].height();
    const int size = box->fontSize;
    for (int i = 0; i < 10; ++i)
        QTest::mouseClick(button("enlargeFontToSet"), Qt::LeftButton);
    // Ten clicks add 1000 to the stored size, which is 100 for each click.
    EXPECT_EQ(box->fontSize, size + 1000);
    EXPECT_GT(box->rects[0].height(), height);
    // The editor shows the font for the current zoom, so it is compared with the box's font at
    // that zoom and not with the stored size.
    EXPECT_EQ(editor->currentFont().pointSize(), box->getFont(v->zoomPercent()).pointSize());
    EXPECT_TRUE(QFileInfo::exists(v->noteFilePath()));
    // The font change was saved without ending the edit: the same box is still the one being
    // edited.
    EXPECT_EQ(v->editObject(), box);

    // A colour from the bar recolours a text box's frame, a free text's letters; the open editor
    // follows the letters.
    QTest::mouseClick(button("colorSet3"), Qt::LeftButton);
    EXPECT_EQ(box->color, QColor(0, 176, 240).rgba());
    // For a text box the colour goes to the frame, so the editor keeps the letters' own colour.
    EXPECT_EQ(editor->textColor().rgba(), box->getTextColor());
    // Pressing elsewhere starts a second box. The same editor widget serves it, which is why the
    // pointer taken earlier is used again below.
    FreeTextObject* plain = typedBox(XOB_FREETEXT, "letters", {7200, 40000});
    ASSERT_NE(plain, nullptr);
    QTest::mouseClick(button("colorSet3"), Qt::LeftButton);
    EXPECT_EQ(plain->getTextColor(), QColor(0, 176, 240).rgba());
    EXPECT_EQ(editor->textColor(), QColor(0, 176, 240));

    // A stored markup copies its own text.
    NoteObject* mark = add(XOB_HIGHLIGHT, QRect(3000, 60000, 9000, 1000));
    // Leaving the free text tool ends the open edit first, so the copy takes the selected
    // annotation's description and not the editor's text.
    v->setHandMode();
    v->selectObject(mark);
    QTest::mouseClick(button("copyFromObject"), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("stored"));
}

TEST_F(NoteHandlersTest, DeletingDuringAnEditHidesTheEditorWithoutCommitting)
{
    PageRender* v = ready(1);
    // A new box goes without a trace.
    typedBox(XOB_FREETEXT, "never kept");
    QTest::mouseClick(button("deleteobjct"), Qt::LeftButton);
    EXPECT_EQ(v->editObject(), nullptr);
    EXPECT_FALSE(v->getFreeTextEdit()->isVisible());
    EXPECT_TRUE(v->objects().empty());
    EXPECT_FALSE(v->canUndo());
    // Ending an edit after its box was deleted must find no box to commit and do nothing.
    v->setHandMode(); // nothing left to end

    // A box of the document is removed as stored, and undo brings back its stored text.
    NoteObject* box = add(XOB_TEXTBOX, QRect(7200, 20000, 9000, 3000));
    // A press inside an existing box opens that box again instead of making a new one. The point
    // 9000, 21000 lies in the rectangle that starts at 7200, 20000 and is 9000 wide and 3000 high.
    v->setFreeTextMode(XOB_TEXTBOX);
    const QPoint p = at(v, 1, QPoint(9000, 21000));
    mouse(v->viewport(), QEvent::MouseButtonPress, p, Qt::LeftButton);
    mouse(v->viewport(), QEvent::MouseButtonRelease, p, Qt::NoButton);
    ASSERT_EQ(v->editObject(), box);
    // These letters exist only in the editor. If the delete committed them first, undo would bring
    // back the stored text with them added.
    QTest::keyClicks(v->getFreeTextEdit(), " typed");
    QTest::mouseClick(button("deleteobjct"), Qt::LeftButton);
    EXPECT_FALSE(v->getFreeTextEdit()->isVisible());
    EXPECT_TRUE(v->objects().empty());
    EXPECT_EQ(itemsInFile(v->noteFilePath()), 0);
    v->undo(1);
    ASSERT_EQ(v->objects().size(), 1u);
    EXPECT_EQ(v->objects()[0]->description, QStringLiteral("stored"));
    // The box was removed in the middle of an edit, so it must not come back still marked as being
    // edited.
    EXPECT_FALSE(static_cast<FreeTextObject*>(v->objects()[0])->editing);
}

TEST_F(NoteHandlersTest, ADraggedStickyNoteStopsAtEachEdgeOfItsPage)
{
    // The view is large enough for the whole page at 100 percent, which the assertion below
    // checks. All four edges are then within reach without scrolling.
    PageRender* v = ready(1, QSize(900, 1300));
    v->setZoomPercent(100);
    const QRect page = v->getPageRect(0);
    ASSERT_TRUE(v->viewport()->rect().contains(page.translated(-v->getScrollOffset())));
    struct Case {
        const char* name;
        QPoint by;
    };
    // Each move is 2000 pixels from the middle of the page, far beyond its edge, so the note must
    // be stopped and not merely moved.
    const Case cases[] = {{"left", {-2000, 0}}, {"top", {0, -2000}},
                          {"right", {2000, 0}}, {"bottom", {0, 2000}}};
    for (const Case& c : cases) {
        v->setHandMode();
        auto* note = static_cast<AnnotationNote*>(add(XOB_NOTE, QRect()));
        note->setPosition(mapPointToPage(QPoint(page.width() / 2, page.height() / 2), v->scale()));
        // The position was changed directly, so the outline is built again for the hit test at the
        // new place.
        note->buildOutline();
        const QString file = v->noteFilePath();
        const QByteArray before = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // The anchor is the icon's lower left corner. Five pixels to the right and five up is a
        // point on the icon itself.
        const QPoint grab = v->getPagePosition(0, true)
            + mapPointToView(note->getPosition(), v->scale()) + QPoint(5, -5);
        ASSERT_EQ(v->objectAt(grab), note) << c.name;
        // The press does not return until the drag is over, so the moves and the release are
        // queued before it is sent. The captured references stay valid because the press returns
        // only after they have run.
        QTimer::singleShot(0, v, [&] {
            mouse(v->viewport(), QEvent::MouseMove, grab + c.by / 2, Qt::LeftButton);
            mouse(v->viewport(), QEvent::MouseMove, grab + c.by, Qt::LeftButton);
            mouse(v->viewport(), QEvent::MouseButtonRelease, grab + c.by, Qt::NoButton);
        });
        mouse(v->viewport(), QEvent::MouseButtonPress, grab, Qt::LeftButton);
        EXPECT_FALSE(v->mouseSuppressed());
        // The anchor is read in pixels relative to the page. As the icon stands above and to the
        // right of it, x may run from 0 to the page width less the icon size, and y from the icon
        // size to the page height.
        const QPoint anchor = mapPointToView(note->getPosition(), v->scale());
        const int s = note->iconSize;
        if (c.by.x() < 0)
            EXPECT_LE(anchor.x(), 1) << c.name;
        if (c.by.y() < 0)
            EXPECT_NEAR(anchor.y(), s, 1) << c.name;
        if (c.by.x() > 0)
            EXPECT_NEAR(anchor.x(), page.width() - s, 1) << c.name;
        if (c.by.y() > 0)
            EXPECT_NEAR(anchor.y(), page.height(), 1) << c.name;
        EXPECT_GE(anchor.x(), 0);
        EXPECT_LE(anchor.x(), page.width() - s);
        EXPECT_GE(anchor.y(), s);
        EXPECT_LE(anchor.y(), page.height());
        EXPECT_EQ(v->selectedObject(), note) << c.name;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_NE(f.readAll(), before) << c.name; // saved where it was dropped
        // The next direction starts with a new note in the middle, and this one must not lie under
        // its pointer.
        v->removeObject(note, true, true);
    }
}

TEST_F(NoteHandlersTest, MovingTheNotePopupByItsFrameWritesNothing)
{
    PageRender* v = ready(1);
    v->setHandMode();
    auto* note = static_cast<AnnotationNote*>(add(XOB_NOTE, QRect()));
    note->setPosition(QPoint(7200, 14400));
    v->openNotePopup(note);
    NoteInfoWidget* popup = v->notePopup();
    ASSERT_TRUE(popup && popup->isVisible());
    const QString file = v->noteFilePath();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    // The file is closed so that the same object can open it again after the move and read what is
    // then on disk.
    f.close();
    const QRect start = popup->geometry();
    // Queued before the press for the same reason as in the sticky note drag: the press holds on
    // until the release. From 5, 2 to 15, 5 the pointer travels 10 right and 3 down, the shift
    // expected below.
    QTimer::singleShot(0, v, [&] {
        mouse(popup, QEvent::MouseMove, QPoint(15, 5), Qt::LeftButton);
        mouse(popup, QEvent::MouseButtonRelease, QPoint(15, 5), Qt::NoButton);
    });
    mouse(popup, QEvent::MouseButtonPress, QPoint(5, 2), Qt::LeftButton);
    EXPECT_EQ(popup->geometry().topLeft(), start.topLeft() + QPoint(10, 3));
    // The note object knows the pop-up's new place even though nothing is written to the file.
    EXPECT_EQ(note->getPopupRect(v, v->scale()).topLeft(), popup->geometry().topLeft());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(NoteHandlersTest, TheNotePopupScrollsWithItsNoteAndClosesWhenTheNoteLeavesTheView)
{
    // Two pages give the view room to scroll.
    PageRender* v = ready(2);
    v->setHandMode();
    auto* note = static_cast<AnnotationNote*>(add(XOB_NOTE, QRect()));
    note->setPosition(QPoint(7200, 14400));
    note->buildOutline();
    QPoint icon = at(v, 1, note->getPosition()) + QPoint(5, -5);
    ASSERT_EQ(v->objectAt(icon), note);
    const auto wheel = [v](int dy) {
        const QPoint pos(100, 100);
        // One wheel notch is 120, and a negative value scrolls down. The event is sent directly,
        // so its effect can be read as soon as the call returns.
        QWheelEvent e(pos, v->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, dy), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(v->viewport(), &e);
    };

    // Resting on the note shows its tip, which a wheel turn takes away. A click on the note
    // gives its quick bar, whose pop-up does not leave the tip over the pop-up.
    mouse(v->viewport(), QEvent::MouseMove, icon, Qt::NoButton);
    ASSERT_TRUE(v->noteToolTip() && v->noteToolTip()->isVisible());
    wheel(-120);
    EXPECT_FALSE(v->noteToolTip()->isVisible());
    // The wheel turn moved the page, so the note's place in the view has to be worked out again
    // before clicking it.
    icon = at(v, 1, note->getPosition()) + QPoint(5, -5);
    ASSERT_EQ(v->objectAt(icon), note);
    QTimer::singleShot(0, v, [&] { mouse(v->viewport(), QEvent::MouseButtonRelease, icon, Qt::NoButton); });
    mouse(v->viewport(), QEvent::MouseButtonPress, icon, Qt::LeftButton);
    // The tip is brought back on purpose, so that the pop-up opened next has something to hide.
    mouse(v->viewport(), QEvent::MouseMove, icon, Qt::NoButton);
    ASSERT_TRUE(v->noteToolTip()->isVisible());
    ASSERT_TRUE(v->quickBar() && v->quickBar()->isVisible());
    QTest::mouseClick(button("noteEditToSet"), Qt::LeftButton);
    NoteInfoWidget* popup = v->notePopup();
    ASSERT_TRUE(popup && popup->isVisible());
    EXPECT_FALSE(v->noteToolTip()->isVisible());

    // A short scroll: the pop-up keeps its place beside the note.
    const QPoint start = popup->pos();
    const int scrollBefore = v->getScrollOffset().y();
    wheel(-120);
    // The distance scrolled is measured and not assumed, since it depends on the view's settings.
    const int scrolled = v->getScrollOffset().y() - scrollBefore;
    ASSERT_GT(scrolled, 0);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->pos(), start - QPoint(0, scrolled));
    EXPECT_EQ(note->getPopupRect(v, v->scale()).topLeft(), popup->pos());
    EXPECT_TRUE(note->popupOpen);

    // Once the note has gone above the view the pop-up closes.
    for (int i = 0; i < 20 && popup->isVisible(); ++i)
        wheel(-120);
    // The loop above stops after 20 turns at most, so a pop-up that never closed fails here and
    // does not hang the test.
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(note->popupOpen);
}

// The properties dialog reached from the note's quick bar: OK with a new shape shows the new
// icon on the page while the pop-up is still open. Read from the window's backing store, which
// holds what was last painted (a widget grab would paint afresh).
TEST_F(NoteHandlersTest, ANewShapeShowsOnThePageBeforeThePopupCloses)
{
    PageRender* v = ready(1);
    v->setHandMode();
    auto* note = static_cast<AnnotationNote*>(add(XOB_NOTE, QRect()));
    note->setPosition(QPoint(7200, 14400));
    note->buildOutline();
    v->viewport()->update();
    const QPoint anchor = at(v, 1, note->getPosition());
    const QPoint icon = anchor + QPoint(5, -5);
    ASSERT_EQ(v->objectAt(icon), note);
    QWidget* window = v->window();
    // The square reaches one icon size up and to the right of the anchor, which is the area the
    // icon covers, in window coordinates.
    const QRect area(v->viewport()->mapTo(window, anchor - QPoint(0, note->iconSize)),
                     QSize(note->iconSize, note->iconSize));
    const auto shown = [&] {
        // Lets waiting paint events run first, so that the picture includes whatever repaint was
        // already asked for.
        QCoreApplication::processEvents();
        return window->screen()->grabWindow(window->winId()).toImage().copy(area);
    };

    QTimer::singleShot(
        0, v, [&] { mouse(v->viewport(), QEvent::MouseButtonRelease, icon, Qt::NoButton); });
    mouse(v->viewport(), QEvent::MouseButtonPress, icon, Qt::LeftButton);
    ASSERT_TRUE(v->quickBar() && v->quickBar()->isVisible());
    QTest::mouseClick(button("noteAttrToSet"), Qt::LeftButton);
    NoteInfoWidget* popup = v->notePopup();
    ASSERT_TRUE(popup);
    // The guarded pointer turns null when the dialog is deleted, which is how the test later sees
    // that OK has closed it.
    QPointer<NoteAttrDialog> dialog = popup->findChild<NoteAttrDialog*>();
    ASSERT_TRUE(dialog);
    const QImage before = shown();
    // Whether the pop-up shows at this point is recorded and not prescribed; the test only
    // requires that it stays the same.
    const bool popupShown = popup->isVisible();

    for (QPushButton* page : dialog->findChildren<QPushButton*>("noteAttrOptionButton"))
        if (page->text() == QStringLiteral("外观"))
            QTest::mouseClick(page, Qt::LeftButton);
    auto* shapes = dialog->findChild<QListWidget*>("noteAttrListWidget");
    ASSERT_TRUE(shapes && shapes->isVisible());
    QListWidgetItem* fork = shapes->item(3);
    ASSERT_EQ(fork->text(), QStringLiteral("叉形"));
    // The row may lie outside the visible part of the list, where a click at its rectangle would
    // miss the viewport.
    shapes->scrollToItem(fork);
    QTest::mouseClick(shapes->viewport(), Qt::LeftButton, {},
                      shapes->visualItemRect(fork).center());
    QTest::mouseClick(dialog->findChild<QPushButton*>("noteAttrOkButton"), Qt::LeftButton);
    // The shape number stored in the note equals the row chosen in the list.
    EXPECT_EQ(note->shapeType, 3);
    EXPECT_TRUE(testsupport::waitFor([&] { return dialog.isNull(); }));

    // The pop-up stays as it was: nothing closes to have the page painted.
    EXPECT_TRUE(testsupport::waitFor([&] { return shown() != before; }));
    EXPECT_EQ(popup->isVisible(), popupShown);
}
