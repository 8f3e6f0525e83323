// Annotations drawn and edited in a real page view: the page painter (shown, hidden, a turned
// page), annotations over the selections, sticky-note pictures, and the free-text editor's
// layout.
#include "contrast.h"
#include "noteviewfixture.h"

#include "annotations/model/notefactory.h"
#include "annotations/model/noteunits.h"
#include "annotations/objects/annotationnote.h"
#include "annotations/objects/freetextobject.h"
#include "annotations/objects/shapeobjects.h"

#include <QImage>
#include <QPainter>
#include <QTextEdit>

#include <memory>

namespace {

class NoteViewPaint : public NoteViewFixture {
protected:
    void TearDown() override
    {
        if (view)
            for (int page = 1; page <= view->pageCount(); ++page)
                view->pageObjects(page).clear();
        NoteViewFixture::TearDown();
    }

    // Page 1 as the page painter draws its annotations onto a white image of its size.
    QImage paintPage(int page = 1)
    {
        const QRect target(QPoint(0, 0), view->getPageRect(page - 1).size());
        QImage image(target.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        view->paintPageNotes(painter, page, target.topLeft(), target);
        return image;
    }
};

// Magenta: the test host's reading background (where a part of a page has no picture yet) is
// blue and its gap green, so a frame of either colour could be mistaken for them.
const QColor kFrameColour(255, 0, 255);

std::unique_ptr<RectangleObject> magentaFrame(int page)
{
    std::unique_ptr<RectangleObject> r(static_cast<RectangleObject*>(createNoteObject(10)));
    r->page = page;
    r->color = kFrameColour.rgba();
    r->width = 300; // 4 pixels at 100 %
    r->rects = {QRect(3000, 3000, 15000, 15000)};
    return r;
}

bool hasMagenta(const QImage& image)
{
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.blue() > 200 && c.green() < 60)
                return true;
        }
    return false;
}

} // namespace

TEST_F(NoteViewPaint, ThePagePainterDrawsNotesWhileTheyAreShown)
{
    PageRender* v = openView(2);
    auto frame = magentaFrame(1);
    EXPECT_FALSE(hasMagenta(grabbed()));
    v->pageObjects(1).push_back(frame.get());
    EXPECT_TRUE(hasMagenta(grabbed()));
    EXPECT_EQ(frame->paintScale, v->scale());
    v->setNotesVisible(false);
    EXPECT_FALSE(hasMagenta(grabbed()));
    v->setNotesVisible(true);
}

TEST_F(NoteViewPaint, ATurnedPageTurnsItsNotes)
{
    PageRender* v = openView(1);
    auto frame = magentaFrame(1);
    frame->rects = {QRect(0, 0, 7200, 7200)}; // the page's top-left inch
    v->pageObjects(1).push_back(frame.get());
    QImage upright = paintPage();
    EXPECT_EQ(upright.pixelColor(40, 1), kFrameColour);
    v->setRotation(90);
    const QImage turned = paintPage();
    ASSERT_GT(turned.width(), turned.height()); // the page lies on its side
    // The top-left corner of the page is now at the top-right.
    EXPECT_EQ(turned.pixelColor(turned.width() - 2, 40), kFrameColour);
    EXPECT_NE(turned.pixelColor(1, 40), kFrameColour);
}

