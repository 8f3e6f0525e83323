// Region pictures, region recognition, the region tool bar, the pinned screenshot window and the
// word-translation hand-over of a page view over generated PDFs with coloured areas.
#include "singleviewfixture.h"
#include "viewtestsupport.h"

#include "foundation/widgets/frame/screenhelpers.h"
#include "pageview/regiontools/operatorgrouptoolbar.h"
#include "pageview/regiontools/popupplacement.h"
#include "pageview/regiontools/screenshotarea.h"
#include "pageview/shared/toolmode.h"
#include "pageview/view/pagerender.h"
#include "readingaids/popup/pinabletranslateform.h"

#include <dialoganswers.h>
#include <fakeocr.h>
#include <pdffixture.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <set>

namespace {

using testsupport::waitFor;

// Rectangles handed to renderRegionImage are in page units, so a point value is multiplied by
// this: 60 points become 6000 units.
constexpr int kUnitsPerPoint = 100;

// Scans the application's top-level widgets, so hidden windows are found as well as visible ones.
// The list is a snapshot, which lets TearDown delete the windows while walking it. Check the size
// before calling first(), because the list is empty when nothing is pinned.
QList<ScreenshotArea*> pinnedWindows()
{
    QList<ScreenshotArea*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* area = qobject_cast<ScreenshotArea*>(w))
            out << area;
    }
    return out;
}

class RegionActionsTest : public SingleViewFixture {
protected:
    void SetUp() override
    {
        // Tracing starts before the base fixture sets up, so calls made during that set-up are
        // already recorded.
        trace = viewtest::startTrace(QStringLiteral("regionactions-trace"));
        SingleViewFixture::SetUp();
    }
    void TearDown() override
    {
        // A pinned window is a top-level window of its own. One left alive would be counted by the
        // next test, which expects exactly one. Deleting it directly avoids waiting for the
        // deferred deletion that a close would ask for.
        for (ScreenshotArea* area : pinnedWindows())
            delete area;
        // The recognition test takes whatever matching picture it finds here, so a file left over
        // from an earlier test could satisfy it wrongly.
        QDir(ocrFolder()).removeRecursively();
        SingleViewFixture::TearDown();
    }

    static QString ocrFolder()
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/ocrFile";
    }

    // Pages of 300 x 400 points: white, a red area (50, 50) 100 x 60 and a line of text.
    PageRender* openColoured(int pages = 1, const std::string& text = "Page alpha more text")
    {
        testsupport::PdfFixture f;
        for (int k = 0; k < pages; ++k) {
            f.addPage(300, 400);
            f.rect(50, 50, 100, 60, true, 0xFF0000);
            f.text(20, 200, 12, text);
        }
        // The name is fixed, so a second call within one test would overwrite the document of the
        // first.
        const QString path = dir.filePath("coloured.pdf");
        f.save(path.toStdString());
        showView(path, QSize(600, 500));
        QApplication::setActiveWindow(view);
        view->setFocus();
        // This has to be an EXPECT: the ASSERT macros return without a value and do not compile in
        // a function that returns a pointer. A test therefore carries on after a failure here.
        EXPECT_TRUE(waitForPicture());
        // repaint() paints at once instead of queuing an update, so the paint has happened before
        // the test sends its first mouse event.
        view->viewport()->repaint();
        return view;
    }

    QString trace;
};

} // namespace

