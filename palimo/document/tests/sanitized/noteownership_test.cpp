// Who deletes an annotation, checked by AddressSanitizer through the real main window: undo and
// redo from the ribbon, changes made, removed, undone and redone in both views of a split window
// and closed in either order, a window closed with an undone addition, and one note file
// imported twice with one copy deleted. A second delete, a read of a deleted annotation or one never deleted fails the run.
#include "documentwindowfixture.h"

#include "annotations/model/noteobject.h"
#include "annotations/model/notestore.h"
#include "annotations/model/notetypes.h"
#include "annotations/notelist/notelistwidget.h"
#include "annotations/xml/notexml.h"
#include "annotations/model/notefactory.h"

#include <eventwait.h>

#include <QAction>
#include <QFile>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QUuid>

#include <cstdlib>

namespace {

class NoteOwnership : public DocumentWindowTest {
protected:
    // A document of its own (notes are kept per document content), opened with its notes loaded.
    PageRender* openOwn(int pages) {
        const std::string unique = QUuid::createUuid().toString().toStdString();
        PageRender* view = open(makePdf("owned.pdf", pages, [&](testsupport::PdfFixture& f, int) {
            f.text(40, 380, 8, unique);
        }));
        EXPECT_TRUE(view
                    && testsupport::waitFor([view] { return !view->noteFilePath().isEmpty(); }));
        return view;
    }

    // Splits the active document side by side and waits until both views share its notes.
    PageRender* split() {
        MdiChild* child = window->activeMdiChild();
        window->splitHorizon(true);
        PageRender* second = child->getPageRender(1);
        EXPECT_TRUE(second && testsupport::waitFor([&] {
                        return child->layoutSettled() &&
                               second->noteStore() == child->getPageRender(0)->noteStore() &&
                               second->getPageRect(0).height() > 0;
                    }));
        return second;
    }

    // The user clicks into view: the ribbon's commands act on it from now on.
    void workIn(PageRender* view) {
        view->setFocus(Qt::MouseFocusReason);
        EXPECT_TRUE(testsupport::waitFor([&] { return activeView() == view; }));
    }

    // A rectangle drawn with the ribbon's tool in the active view from (x, y) points on page 1.
    NoteObject* drawRectangle(PageRender* view, double x, double y) {
        return draw(actions().rectangleAct, view, x, y);
    }

    // A drag of tool's shape in the active view from (x, y) points on page 1.
    NoteObject* draw(QAction* tool, PageRender* view, double x, double y) {
        tool->trigger();
        QWidget* viewport = view->viewport();
        const QPoint from = viewportPoint(view, 1, x, y);
        const QPoint to = viewportPoint(view, 1, x + 60, y + 40);
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        return view->objects().empty() ? nullptr : view->objects().back();
    }

    void undo() { actions().undoAct->trigger(); }
    void redo() { actions().redoAct->trigger(); }

    static int itemsInFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll().count("<Item ") : -1;
    }

    // Both views show the same annotations, the store holds exactly them, the list and the
    // note file count them.
    void expectInStep(PageRender* main, PageRender* second, size_t count, int line = __builtin_LINE()) {
        SCOPED_TRACE(line);
        EXPECT_EQ(main->objects().size(), count);
        EXPECT_EQ(second->objects().size(), count);
        EXPECT_EQ(main->pageObjects(1).size(), count);
        EXPECT_EQ(second->pageObjects(1).size(), count);
        EXPECT_EQ(main->noteStore()->count(), int(count));
        EXPECT_EQ(window->activeMdiChild()->notelistWidget()->entries().size(), int(count));
        EXPECT_EQ(itemsInFile(main->noteFilePath()), int(count));
    }

    void closeDocument() {
        window->activeMdiChild()->parentWidget()->close();
        EXPECT_TRUE(testsupport::waitFor([this] { return window->activeMdiChild() == nullptr; }));
        joinDocumentCloseThreads();
    }
};

class SplitClosing : public NoteOwnership, public ::testing::WithParamInterface<bool> {};

} // namespace

