// Free text edited in place in a real page view: what the end of an edit keeps, records and
// saves, the box growing with the text, what ends an edit, the quick bar's preference and the
// editor's font at another zoom.
#include "noteviewfixture.h"

#include "annotations/model/noteobject.h"
#include "annotations/model/notetypes.h"
#include "annotations/objects/freetextobject.h"
#include "annotations/widgets/notesetupsimple.h"
#include "pageview/shared/toolmode.h"

#include <QFileInfo>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

namespace {

class FreeTextTest : public NoteViewFixture {
protected:
    // A new box of kind at a page-unit point of page 1, its editor open.
    NoteObject* newBox(int kind, const QPoint& units = QPoint(7200, 7200))
    {
        view->setFreeTextMode(kind);
        const QPoint p = at(view, 1, units);
        mouse(view->viewport(), QEvent::MouseButtonPress, p, Qt::LeftButton);
        mouse(view->viewport(), QEvent::MouseButtonRelease, p, Qt::NoButton);
        return view->editObject();
    }

    QTextEdit* editor() const { return view->getFreeTextEdit(); }

    static QByteArray readAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A box of the document holding text (made through an edit).
    NoteObject* boxWith(const QString& text)
    {
        NoteObject* box = newBox(XOB_TEXTBOX);
        QTest::keyClicks(editor(), text);
        view->setHandMode();
        return box;
    }

    // A double click on an annotation's box in the hand tool.
    void doubleClick(NoteObject* o)
    {
        const QPoint p = at(view, o->page, o->rects[0].topLeft() + QPoint(1500, 1000));
        mouse(view->viewport(), QEvent::MouseButtonPress, p, Qt::LeftButton);
        mouse(view->viewport(), QEvent::MouseButtonRelease, p, Qt::NoButton);
        mouse(view->viewport(), QEvent::MouseButtonDblClick, p, Qt::LeftButton);
        mouse(view->viewport(), QEvent::MouseButtonRelease, p, Qt::NoButton);
    }
};

} // namespace

TEST_F(FreeTextTest, ANewBoxEndedEmptyLeavesNoTraceAndOneWithTextJoinsTheDocument)
{
    PageRender* v = ready(2);
    NoteObject* box = newBox(XOB_ARROW_TEXTBOX);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_TRUE(v->objects().empty());
    v->setHandMode();
    EXPECT_EQ(v->editObject(), nullptr);
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_TRUE(v->objects().empty());
    EXPECT_FALSE(v->canUndo());
    EXPECT_FALSE(QFileInfo::exists(v->noteFilePath())); // nothing was saved

    box = newBox(XOB_FREETEXT);
    QTest::keyClicks(editor(), "typed");
    v->setHandMode();
    ASSERT_EQ(v->objects().size(), 1u);
    EXPECT_EQ(v->objects()[0], box);
    EXPECT_EQ(box->description, QStringLiteral("typed"));
    EXPECT_FALSE(static_cast<FreeTextObject*>(box)->editing);
    EXPECT_TRUE(v->canUndo());
    EXPECT_EQ(itemsInFile(v->noteFilePath()), 1);
}

TEST_F(FreeTextTest, AnExistingBoxEmptiedIsRemovedAndUndoBringsItBack)
{
    PageRender* v = ready(1);
    NoteObject* box = boxWith("keep me");
    ASSERT_EQ(v->objects().size(), 1u);
    doubleClick(box);
    ASSERT_EQ(v->editObject(), box);
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("keep me"));
    editor()->clear();
    v->setSelectTextMode();
    EXPECT_TRUE(v->objects().empty());
    EXPECT_EQ(itemsInFile(v->noteFilePath()), 0);
    v->undo(1);
    ASSERT_EQ(v->objects().size(), 1u);
    EXPECT_EQ(v->objects()[0]->description, QString()); // as it was removed
    EXPECT_EQ(itemsInFile(v->noteFilePath()), 1);

    // A box with changed text is saved as modified.
    const QByteArray before = readAll(v->noteFilePath());
    v->objects()[0]->description = QStringLiteral("again");
    v->setHandMode();
    doubleClick(v->objects()[0]);
    ASSERT_EQ(v->editObject(), v->objects()[0]);
    editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor(), "!");
    v->setSelectTextMode();
    EXPECT_EQ(v->objects()[0]->description, QStringLiteral("again!"));
    EXPECT_NE(readAll(v->noteFilePath()), before);
}