// Renders three pictures that succeed and one that cannot, then compares the buffers created with
// those freed in the call trace.
TEST_F(RegionActionsTest, RegionPictureHasTheZoomedSizeAndColoursAndFreesEachBufferOnce)
{
    openColoured();
    // Only trace lines written after this point are read, so buffers created while the document
    // was opened do not count.
    const qint64 start = viewtest::traceSize(trace);
    // Covers 60 to 140 by 60 to 100 points, which is 10 points inside the red area on each side.
    // Blended edge pixels therefore stay out of the picture.
    const QRect inRed(60 * kUnitsPerPoint, 60 * kUnitsPerPoint, 80 * kUnitsPerPoint,
                      40 * kUnitsPerPoint);
    const int dpi = view->renderDpi();
    for (int zoom : {100, 200}) {
        const QPixmap picture = view->renderRegionImage(1, inRed, zoom);
        ASSERT_FALSE(picture.isNull()) << zoom;
        // Points become pixels through dpi / 72 and the zoom. At 96 dpi the 80 points give about
        // 107 pixels at zoom 100 and about 213 at zoom 200; the tolerance of 1 absorbs rounding.
        EXPECT_NEAR(picture.width(), 80.0 / 72 * dpi * zoom / 100, 1) << zoom;
        EXPECT_NEAR(picture.height(), 40.0 / 72 * dpi * zoom / 100, 1) << zoom;
        const QImage image = picture.toImage();
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::red)) << zoom;
        // The last pixel shows that the drawing reaches the far corner and leaves no unpainted row
        // or column there.
        EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(Qt::red)) << zoom;
    }
    // Straddling the red area's right edge: red on the left, white on the right.
    const QImage edge =
        view->renderRegionImage(1, QRect(140 * kUnitsPerPoint, 60 * kUnitsPerPoint,
                                         20 * kUnitsPerPoint, 20 * kUnitsPerPoint), 100)
            .toImage();
    EXPECT_EQ(edge.pixelColor(2, 2), QColor(Qt::red));
    // The region runs from 140 to 160 points and the red ends at 150, so the colour changes
    // halfway across. Sampling near the two ends keeps clear of the blended boundary.
    EXPECT_EQ(edge.pixelColor(edge.width() - 3, 2), QColor(Qt::white));
    // The document has one page, so page 99 must yield a null picture.
    EXPECT_TRUE(view->renderRegionImage(99, inRed, 100).isNull());

    // Multisets, because the allocator may hand out the same address again after a free. A plain
    // set would merge two such buffers into one.
    std::multiset<QString> made, freed;
    const QStringList lines = viewtest::traceLines(trace, start);
    for (const QString& l : viewtest::linesOf(lines, 321)) {
        // The result is the first word after the arrow. Failed creations are skipped because they
        // leave nothing to free.
        const QString result = l.section(QStringLiteral(" -> "), 1).section(' ', 0, 0);
        if (result != QLatin1String("0x0") && result != QLatin1String("null"))
            made.insert(result);
    }
    for (const QString& l : viewtest::linesOf(lines, 365)) {
        // Only addresses created since the start mark are counted, which leaves out buffers that
        // were made earlier or belong to something else.
        if (made.count(l.section(' ', 2, 2)))
            freed.insert(l.section(' ', 2, 2));
    }
    EXPECT_EQ(made.size(), 3u);
    // A leaked buffer makes the freed set smaller and a double free makes it larger, so equality
    // covers both.
    EXPECT_EQ(freed, made);
}

TEST_F(RegionActionsTest, CopyInThePictureModePutsTheRegionAtZoom200OnTheClipboard)
{
    openColoured();
    view->setSelectImageMode();
    const QPoint from = at(1, 60, 60);
    drag(from, from + QPoint(60, 30));
    ASSERT_NE(view->regionSelection(), nullptr);
    // Emptied first, so that an image from an earlier copy cannot satisfy the checks below.
    QApplication::clipboard()->clear();
    view->copy();
    const QImage copied = QApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    // Copied pixels per screen pixel: the copy is rendered at zoom 200, while the band was drawn
    // at the view's own dpi and zoom. With equal dpi values and a view at 100 percent the ratio is
    // 2, so the 60 x 30 band gives 120 x 60; at 200 percent it gives 60 x 30.
    const double ratio = 2.0 * view->renderDpi() / view->layoutState().dpi * 100 / view->zoomPercent();
    EXPECT_NEAR(copied.width(), 60 * ratio, 3);
    EXPECT_NEAR(copied.height(), 30 * ratio, 3);
    EXPECT_EQ(copied.pixelColor(copied.width() / 2, copied.height() / 2), QColor(Qt::red));
    // Copying leaves the band on show, whereas pinning from the region menu hides it.
    EXPECT_FALSE(view->regionSelection()->hidden());
}

