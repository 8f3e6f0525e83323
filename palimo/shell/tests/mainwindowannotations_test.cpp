// Annotations through the main window: markups from the text menu over several pages, the
// bookmark, undo and redo from the ribbon with the note file after each step, and the cloud
// upload command's look.
#include "documentwindowfixture.h"

#include "annotations/model/noteobject.h"
#include "annotations/model/notetypes.h"
#include "annotations/notelist/notelistwidget.h"
#include "annotations/widgets/notesetupsimple.h"

#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QTextEdit>
#include <QUuid>
#include <QToolButton>

namespace {

class MainWindowAnnotations : public DocumentWindowTest {
protected:
    static int itemsInFile(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        return f.readAll().count("<Item ");
    }

    static QAction* textMenuEntry(PageRender* view, const QString& text) {
        for (QAction* a : view->textMenu()->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    // Every page shown, then a drag of the text tool from page first's line to page last's.
    void selectLines(PageRender* view, int first, int last) {
        view->setZoomPercent(25);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->lastVisiblePage() >= last; }, 5000));
        window->selectText();
        QWidget* viewport = view->viewport();
        const QPoint from = viewportPoint(view, first, 38, 55);
        const QPoint to = viewportPoint(view, last, 200, 62);
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        view->textMenu()->hide();
    }

    // The document's notes were loaded (its note file is known).
    static bool notesLoaded(PageRender* view) {
        return QTest::qWaitFor([view] { return !view->noteFilePath().isEmpty(); }, 5000);
    }
};

} // namespace

TEST_F(MainWindowAnnotations, TheTextMenuHighlightsEverySelectedPageWithOneRecordEach) {
    PageRender* view = open(makePdf("marks.pdf", 5));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(notesLoaded(view));
    MdiChild* child = window->activeMdiChild();
    selectLines(view, 2, 4);
    ASSERT_EQ(view->textSelections().size(), 3u);
    QAction* highlight = textMenuEntry(view, QStringLiteral("高亮"));
    ASSERT_NE(highlight, nullptr);
    for (const char* name : {"下划线", "波浪线", "删除线"})
        EXPECT_TRUE(textMenuEntry(view, QString::fromUtf8(name))->isEnabled()) << name;
    ASSERT_TRUE(highlight->isEnabled());
    highlight->trigger();

    ASSERT_EQ(view->objects().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view->objects()[i]->type, XOB_HIGHLIGHT);
        EXPECT_EQ(view->objects()[i]->page, i + 2);
        EXPECT_TRUE(view->objects()[i]->description.contains(QString("Page %1").arg(i + 2)));
    }
    EXPECT_FALSE(view->hasTextSelection());
    EXPECT_EQ(itemsInFile(view->noteFilePath()), 3);
    // The new markup shows its quick bar (the preference is on by default) and the note list
    // lists all three.
    ASSERT_NE(view->quickBar(), nullptr);
    EXPECT_TRUE(view->quickBar()->isVisible());
    EXPECT_EQ(child->notelistWidget()->entries().size(), 3);

    // One record per object: three undos through the ribbon empty the document.
    QAction* undo = actions().undoAct;
    QAction* redo = actions().redoAct;
    ASSERT_TRUE(QTest::qWaitFor([&] { return undo->isEnabled(); }, 3000));
    EXPECT_FALSE(redo->isEnabled());
    for (int left = 2; left >= 0; --left) {
        undo->trigger();
        EXPECT_EQ(int(view->objects().size()), left);
        EXPECT_EQ(itemsInFile(view->noteFilePath()), left);
        EXPECT_EQ(child->notelistWidget()->entries().size(), left);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !undo->isEnabled() && redo->isEnabled(); }, 3000));
    redo->trigger();
    EXPECT_EQ(view->objects().size(), 1u);
    EXPECT_EQ(itemsInFile(view->noteFilePath()), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return undo->isEnabled() && redo->isEnabled(); }, 3000));
}