TEST_F(NoteViewPaint, AnnotationsAreDrawnOverTheRegionBand)
{
    PageRender* v = openView(1);
    auto frame = magentaFrame(1);
    v->pageObjects(1).push_back(frame.get());
    const auto framePixels = [](const QImage& image) {
        return testsupport::pixelsOfColour(image, kFrameColour);
    };
    const QImage before = grabbed();
    const int frameLine = framePixels(before);
    ASSERT_GT(frameLine, 0);

    // A band dragged around the frame in the picture tool.
    v->setSelectImageMode();
    const QPoint from = at(v, 1, QPoint(1500, 1500));
    const QPoint to = at(v, 1, QPoint(19500, 19500));
    mouse(v->viewport(), QEvent::MouseMove, from, Qt::NoButton);
    mouse(v->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(v->viewport(), QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    mouse(v->viewport(), QEvent::MouseMove, to, Qt::LeftButton);
    mouse(v->viewport(), QEvent::MouseButtonRelease, to, Qt::NoButton);
    ASSERT_NE(v->regionSelection(), nullptr);

    const QImage banded = grabbed();
    const QPoint inside = at(v, 1, QPoint(10500, 10500)); // the page inside the frame
    EXPECT_NE(banded.pixelColor(inside), before.pixelColor(inside)) << "the band is drawn";
    EXPECT_EQ(framePixels(banded), frameLine) << "the frame keeps its colour over the band";
}

TEST_F(NoteViewPaint, StickyNotePicturesAndAnUnknownShape)
{
    PageRender* v = openView(1);
    EXPECT_TRUE(v->getNoteIcon(2).isNull()); // not loaded yet
    std::unique_ptr<AnnotationNote> note(static_cast<AnnotationNote*>(createNoteObject(5)));
    note->page = 1;
    note->color = 0xFF00FF00u;
    note->setPosition(QPoint(7200, 9072));
    v->pageObjects(1).push_back(note.get());
    QImage image = paintPage();
    ASSERT_TRUE(v->hasNoteIcons());
    for (int i = 0; i < 19; ++i)
        EXPECT_FALSE(v->getNoteIcon(i).isNull()) << i;
    EXPECT_TRUE(v->getNoteIcon(19).isNull());
    EXPECT_TRUE(v->getNoteIcon(-1).isNull());
    const QRect box = mapRectToView(note->rects.front(), v->scale());
    EXPECT_EQ(note->lastIconSize, box.width());
    EXPECT_EQ(image.pixelColor(box.topLeft() + QPoint(2, 2)), QColor(0, 255, 0));
    bool white = false; // the picture is white over the box
    for (int y = box.top() + 3; y < box.bottom() - 3; ++y)
        for (int x = box.left() + 3; x < box.right() - 3; ++x)
            white = white || image.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_TRUE(white);

    note->shapeType = 40; // from a note file: the box without a picture
    image = paintPage();
    for (int y = box.top() + 2; y < box.bottom() - 2; ++y)
        for (int x = box.left() + 2; x < box.right() - 2; ++x)
            ASSERT_EQ(image.pixelColor(x, y), QColor(0, 255, 0)) << x << "," << y;

    note->hover = true;
    image = paintPage();
    const QColor frame = image.pixelColor(box.left() - 2, box.center().y());
    EXPECT_LT(frame.red(), 255); // the grey dashed frame, 2 pixels outside
    EXPECT_TRUE(frame.red() == frame.green() && frame.green() == frame.blue());
}

TEST_F(NoteViewPaint, FreeTextLayoutGrowsStaysInsideAndKeepsAWidth)
{
    PageRender* v = openView(1);
    QTextEdit* editor = v->getFreeTextEdit();
    EXPECT_EQ(editor->objectName(), "freetext_edit");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(v->getFreeTextEdit(), editor);

    std::unique_ptr<FreeTextObject> text(static_cast<FreeTextObject*>(createNoteObject(15)));
    text->page = 1;
    text->rects = {QRect(7200, 7200, 2000, 1000)};
    text->description = QStringLiteral("one");
    text->beginEdit(v);
    EXPECT_TRUE(text->editing);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->toPlainText(), "one");
    EXPECT_EQ(text->rects.front().width(), 8000); // the floor
    const int oneLine = text->rects.front().height();
    EXPECT_GE(mapLengthToView(oneLine, v->scale()), 30);

    editor->setPlainText(QString(400, QLatin1Char('w')));
    text->layoutEditor(v);
    EXPECT_GT(text->rects.front().height(), oneLine); // grows with the text
    EXPECT_EQ(text->rects.front().width(), 8000);     // keeps its width

    // Far right and below the page: pushed back inside the visible part.
    text->rects = {QRect(59000, 7200, 20000, 1000)};
    text->layoutEditor(v);
    const QRect visible = v->getVisiblePageRect(0, true, false);
    const QRect box = mapRectToView(text->rects.front(), v->scale());
    EXPECT_LE(box.right(), visible.right() + 1);
    EXPECT_GE(box.left(), visible.left() - 1);
    EXPECT_EQ(editor->geometry().width(), box.width() - 2 * mapLengthToView(100, v->scale()));

    text->endEdit(v);
    EXPECT_FALSE(text->editing);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(text->description, QString(400, QLatin1Char('w')));
}

TEST_F(NoteViewPaint, CalloutGetsItsArrowOnItsFirstLayoutOnly)
{
    PageRender* v = openView(1);
    std::unique_ptr<FreeTextObject> callout(static_cast<FreeTextObject*>(createNoteObject(17)));
    callout->page = 1;
    callout->rects = {QRect(20000, 20000, 9000, 3000)};
    v->getFreeTextEdit();
    callout->layoutEditor(v);
    const QRect box = callout->rects.front();
    EXPECT_EQ(callout->ctrlPoints[0], box.topLeft() + QPoint(-3500, -1000));
    EXPECT_EQ(callout->ctrlPoints[1], QPoint(box.left() - 1500, box.center().y()));
    callout->rects.front().translate(5000, 5000);
    callout->layoutEditor(v);
    EXPECT_EQ(callout->ctrlPoints[0], box.topLeft() + QPoint(-3500, -1000));
}