TEST(CutViewRegion, ScalesTheRectangleByThePixelRatio)
{
    QPixmap grab(200, 100);
    grab.fill(Qt::white);
    QImage image = grab.toImage();
    for (int y = 10; y < 40; ++y)
        for (int x = 20; x < 60; ++x)
            image.setPixelColor(x, y, Qt::red);
    grab = QPixmap::fromImage(image);
    // Both cases address the same red block. At ratio 2 the rectangle (10, 5, 20, 15) becomes (20,
    // 10, 40, 30) in the pixels of the grab.
    for (const auto& [ratio, rect, size] :
         {std::tuple<qreal, QRect, QSize>{1.0, QRect(20, 10, 40, 30), QSize(40, 30)},
          {2.0, QRect(10, 5, 20, 15), QSize(40, 30)}}) {
        const QImage cut = cutViewRegion(grab, rect, ratio).toImage();
        EXPECT_EQ(cut.size(), size) << ratio;
        EXPECT_EQ(cut.pixelColor(0, 0), QColor(Qt::red)) << ratio;
        // Together with the first pixel this catches a shift by a single pixel, since everything
        // around the block is white.
        EXPECT_EQ(cut.pixelColor(size.width() - 1, size.height() - 1), QColor(Qt::red)) << ratio;
    }
}

TEST_F(RegionActionsTest, RecognitionTakesThePageWithoutTheBandAndKeepsTheTrimChoice)
{
    ScopedFakeOcr ocr;
    ScopedDialogAnswers answers;
    openColoured();
    host.trimChoice = false;
    bool startedChecked = true;
    // The answer is queued before the drag because the release opens a modal dialog, and this
    // function runs while that dialog is up.
    answers.push([&](const ModalRequest& r) {
        auto* trim = r.dialog->findChild<QCheckBox*>(QStringLiteral("checkTrim"));
        startedChecked = trim->isChecked();
        trim->setChecked(true);
        // The dialog is rejected on purpose: the changed trim choice must reach the host even
        // then.
        return QVariant(int(QDialog::Rejected));
    });
    view->setOcrMode();
    // Over white paper: the band's blue would show in the picture if it were still drawn.
    const QPoint from = at(1, 170, 60);
    drag(from, from + QPoint(80, 40));
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_FALSE(startedChecked);
    EXPECT_TRUE(host.trimChoice);
    // The selection itself is gone after recognition, not merely hidden.
    EXPECT_EQ(view->regionSelection(), nullptr);

    const QStringList kept = QDir(ocrFolder()).entryList(QDir::Files);
    const QRegularExpression name(QStringLiteral("^\\d{8}-\\d{6}\\.jpg$"));
    QString picturePath;
    for (const QString& f : kept) {
        // Other files in the folder are ignored. The ASSERT below prints the whole listing when no
        // name fits.
        if (name.match(f).hasMatch())
            picturePath = QDir(ocrFolder()).filePath(f);
    }
    ASSERT_FALSE(picturePath.isEmpty()) << kept.join(' ').toStdString();
    const QImage picture(picturePath);
    EXPECT_NEAR(picture.width(), 80, 2);
    EXPECT_NEAR(picture.height(), 40, 2);
    // A blue tint over white would pull the red channel down. The limit is 230 rather than 255 to
    // allow for JPEG losses.
    EXPECT_GT(picture.pixelColor(40, 20).red(), 230);

    // The band does not come back once the view paints again.
    view->viewport()->repaint();
    const QImage after = view->viewport()->grab().toImage();
    // Samples the middle of the former 80 x 40 band, this time on the viewport instead of in the
    // saved picture.
    EXPECT_GT(after.pixelColor(from + QPoint(40, 20)).red(), 230);

}