// Each view's records refer to annotations the other view added or removed; whichever record
// took an annotation out last, and whichever view goes first, every annotation is deleted once.
TEST_P(SplitClosing, ChangesInBothViewsAreUndoneAndRedoneAcrossThemAndFreedOnce) {
    const bool shutSplitFirst = GetParam();
    PageRender* main = openOwn(2);
    ASSERT_NE(main, nullptr);
    PageRender* second = split();
    ASSERT_NE(second, nullptr);

    workIn(second);
    NoteObject* a = drawRectangle(second, 40, 80);
    ASSERT_NE(a, nullptr);
    workIn(main);
    NoteObject* b = drawRectangle(main, 150, 200);
    ASSERT_NE(b, a);
    expectInStep(main, second, 2);

    // Each view removes what the other added.
    main->onDeleteObject(a);
    workIn(second);
    second->onDeleteObject(b);
    expectInStep(main, second, 0);

    undo(); // the split view brings b back
    expectInStep(main, second, 1);
    workIn(main);
    undo(); // a back
    expectInStep(main, second, 2);
    redo(); // a out again
    expectInStep(main, second, 1);
    undo();
    expectInStep(main, second, 2);

    // The split view undoes its own addition of a: a is out once more, now by this record.
    workIn(second);
    undo();
    expectInStep(main, second, 1);
    EXPECT_EQ(main->objects(), std::vector<NoteObject*>{b});
    // The main view's redo of its removal of a finds it already out: nothing changes.
    workIn(main);
    redo();
    expectInStep(main, second, 1);
    undo(); // a back
    undo(); // the main view's addition of b undone
    expectInStep(main, second, 1);
    EXPECT_EQ(main->objects(), std::vector<NoteObject*>{a});
    // A new drawing drops the main view's redo records; b is still referred to by the split
    // view's removal record, so it must live on.
    NoteObject* c = drawRectangle(main, 100, 300);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(actions().redoAct->isEnabled());
    expectInStep(main, second, 2);
    workIn(second);
    redo(); // its addition of a: a is already in
    redo(); // its removal of b: b is already out
    expectInStep(main, second, 2);
    EXPECT_EQ(main->objects(), (std::vector<NoteObject*>{a, c}));
    undo(); // b back through the split view's record
    expectInStep(main, second, 3);
    EXPECT_EQ(main->objects().back(), b);

    if (shutSplitFirst) {
        window->splitHorizon(false);
        EXPECT_TRUE(testsupport::waitFor([this, main] { return activeView() == main; }));
        undo(); // the main view's addition of c
        expectInStep(main, second, 2);
    }
    closeDocument();
}

INSTANTIATE_TEST_SUITE_P(SplitShutFirstOrNot, SplitClosing, ::testing::Bool());

// The ribbon's undo and redo with the note file and both actions after each step: a line comes
// back as itself; a new rectangle after an undo drops the redo, and the undone line goes once.
TEST_F(NoteOwnership, TheRibbonsUndoAndRedoMoveALineOutAndBackAndANewShapeDropsTheRedo) {
    PageRender* main = openOwn(1);
    ASSERT_NE(main, nullptr);
    QAction* undoAct = actions().undoAct;
    QAction* redoAct = actions().redoAct;
    auto state = [&](int items, bool canUndo, bool canRedo) {
        EXPECT_EQ(itemsInFile(main->noteFilePath()), items);
        EXPECT_TRUE(testsupport::waitFor([&] {
            return undoAct->isEnabled() == canUndo && redoAct->isEnabled() == canRedo;
        })) << items << canUndo << canRedo;
    };
    EXPECT_TRUE(
        testsupport::waitFor([&] { return !undoAct->isEnabled() && !redoAct->isEnabled(); }));
    NoteObject* line = draw(actions().diagramLine, main, 40, 80);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->type, XOB_LINE);
    const std::string id = line->id;
    state(1, true, false);
    undo();
    EXPECT_TRUE(main->objects().empty());
    state(0, false, true);
    redo();
    ASSERT_EQ(main->objects(), std::vector<NoteObject*>{line});
    EXPECT_EQ(line->id, id);
    state(1, true, false);
    undo();
    state(0, false, true);
    NoteObject* rect = drawRectangle(main, 120, 200);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(main->objects(), std::vector<NoteObject*>{rect});
    state(1, true, false);
    closeDocument();
}

// An addition undone through the ribbon belongs to its record: closing deletes it once.
TEST_F(NoteOwnership, ClosingWithAnUndoneAdditionFreesItOnce) {
    PageRender* main = openOwn(1);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(drawRectangle(main, 40, 80), nullptr);
    ASSERT_NE(drawRectangle(main, 120, 200), nullptr);
    undo();
    EXPECT_EQ(main->objects().size(), 1u);
    EXPECT_TRUE(actions().redoAct->isEnabled());
    closeDocument();
}

// One note file imported twice through the note list: every copy has its own id, so deleting
// one copy from the list takes exactly that one; undo brings it back; closing frees all.
TEST_F(NoteOwnership, ImportingOneFileTwiceThenDeletingOneCopy) {
    PageRender* main = openOwn(1);
    ASSERT_NE(main, nullptr);
    std::vector<NoteObject*> notes;
    for (int i = 0; i < 2; ++i) {
        NoteObject* o = createNoteObject(XOB_RECTANGLE);
        o->page = 1;
        o->rects = {QRect(1000 + 3000 * i, 1000, 2000, 2000)};
        o->id = "SAMEID";
        notes.push_back(o);
    }
    int length = 0;
    char* data = writeNotesXml(notes, &length);
    qDeleteAll(notes);
    const QString file = dir.filePath("shared.xml");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(data, length);
    out.close();
    std::free(data);

    NotelistWidget* list = window->activeMdiChild()->notelistWidget();
    emit list->importNewNote(file);
    emit list->importNewNote(file);
    ASSERT_EQ(main->objects().size(), 4u);
    EXPECT_EQ(itemsInFile(main->noteFilePath()), 4);
    EXPECT_EQ(list->entries().size(), 4);

    NoteObject* copy = main->objects()[2];
    emit list->deleteClicked(copy);
    EXPECT_EQ(main->objects().size(), 3u);
    EXPECT_EQ(std::count(main->objects().begin(), main->objects().end(), copy), 0);
    EXPECT_EQ(itemsInFile(main->noteFilePath()), 3);
    EXPECT_EQ(list->entries().size(), 3);
    undo();
    EXPECT_EQ(main->objects().size(), 4u);
    redo();
    EXPECT_EQ(main->objects().size(), 3u);
    closeDocument();
}
