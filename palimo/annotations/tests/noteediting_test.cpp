// Making, erasing and removing annotations in a real page view: one record per object, the
// note file after every change, undo and redo with one owner per object, the sticky note's and
// the text box's placement, the bookmark, the quick bar's preference and the note pop-up.
#include "noteviewfixture.h"

#include "annotations/model/notefactory.h"
#include "annotations/model/notestore.h"
#include "annotations/model/notetypes.h"
#include "annotations/model/noteunits.h"
#include "annotations/objects/annotationnote.h"
#include "annotations/widgets/noteinfowidget.h"
#include "annotations/widgets/notesetupsimple.h"
#include "pageview/layout/pageunits.h"
#include "pageview/shared/toolmode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

class NoteEditingTest : public NoteViewFixture {
protected:
    static NoteObject* shape(int type, int page, const QRect& rect)
    {
        NoteObject* o = createNoteObject(type);
        o->page = page;
        o->rects = {rect};
        return o;
    }
};

} // namespace

TEST_F(NoteEditingTest, UndoAndRedoMoveOneObjectInAndOutOfTheDocumentAndTheNoteFile)
{
    PageRender* v = ready(2);
    const QString file = v->noteFilePath();
    QSignalSpy added(v, &PageRender::objectAdd);
    QSignalSpy removed(v, &PageRender::objectRemove);

    NoteObject* line = shape(XOB_LINE, 1, QRect(1000, 1000, 5000, 100));
    v->addObject(line, true, true);
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(itemsInFile(file), 1);
    EXPECT_TRUE(v->canUndo());
    EXPECT_FALSE(v->canRedo());
    const std::string id = line->id;

    v->undo(1);
    EXPECT_TRUE(v->objects().empty());
    EXPECT_TRUE(v->pageObjects(1).empty());
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(itemsInFile(file), 0); // the last one gone: the file is rewritten empty
    EXPECT_TRUE(v->canRedo());

    v->redo(1);
    ASSERT_EQ(v->objects().size(), 1u);
    EXPECT_EQ(v->objects()[0], line);
    EXPECT_EQ(line->id, id);
    EXPECT_EQ(itemsInFile(file), 1);
    EXPECT_TRUE(v->noteStore()->contains(line));

    // A new record drops the undone addition (and deletes its object once; ASan checks).
    v->undo(1);
    NoteObject* rect = shape(XOB_RECTANGLE, 1, QRect(2000, 2000, 4000, 4000));
    v->addObject(rect, true, true);
    EXPECT_FALSE(v->canRedo());
    EXPECT_EQ(v->objects(), std::vector<NoteObject*>{rect});
    EXPECT_EQ(itemsInFile(file), 1);

    // Undo twice on one record: the second does nothing; an undo never lists twice.
    v->undo(2);
    v->redo(1);
    v->addObject(rect, false, false);
    EXPECT_EQ(v->objects().size(), 1u);
    EXPECT_EQ(v->pageObjects(1).size(), 1u);
    EXPECT_EQ(v->noteStore()->count(), 1);
}

TEST_F(NoteEditingTest, TheEraserRemovesWhatItCrossesWithOneRecordEach)
{
    PageRender* v = ready(1);
    NoteObject* mark = shape(XOB_HIGHLIGHT, 1, QRect(2000, 2000, 10000, 1000));
    NoteObject* frame = shape(XOB_RECTANGLE, 1, QRect(2000, 5000, 10000, 5000));
    NoteObject* away = shape(XOB_RECTANGLE, 1, QRect(30000, 5000, 5000, 5000));
    for (NoteObject* o : {mark, frame, away})
        v->addObject(o, true, true);
    v->setEraserMode();
    ASSERT_EQ(v->toolMode(), ToolMode::Eraser);

    QWidget* port = v->viewport();
    mouse(port, QEvent::MouseButtonPress, at(v, 1, {7000, 1500}), Qt::LeftButton);
    for (int y = 1500; y <= 11000; y += 500)
        mouse(port, QEvent::MouseMove, at(v, 1, {7000, y}), Qt::LeftButton);
    mouse(port, QEvent::MouseButtonRelease, at(v, 1, {7000, 11000}), Qt::NoButton);

    EXPECT_EQ(v->objects(), std::vector<NoteObject*>{away});
    EXPECT_EQ(itemsInFile(v->noteFilePath()), 1);
    v->undo(1); // only the last erased one returns
    ASSERT_EQ(v->objects().size(), 2u);
    EXPECT_EQ(v->objects()[1], frame);
    v->undo(1);
    EXPECT_EQ(v->objects().size(), 3u);
    EXPECT_EQ(itemsInFile(v->noteFilePath()), 3);
}