TEST_F(RegionActionsTest, ToolBarFollowsNewBandsAndItsButtonsCopyAndPin)
{
    // Three pages give the vertical scroll bar room to move; at its maximum, setValue would change
    // nothing and the scrolling step would prove nothing.
    openColoured(3);
    view->setSelectImageMode();
    const QPoint from = at(1, 60, 60);
    drag(from, from + QPoint(60, 30));
    OperatorGroupToolbar* bar = view->regionToolBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    // Reads the selection afresh on each call, so it follows the newest band. Region pages count
    // from 1 while getPagePosition counts from 0. The result is the region's lower right corner, 4
    // pixels further down, in screen coordinates.
    const auto cornerOf = [this] {
        const RegionSelection* region = view->regionSelection();
        const QPoint topLeft = view->getPagePosition(region->page() - 1, true);
        const QRect px(region->rect().x() * view->scale() / 720000,
                       region->rect().y() * view->scale() / 720000,
                       region->rect().width() * view->scale() / 720000,
                       region->rect().height() * view->scale() / 720000);
        return view->viewport()->mapToGlobal(px.translated(topLeft).bottomRight() + QPoint(0, 4));
    };
    QPoint corner = cornerOf();
    // QRect::right() is x + width - 1, hence the + 1. The bar ends flush with the region's right
    // edge and lies just below it.
    EXPECT_NEAR(bar->geometry().right() + 1, corner.x(), 2);
    EXPECT_NEAR(bar->geometry().top(), corner.y(), 2);

    // A second band moves the same bar.
    const QPoint other = at(1, 100, 150);
    drag(other, other + QPoint(90, 50));
    // The pointer is the same, so the bar is reused and the later steps may keep using it.
    EXPECT_EQ(view->regionToolBar(), bar);
    EXPECT_TRUE(bar->isVisible());
    corner = cornerOf();
    EXPECT_NEAR(bar->geometry().right() + 1, corner.x(), 2);
    EXPECT_NEAR(bar->geometry().top(), corner.y(), 2);

    QApplication::clipboard()->clear();
    QTest::mouseClick(bar->findChild<QPushButton*>(QStringLiteral("copySel")), Qt::LeftButton);
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    EXPECT_FALSE(bar->isVisible());

    drag(from, from + QPoint(60, 30));
    ASSERT_TRUE(bar->isVisible());
    QTest::mouseClick(bar->findChild<QPushButton*>(QStringLiteral("pinToScreenSel")),
                      Qt::LeftButton);
    EXPECT_FALSE(bar->isVisible());
    ASSERT_EQ(pinnedWindows().size(), 1);
    EXPECT_TRUE(pinnedWindows().first()->isVisible());
    // The pinned picture has the size the band had on screen, 60 pixels, unlike the clipboard
    // copy, which is rendered at zoom 200.
    EXPECT_NEAR(pinnedWindows().first()->width(), 60, 2);

    // A press on the region and a release without moving (a band from the region) shows no bar.
    drag(from, from + QPoint(60, 30));
    ASSERT_TRUE(bar->isVisible());
    // Hidden by hand, so that a bar visible after the click could only have been shown by that
    // release.
    bar->hide();
    // The centre of the 60 x 30 band, in viewport coordinates.
    const QPoint inside = from + QPoint(30, 15);
    mouse(QEvent::MouseButtonPress, inside, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, inside, Qt::LeftButton, Qt::NoButton);
    ASSERT_NE(view->regionSelection(), nullptr);
    EXPECT_FALSE(bar->isVisible());

    // Scrolling hides it.
    drag(from, from + QPoint(60, 30));
    ASSERT_TRUE(bar->isVisible());
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 40);
    EXPECT_FALSE(bar->isVisible());

    // So does the region menu.
    drag(from, from + QPoint(60, 30));
    ASSERT_TRUE(bar->isVisible());
    QContextMenuEvent menu(QContextMenuEvent::Mouse, inside, view->viewport()->mapToGlobal(inside));
    QApplication::sendEvent(view->viewport(), &menu);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(view->regionMenu()->isVisible());
    // An open menu would otherwise stay up into the tear-down.
    view->regionMenu()->hide();
}