TEST_F(MainWindowAnnotations, WithoutTheToolbarPreferenceANewMarkupShowsNoQuickBar) {
    window->preferences().showAnnotationToolbar = false;
    PageRender* view = open(makePdf("quiet.pdf", 2));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(notesLoaded(view));
    selectLines(view, 1, 1);
    window->addNoteUnderLineText(); // with a selection the command marks at once
    ASSERT_EQ(view->objects().size(), 1u);
    EXPECT_EQ(view->objects()[0]->type, XOB_UNDERLINE);
    EXPECT_TRUE(!view->quickBar() || !view->quickBar()->isVisible());
}

TEST_F(MainWindowAnnotations, TheBookmarkCommandMarksThePageOnceAndUndoesThroughTheRibbon) {
    PageRender* view = open(makePdf("bookmark.pdf", 3));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(notesLoaded(view));
    QAction* bookmark = actions().bookmarkAct;
    ASSERT_TRUE(QTest::qWaitFor([&] { return bookmark->isEnabled(); }, 3000));
    bookmark->trigger();
    bookmark->trigger();
    ASSERT_EQ(view->objects().size(), 1u);
    EXPECT_EQ(view->objects()[0]->type, XOB_BOOKMARK);
    EXPECT_EQ(itemsInFile(view->noteFilePath()), 1);
    actions().undoAct->trigger();
    EXPECT_TRUE(view->objects().empty());
    EXPECT_EQ(itemsInFile(view->noteFilePath()), 0);
}

TEST_F(MainWindowAnnotations, RibbonDrawingAndTextToolsMakeAnnotationsThatTheQuickBarDeletes) {
    // Notes are kept per document content: this run's document is its own.
    const std::string unique = QUuid::createUuid().toString().toStdString();
    PageRender* view = open(makePdf("drawn.pdf", 2, [&](testsupport::PdfFixture& f, int) {
        f.text(40, 380, 8, unique);
    }));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(notesLoaded(view));
    ASSERT_TRUE(view->objects().empty());
    QWidget* viewport = view->viewport();
    QAction* rectangle = actions().rectangleAct;
    ASSERT_TRUE(QTest::qWaitFor([&] { return rectangle->isEnabled(); }, 3000));
    rectangle->trigger();
    const QPoint from = viewportPoint(view, 1, 40, 80);
    const QPoint to = viewportPoint(view, 1, 120, 140);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    ASSERT_EQ(view->objects().size(), 1u);
    EXPECT_EQ(view->objects()[0]->type, XOB_RECTANGLE);
    EXPECT_EQ(itemsInFile(view->noteFilePath()), 1);

    // A text box from the ribbon, typed into, joins the document when the hand tool is chosen
    // from the page menu.
    actions().textBoxAct->trigger();
    const QPoint box = viewportPoint(view, 1, 40, 200);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, box);
    QTextEdit* editor = view->getFreeTextEdit();
    ASSERT_TRUE(editor->isVisible());
    QTest::keyClicks(editor, "boxed");
    QAction* hand = nullptr;
    for (QAction* a : view->pageMenu()->actions())
        if (a->text() == QStringLiteral("手形工具"))
            hand = a;
    ASSERT_NE(hand, nullptr);
    hand->trigger();
    EXPECT_FALSE(editor->isVisible());
    ASSERT_EQ(view->objects().size(), 2u);
    EXPECT_EQ(view->objects()[1]->type, XOB_TEXTBOX);
    EXPECT_EQ(view->objects()[1]->description, QStringLiteral("boxed"));
    EXPECT_EQ(itemsInFile(view->noteFilePath()), 2);
    EXPECT_EQ(window->activeMdiChild()->notelistWidget()->entries().size(), 2);

    // The quick bar of the selected rectangle deletes it; the ribbon's undo brings it back.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, viewportPoint(view, 1, 40, 110));
    ASSERT_EQ(view->selectedObject(), view->objects()[0]);
    NoteSetupSimple* bar = view->quickBar();
    ASSERT_TRUE(bar && bar->isVisible());
    QTest::mouseClick(bar->button(QStringLiteral("deleteobjct")), Qt::LeftButton);
    ASSERT_EQ(view->objects().size(), 1u);
    EXPECT_EQ(itemsInFile(view->noteFilePath()), 1);
    actions().undoAct->trigger();
    EXPECT_EQ(view->objects().size(), 2u);
}