TEST_F(NoteEditingTest, StickyNotesStayOnThePageAndOpenTheirPopup)
{
    qputenv("USERNAME", "reader");
    PageRender* v = ready(1);
    const QRect page = v->getPageRect(0).translated(-v->getScrollOffset());
    struct Case {
        QPoint pt;
        QPoint expected; // view pixels from the page's top-left
    };
    const int s = 26;
    // The page is wider than the view: the last two notes sit by the viewport's right and
    // bottom edges, where the page goes on but the pop-up must move in to be seen whole.
    const QRect view = v->viewport()->rect();
    const Case cases[] = {
        {page.topLeft() + QPoint(40, 3), {40, s}},                 // near the top: moved down
        {QPoint(page.right(), page.top() + 100), {page.width() - s, 100}}, // at the right edge
        {QPoint(view.right() - 10, 200), {view.right() - 10 - page.left(), 200 - page.top()}},
        {QPoint(200, view.bottom() - 10), {200 - page.left(), view.bottom() - 10 - page.top()}},
    };
    for (const Case& c : cases) {
        v->setAnnotationNoteMode();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, c.pt);
        auto* note = dynamic_cast<AnnotationNote*>(v->objects().back());
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->author, "reader");
        const QPoint units(pageunits::lengthToPage(c.expected.x(), v->scale()),
                           pageunits::lengthToPage(c.expected.y(), v->scale()));
        EXPECT_NEAR(note->getPosition().x(), units.x(), 2) << c.pt.x();
        EXPECT_NEAR(note->getPosition().y(), units.y(), 2) << c.pt.y();
        EXPECT_EQ(v->toolMode(), ToolMode::Hand); // one note per choice of the tool
        ASSERT_NE(v->notePopup(), nullptr);
        EXPECT_TRUE(v->notePopup()->isVisible());
        EXPECT_EQ(v->notePopup()->noteObject(), note);
        EXPECT_TRUE(view.contains(v->notePopup()->geometry())) << c.pt.x() << "," << c.pt.y();
        EXPECT_TRUE(note->popupOpen);
    }
    // Opening the second note's pop-up cleared the first note's mark.
    EXPECT_FALSE(static_cast<AnnotationNote*>(v->objects()[0])->popupOpen);
    // Where USERNAME is not set (most Linux sessions) the author is USER.
    qunsetenv("USERNAME");
    const QByteArray user = qgetenv("USER");
    qputenv("USER", "linuxreader");
    v->setAnnotationNoteMode();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, page.center());
    EXPECT_EQ(v->objects().back()->author, "linuxreader");
    qputenv("USER", user);
}

TEST_F(NoteEditingTest, OneBookmarkPerPageAndTheArrowBoxLeavesRoomForItsArrow)
{
    PageRender* v = ready(2);
    v->addPageBookmark();
    v->addPageBookmark();
    ASSERT_EQ(v->objects().size(), 1u);
    EXPECT_EQ(v->objects()[0]->type, XOB_BOOKMARK);
    EXPECT_EQ(v->objects()[0]->description, QStringLiteral("书签"));
    EXPECT_EQ(v->objects()[0]->page, v->currentPage());

    const QPoint topLeft = v->getPagePosition(0, true) + QPoint(1, 1);
    v->addFreeTextNote(topLeft, XOB_ARROW_TEXTBOX);
    NoteObject* box = v->editObject();
    ASSERT_NE(box, nullptr);
    const QRect bounds = v->getVisiblePageRect(0, true, true);
    // (The editor's layout rounds the box through pixels and grows it to its text.)
    const QPoint corner = box->rects[0].topLeft() - bounds.topLeft();
    EXPECT_NEAR(corner.x(), 3500, 80);
    EXPECT_NEAR(corner.y(), 1000, 80);
    EXPECT_NEAR(box->rects[0].width(), 8000, 80);
    EXPECT_EQ(v->objects().size(), 1u); // it joins the document only when edited
}

TEST_F(NoteEditingTest, AClickSelectsAnAnnotationAndShowsItsQuickBarWhateverThePreference)
{
    host.annotationToolbar = false;
    PageRender* v = ready(1);
    NoteObject* rect = shape(XOB_RECTANGLE, 1, QRect(3000, 3000, 8000, 8000));
    v->addObject(rect, true, true);
    EXPECT_EQ(v->quickBar(), nullptr);

    // A click on the frame in the hand tool selects it and shows the bar.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at(v, 1, {3000, 6000}));
    EXPECT_EQ(v->selectedObject(), rect);
    EXPECT_TRUE(rect->selected);
    ASSERT_NE(v->quickBar(), nullptr);
    EXPECT_TRUE(v->quickBar()->isVisible());
    EXPECT_EQ(v->quickBar()->noteObject(), rect);

    // The bar's delete removes it with a record; undo brings it back.
    emit v->quickBar()->deleteObject(rect);
    EXPECT_TRUE(v->objects().empty());
    EXPECT_EQ(v->selectedObject(), nullptr);
    v->undo(1);
    EXPECT_EQ(v->objects(), std::vector<NoteObject*>{rect});
}

namespace {
QStringList g_warnings;
void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}
} // namespace

TEST_F(NoteEditingTest, ANoteFileThatCannotBeWrittenIsReportedInTheLogAndKeepsItsPlace)
{
    PageRender* v = ready(1);
    const QString file = v->noteFilePath();
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file)); // in the note file's way
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    v->addObject(shape(XOB_LINE, 1, QRect(1000, 1000, 5000, 100)), true, true);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(QFileInfo(file).isDir());
    EXPECT_EQ(g_warnings.filter(QStringLiteral("Could not write the note file")).size(), 1)
        << g_warnings.join('\n').toStdString();
    EXPECT_EQ(v->objects().size(), 1u); // the document keeps the change
    QDir(file).removeRecursively();
}