TEST_F(RegionActionsTest, RegionMenuPinsTheRegionAtTheCursor)
{
    openColoured();
    view->setSelectImageMode();
    const QPoint from = at(1, 60, 60);
    drag(from, from + QPoint(60, 30));
    QAction* pin = nullptr;
    for (QAction* a : view->regionMenu()->actions())
        if (a->objectName() == QLatin1String("pinToScreenAct"))
            pin = a;
    ASSERT_NE(pin, nullptr);
    EXPECT_TRUE(pin->isEnabled());
    QCursor::setPos(QPoint(120, 90));
    pin->trigger();
    ASSERT_EQ(pinnedWindows().size(), 1);
    ScreenshotArea* area = pinnedWindows().first();
    // Compared with the cursor position read back, not with the numbers set above, as the platform
    // decides where the cursor really ends up.
    EXPECT_EQ(area->pos(), QCursor::pos());
    // After pinning, the selection still exists but is no longer drawn.
    EXPECT_TRUE(view->regionSelection()->hidden());
    const QImage shown = area->picture().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
    // Outside the picture mode nothing is pinned.
    view->setHandMode();
    // The mode was left with the earlier window still pinned, so the count must stay at one.
    view->screenshot();
    EXPECT_EQ(pinnedWindows().size(), 1);
}