TEST_F(FreeTextTest, TypingManyLinesGrowsBoxAndEditorInsideTheVisiblePage)
{
    PageRender* v = ready(1);
    // Near the bottom of the visible part of the page, so the growing box must move up.
    const QRect visible = v->getVisiblePageRect(0, true, true);
    NoteObject* box = newBox(XOB_TEXTBOX, QPoint(7200, visible.bottom() - 3000));
    ASSERT_NE(box, nullptr);
    const int startHeight = editor()->height();
    const QRect startBox = box->rects[0];
    for (int i = 0; i < 12; ++i) {
        QTest::keyClicks(editor(), QStringLiteral("line %1").arg(i));
        QTest::keyClick(editor(), Qt::Key_Return);
    }
    EXPECT_GT(editor()->height(), startHeight);
    EXPECT_GT(box->rects[0].height(), startBox.height());
    EXPECT_GE(box->rects[0].width(), 8000);
    const QRect inUnits = box->rects[0];
    EXPECT_TRUE(visible.adjusted(-200, -200, 200, 200).contains(inUnits))
        << inUnits.x() << "," << inUnits.y() << " " << inUnits.width() << "x" << inUnits.height();
    const QRect visibleInView =
        v->getVisiblePageRect(0, false, false).translated(-v->getScrollOffset());
    EXPECT_TRUE(visibleInView.contains(editor()->geometry()));
}

TEST_F(FreeTextTest, ScrollingSwitchingTheToolAndPressingElsewhereCommit)
{
    PageRender* v = ready(3);
    const std::function<void()> enders[] = {
        [v] { v->verticalScrollBar()->setValue(v->verticalScrollBar()->value() + 40); },
        [v] { v->setLineMode(); },
        [v] { // a press elsewhere in the same tool starts the next box
            const QPoint p = at(v, 1, QPoint(7200, 30000));
            mouse(v->viewport(), QEvent::MouseButtonPress, p, Qt::LeftButton);
            mouse(v->viewport(), QEvent::MouseButtonRelease, p, Qt::NoButton);
        },
    };
    size_t made = 0;
    for (const auto& end : enders) {
        v->verticalScrollBar()->setValue(0);
        newBox(XOB_FREETEXT, QPoint(7200, 7200 + 8000 * int(made)));
        QTest::keyClicks(editor(), "x");
        end();
        EXPECT_EQ(v->objects().size(), ++made);
        EXPECT_EQ(itemsInFile(v->noteFilePath()), int(made));
    }
    EXPECT_NE(v->editObject(), nullptr); // the press opened a new one
}

TEST_F(FreeTextTest, WithTheBarPreferenceOffAnEditNeitherShowsNorHidesTheBar)
{
    for (bool preference : {true, false}) {
        host.annotationToolbar = preference;
        PageRender* v = ready(1);
        NoteObject* first = boxWith("first");
        v->selectObject(first); // selecting shows the bar whatever the preference
        ASSERT_TRUE(v->quickBar()->isVisible());
        NoteObject* box = newBox(XOB_FREETEXT, QPoint(7200, 30000));
        EXPECT_EQ(v->quickBar()->noteObject() == box, preference);
        QTest::keyClicks(editor(), "second");
        v->setHandMode();
        EXPECT_EQ(v->quickBar()->isVisible(), !preference) << preference;
        delete view;
        view = nullptr;
    }
}

TEST_F(FreeTextTest, AnEditAtAnotherZoomGetsAFontForThatZoom)
{
    PageRender* v = ready(1);
    auto* box = static_cast<FreeTextObject*>(boxWith("zoomed"));
    for (int zoom : {100, 200}) {
        v->setZoomPercent(zoom);
        ASSERT_TRUE(testsupport::waitFor([&] { return v->zoomPercent() == zoom; }));
        v->verticalScrollBar()->setValue(0);
        doubleClick(box);
        ASSERT_EQ(v->editObject(), box) << zoom;
        EXPECT_EQ(editor()->currentFont().pointSize(), box->getFont(zoom).pointSize()) << zoom;
        v->setHandMode();
    }
    EXPECT_NE(box->getFont(100).pointSize(), box->getFont(200).pointSize());
}