TEST(ScreenshotAreaWindow, ZoomsSavesTheFullPictureAndOpensItsMenuOnTheRightRelease)
{
    QTemporaryDir dir;
    QPixmap pixmap(100, 50);
    pixmap.fill(Qt::green);
    // The window deletes itself when closed. QPointer then turns null, which the last check relies
    // on; a raw pointer would dangle.
    QPointer<ScreenshotArea> area = new ScreenshotArea(pixmap, QPoint(30, 40));
    area->show();
    const Qt::WindowFlags flags = area->windowFlags();
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    // Window types share bits: Qt::Tool contains those of Qt::Dialog and Qt::Popup. Only a masked
    // comparison tells them apart, whereas a plain bit test would also accept other types.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(area->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(area->pos(), QPoint(30, 40));
    EXPECT_EQ(area->size(), QSize(100, 50));
    EXPECT_FALSE(area->zoomLabel()->isVisible());

    for (int i = 0; i < 3; ++i) {
        // An angle of 120 is one notch of a usual wheel, and each notch adds 10 percentage points.
        // Three notches lead from 100 to 130 percent, so 100 x 50 becomes 130 x 65.
        QWheelEvent up(QPointF(10, 10), area->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, 120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &up);
    }
    EXPECT_EQ(area->zoomLabel()->text(), QStringLiteral("130 %"));
    EXPECT_TRUE(area->zoomLabel()->isVisible());
    EXPECT_EQ(area->size(), QSize(130, 65));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(area, &leave);
    EXPECT_FALSE(area->zoomLabel()->isVisible());

    {
        ScopedDialogAnswers answers;
        const QString target = dir.filePath("pinned.png");
        // Queued before the key press, because the save dialog is modal and takes its answer while
        // the key is still being handled.
        answers.push(target);
        QTest::keyClick(area, Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(answers.requests().size(), 1);
        const ModalRequest& r = answers.requests().first();
        EXPECT_EQ(r.kind, ModalRequest::SaveFile);
        EXPECT_EQ(r.title, QStringLiteral("保存截图"));
        EXPECT_EQ(r.filter, QStringLiteral("Images (*.png)"));
        // The request's folder field carries the proposed file name, which contains the time and
        // therefore can only be matched by its pattern.
        EXPECT_TRUE(QRegularExpression("^Screenshot_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.png$")
                        .match(r.folder)
                        .hasMatch())
            << r.folder.toStdString();
        // The window is at 130 percent here, yet the file has the original 100 x 50: zooming
        // changes the display, not the saved picture.
        EXPECT_EQ(QImage(target).size(), QSize(100, 50));
        answers.push(QString()); // cancelled: nothing written
        // The key works without Ctrl too. The request count is cumulative, so 2 means that one
        // more dialog appeared.
        QTest::keyClick(area, Qt::Key_S);
        EXPECT_EQ(answers.requests().size(), 2);
    }

    // The right button drags nothing; its release opens the menu.
    const QPoint before = area->pos();
    // The global position is worked out when the event is sent, so it includes any move the window
    // has already made.
    const auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButton button,
                          Qt::MouseButtons buttons) {
        QMouseEvent e(type, local, area->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(area, &e);
    };
    send(QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, QPoint(40, 30), Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(area->pos(), before);
    send(QEvent::MouseButtonRelease, QPoint(40, 30), Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(area->contextMenu()->isVisible());
    area->contextMenu()->hide();
    // The left button drags.
    send(QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    // The pointer is 20 right and 10 down from where it was pressed, so the window moves by (20,
    // 10). The release at the same local point must not move it further.
    send(QEvent::MouseMove, QPoint(25, 15), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(25, 15), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(area->pos(), before + QPoint(20, 10));

    QTest::keyClick(area, Qt::Key_Escape);
    // QTest's wait, unlike a plain event loop turn, also runs the deletion the close asked for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.isNull(); }, testsupport::kEventDeadlineMs));
}

// Covers the order of choices: below with a gap, below without, above with a gap, above without,
// then the bottom of the screen. For the first case the bottom 119 plus 3 gives 122. With a height
// of 170 that would end at 172, so 119 is used, which ends at 169. Above, 520 - 3 - 50 gives 467;
// with the anchor at 51 only 51 - 50 = 1 still fits. The last resort is 560 - 50 - 3 = 507.
TEST(PopupPlacement, BelowAboveOrAtTheBottomOfTheScreen)
{
    struct Case {
        QRect anchor;
        int screenHeight;
        int y;
    };
    // Pop-ups of 100 x 50; the anchor's centre x is 200.
    const Case cases[] = {
        {QRect(150, 100, 101, 20), 600, 122},  // below, 3 pixels away (bottom 119)
        {QRect(150, 100, 101, 20), 170, 119},  // below, without room for the gap
        {QRect(150, 520, 101, 20), 560, 467},  // above, 3 pixels away
        {QRect(150, 51, 101, 600), 620, 1},    // above, without room for the gap
        {QRect(150, 20, 101, 520), 560, 507},  // neither: the bottom of the screen
        {QRect(150, 100, 101, 20), 0, 0},      // no screen size known
    };
    for (const Case& c : cases) {
        const QRect r = placePopupRect(c.anchor, 100, 50, c.screenHeight);
        // The x is 150 throughout: the centre 200 minus half the width of 100.
        EXPECT_EQ(r, QRect(150, c.y, 100, 50)) << c.anchor.y() << " " << c.screenHeight;
    }
}

// The direction is 2 when Latin letters outnumber Chinese characters and 1 when the counts are
// equal, zero each included. "中文ab" has two of each and gives 1, while "中abc" has one against
// three and gives 2. Digits do not count. Full-width letters and digits are folded to half width
// before the text is percent-encoded as UTF-8.
TEST(TranslationQuery, CutsToSixHundredHalfWidthEncodedWithTheDirection)
{
    struct Case {
        QString text;
        QString query;
        int direction;
    };
    const QString letters(1000, QLatin1Char('a'));
    const Case cases[] = {
        {letters, QString(600, QLatin1Char('a')), 2},
        {QStringLiteral("12345"), QStringLiteral("12345"), 1},           // no letters: equal
        {QStringLiteral("中文ab"), QStringLiteral("%E4%B8%AD%E6%96%87ab"), 1}, // equal counts
        {QStringLiteral("中abc"), QStringLiteral("%E4%B8%ADabc"), 2},
        {QStringLiteral("ＡＢ１ x/y"), QStringLiteral("AB1%20x%2Fy"), 2},
    };
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so a call that leaves it unset fails.
        int direction = 0;
        EXPECT_EQ(translationQuery(c.text, &direction), c.query) << c.text.left(20).toStdString();
        EXPECT_EQ(direction, c.direction) << c.text.left(20).toStdString();
    }
}

TEST_F(RegionActionsTest, WordTranslationReleaseAndMenuHandTheSelectionToThePopup)
{
    openColoured(1, "Translate these English words");
    view->setWordTranslateMode();
    // The drag runs across nearly the full page width, around the height of the text line, so that
    // the whole line is selected.
    drag(at(1, 10, 185), at(1, 290, 205));
    ASSERT_TRUE(view->hasTextSelection());
    PinableTranslateForm* popup = nullptr;
    ASSERT_TRUE(waitFor([&] {
        // Asked for again on each poll, because the pop-up need not exist yet when the release
        // returns.
        popup = PinableTranslateForm::existing();
        return popup && popup->isVisible();
    }));
    EXPECT_EQ(popup->direction(), 2);
    // The pop-up holds the percent-encoded query, which is plain ASCII, so toLatin1() loses
    // nothing. The sentence is far below 600 characters and is compared uncut.
    EXPECT_EQ(QUrl::fromPercentEncoding(popup->text().toLatin1()),
              view->getEnhancedCopyTextFromSelect());
    EXPECT_TRUE(popup->text().contains(QStringLiteral("Translate")));

    // Beside the selection: centred on it and 3 pixels below.
    const QRect anchor = view->selectionRectInMainWindow();
    // The placement is in main window coordinates, hence the mapping through view->window() before
    // comparing it with the pop-up's screen position.
    const QRect expected = view->placePopupRect(anchor, dpiScaled(view, popup->width()),
                                                dpiScaled(view, popup->height()));
    EXPECT_EQ(popup->pos(), view->window()->mapToGlobal(expected.topLeft()));

    // Pinned, it stays where the user put it.
    popup->pinableButton()->setChecked(true);
    popup->move(7, 9);
    // Read back after the move, since the window system may not place the pop-up exactly at (7,
    // 9).
    const QPoint pinnedAt = popup->pos();
    // Clears the direction left by the first hand-over. Without this the wait for 2 below would
    // succeed at once and prove nothing.
    popup->setContents(QString(), 0);
    // In this mode the release opens the text menu, so the second hand-over has to come from the
    // menu action.
    view->setSelectTextMode();
    drag(at(1, 10, 185), at(1, 290, 205));
    ASSERT_TRUE(waitFor([this] { return view->textMenu()->isVisible(); })); // the release's menu
    view->textMenu()->hide();
    QAction* translate = nullptr;
    for (QAction* a : view->textMenu()->actions())
        if (a->objectName() == QLatin1String("selectionTranslateAct"))
            translate = a;
    ASSERT_NE(translate, nullptr);
    EXPECT_TRUE(translate->isEnabled());
    translate->trigger();
    ASSERT_TRUE(waitFor([&] { return popup->direction() == 2; }));
    EXPECT_EQ(popup->pos(), pinnedAt);
    // Unpinned again, so that the pinned state does not carry over to a later user of the pop-up
    // that existing() returns.
    popup->pinableButton()->setChecked(false);
}
