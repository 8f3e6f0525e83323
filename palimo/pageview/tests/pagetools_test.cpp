// Tool modes, input, selection and copying, view commands, menus and the action state of a page
// view over generated PDFs, driven by synthetic mouse, wheel and key events. Engine calls are
// checked in the engine's recording file.
#include "enginerouter.h"
#include "foundation/files/engineopen.h"
#include "singleviewfixture.h"
#include "testhost.h"
#include "viewtestsupport.h"

#include "foundation/dialogs/linkpolicy.h"
#include "pageview/render/documentrelease.h"
#include "pageview/shared/quadcurvepath.h"
#include "pageview/shared/toolmode.h"
#include "pageview/view/pagerender.h"
#include "ribbon/actions/actionids.h"

#include "foundation/widgets/notices/toast.h"

#include <dialoganswers.h>
#include <docora.h>
#include <pdffixture.h>
#include <plantedtargets.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using testsupport::waitFor;

const QString& tracePath() {
    static const QString path = viewtest::startTrace(QStringLiteral("pagetools-trace"));
    return path;
}

// Lines of entry 13 recorded from offset on.
QStringList selectionCalls(qint64 from) {
    return viewtest::linesOf(viewtest::traceLines(tracePath(), from), 13);
}

qint64 traceSize() {
    return viewtest::traceSize(tracePath());
}

class PageToolsTest : public SingleViewFixture {
protected:
    void SetUp() override {
        tracePath();
        SingleViewFixture::SetUp();
    }

    // pages of 300 x 200 points with two lines of text each, "Page K alpha" and "more text K".
    QString makePdf(const QString& name, int pages) {
        testsupport::PdfFixture f;
        for (int k = 1; k <= pages; ++k) {
            f.addPage(300, 200);
            f.text(20, 40, 12, "Page " + std::to_string(k) + " alpha");
            f.text(20, 60, 12, "more text " + std::to_string(k));
        }
        const QString path = dir.filePath(name);
        f.save(path.toStdString());
        return path;
    }

    PageRender* makeView(const QString& path) {
        showView(path, QSize(700, 600));
        QApplication::setActiveWindow(view);
        view->setFocus();
        return view;
    }

    void wheel(int dy, Qt::KeyboardModifiers mods) {
        const QPoint pos(100, 100);
        QWheelEvent e(pos, view->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, dy),
                      Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &e);
    }
};

TEST_F(PageToolsTest, DragAcrossPagesCopiesTheTextOfEachPageInOrder) {
    makeView(makePdf("drag.pdf", 3));
    view->setSelectTextMode();
    ASSERT_GT(view->getPageRect(1).height(), 0);
    const qint64 start = traceSize();
    // From before the first line of page 1 to past the last line of page 2.
    drag(at(1, 5, 25), at(2, 290, 190));
    ASSERT_EQ(view->textSelections().size(), 2u);
    EXPECT_EQ(view->textSelections().begin()->first, 1);
    const QStringList calls = selectionCalls(start);
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_TRUE(calls.last().contains(QLatin1String(" 5 2 ->"))) << calls.last().toStdString();

    QApplication::clipboard()->clear();
    view->copy();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(copied, view->textSelections().at(1)->text() + view->textSelections().at(2)->text());
    EXPECT_TRUE(copied.startsWith(QLatin1String("Page 1 alpha"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QLatin1String("more text 2"))) << copied.toStdString();
    EXPECT_FALSE(copied.contains(QLatin1String("Page 3")));

    // Enhanced copy joins the lines of a page into one paragraph.
    view->enhancedCopy();
    EXPECT_TRUE(
        QApplication::clipboard()->text().startsWith(QLatin1String("Page 1 alpha more text 1")))
        << QApplication::clipboard()->text().toStdString();
    EXPECT_TRUE(waitFor([this] { return view->textMenu()->isVisible(); })); // the release's menu
    view->textMenu()->hide();
}

TEST_F(PageToolsTest, DragUpwardsAndBackKeepsOnlyThePagesReached) {
    makeView(makePdf("up.pdf", 3));
    view->setSelectTextMode();
    const QPoint anchor = at(3, 100, 50);
    mouse(QEvent::MouseButtonPress, anchor, Qt::LeftButton, Qt::LeftButton);
    // Up to page 1's second line: from there on page 1 ("ore text 1") is selected too.
    mouse(QEvent::MouseMove, at(1, 30, 50), Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(view->textSelections().size(), 3u);
    EXPECT_EQ(view->textSelections().at(1)->text(), QStringLiteral("ore text 1"));
    EXPECT_TRUE(view->textSelections().at(2)->text().contains(QLatin1String("Page 2 alpha")));
    // Back to page 3: pages 1 and 2 go.
    mouse(QEvent::MouseMove, at(3, 60, 30), Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(view->textSelections().size(), 1u);
    EXPECT_EQ(view->textSelections().begin()->first, 3);
    mouse(QEvent::MouseButtonRelease, at(3, 60, 30), Qt::LeftButton, Qt::NoButton);
    // A right press starts nothing and keeps the selection.
    mouse(QEvent::MouseButtonPress, at(2, 60, 30), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(view->textSelections().size(), 1u);
    // A left press anywhere clears it.
    mouse(QEvent::MouseButtonPress, at(2, 60, 30), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(view->hasTextSelection());
    mouse(QEvent::MouseButtonRelease, at(2, 60, 30), Qt::LeftButton, Qt::NoButton);
}

TEST_F(PageToolsTest, AltDragAsksTheEngineForABlock) {
    makeView(makePdf("alt.pdf", 1));
    view->setSelectTextMode();
    const qint64 start = traceSize();
    drag(at(1, 5, 25), at(1, 80, 65), Qt::AltModifier);
    const QStringList calls = selectionCalls(start);
    ASSERT_FALSE(calls.isEmpty());
    for (const QString& c : calls)
        EXPECT_TRUE(c.contains(QLatin1String(" 4 1 ->"))) << c.toStdString();
}

// A drag that ends on a large title line selects that line alone: nothing of the smaller line
// just below it, wherever along the title the pointer stops.
TEST_F(PageToolsTest, ADragOverATitleEndsWhereThePointerEnds) {
    testsupport::PdfFixture f;
    f.addPage(300, 200);
    f.text(20, 50, 28, "Title Line");
    f.text(20, 64, 10, "body text below the title and longer");
    const QString path = dir.filePath("title.pdf");
    f.save(path.toStdString());
    makeView(path);
    const auto selectedText = [this] {
        QString text;
        for (const auto& entry : view->textSelections())
            text += entry.second->text();
        return text.trimmed().toStdString();
    };
    // Where the pointer stops (points from the page's top left) and what is selected then.
    const struct {
        double x, y;
        const char* text;
    } ends[] = {{170, 40, "Title Line"}, {200, 40, "Title Line"}, {170, 52, "Title Line"},
                {150, 53, "Title Line"}, {68, 45, "Title"},       {90, 52, "Title L"},
                {60, 45, "Titl"}}; // "e" (57 to 73 pt) counts once the pointer passes its middle
    for (const bool highlight : {false, true}) {
        for (const auto& e : ends) {
            SCOPED_TRACE(std::to_string(highlight) + " " + std::to_string(e.x) + "," +
                         std::to_string(e.y));
            if (highlight)
                view->addNoteHighlightText();
            else
                view->setSelectTextMode();
            const QPoint end = at(1, e.x, e.y);
            mouse(QEvent::MouseButtonPress, at(1, 15, 38), Qt::LeftButton, Qt::LeftButton);
            mouse(QEvent::MouseMove, at(1, (15 + e.x) / 2, 40), Qt::NoButton, Qt::LeftButton);
            mouse(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
            EXPECT_EQ(selectedText(), e.text);
            mouse(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
            view->clearSelection();
        }
    }
}

TEST_F(PageToolsTest, CopyOutsideTheTextModesDoesNothing) {
    makeView(makePdf("modes.pdf", 1));
    view->setSelectTextMode();
    drag(at(1, 5, 25), at(1, 200, 65));
    ASSERT_TRUE(view->hasTextSelection());
    QApplication::clipboard()->setText(QStringLiteral("before"));
    view->setHandMode(); // a mode change drops the selection
    EXPECT_FALSE(view->hasTextSelection());
    view->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(PageToolsTest, RegionBandMakesARegionOnlyAboveFivePixelsAndCopiesAPicture) {
    makeView(makePdf("band.pdf", 1));
    view->setSelectImageMode();
    const QPoint p = at(1, 30, 30);
    drag(p, p + QPoint(5, 40));
    EXPECT_EQ(view->regionSelection(), nullptr);
    drag(p, p + QPoint(6, 6));
    ASSERT_NE(view->regionSelection(), nullptr);
    EXPECT_EQ(view->regionSelection()->page(), 1);

    const QPoint q = at(1, 60, 60); // away from the small region, whose handles would move it
    drag(q, q + QPoint(120, 60));
    ASSERT_NE(view->regionSelection(), nullptr);
    QApplication::clipboard()->clear();
    view->copy();
    const QImage picture = QApplication::clipboard()->image();
    ASSERT_FALSE(picture.isNull());
    // 120 x 60 view pixels at the view's scale, rendered again at zoom 200 of the render dpi.
    const double ratio =
        2.0 * view->renderDpi() / (view->layoutState().dpi * view->zoomPercent() / 100.0);
    EXPECT_NEAR(picture.width(), 120 * ratio, 3);
    EXPECT_NEAR(picture.height(), 60 * ratio, 3);

    // A press on the region keeps it; a press elsewhere clears it.
    mouse(QEvent::MouseButtonPress, q + QPoint(50, 30), Qt::LeftButton, Qt::LeftButton);
    EXPECT_NE(view->regionSelection(), nullptr);
    mouse(QEvent::MouseButtonRelease, q + QPoint(50, 30), Qt::LeftButton, Qt::NoButton);
    mouse(QEvent::MouseButtonPress, at(1, 250, 180), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(view->regionSelection(), nullptr);
    mouse(QEvent::MouseButtonRelease, at(1, 250, 180), Qt::LeftButton, Qt::NoButton);
}

TEST_F(PageToolsTest, ZoomStepsAndWheel) {
    makeView(makePdf("zoom.pdf", 4));
    QSignalSpy actions(view, &PageRender::updateActionsSignal);
    ASSERT_EQ(view->zoomPercent(), 100);
    view->zoomIn();
    EXPECT_EQ(view->zoomPercent(), 125);
    view->zoomOut();
    view->zoomOut();
    EXPECT_EQ(view->zoomPercent(), 75);
    EXPECT_EQ(view->scaleMode(), LayoutState::Custom);
    for (int i = 0; i < 12; ++i)
        wheel(120, Qt::ControlModifier);
    EXPECT_EQ(view->zoomPercent(), 300);
    actions.clear();
    wheel(120, Qt::ControlModifier); // stays, still announces
    EXPECT_EQ(view->zoomPercent(), 300);
    EXPECT_GE(actions.count(), 1);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(view->zoomPercent(), 275);

    // Shift scrolls sideways only.
    QScrollBar* h = view->horizontalScrollBar();
    QScrollBar* v = view->verticalScrollBar();
    ASSERT_GT(h->maximum(), 0);
    const int v0 = v->value();
    wheel(-120, Qt::ShiftModifier);
    EXPECT_EQ(h->value(), h->singleStep());
    EXPECT_EQ(v->value(), v0);
    // Ctrl+Shift is a plain wheel: no zoom.
    wheel(-120, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view->zoomPercent(), 275);

    view->actualSize();
    EXPECT_EQ(view->zoomPercent(), 100);
    EXPECT_EQ(view->scaleMode(), LayoutState::ActualSize);
    view->fitWidth();
    EXPECT_EQ(view->scaleMode(), LayoutState::FitWidth);
    EXPECT_GT(view->zoomPercent(), 100);
}

TEST_F(PageToolsTest, RotationOfTheViewAndOfTheCurrentPage) {
    makeView(makePdf("rotate.pdf", 2));
    ASSERT_EQ(view->currentPage(), 1);
    const QRect before = view->getPageRect(0);
    view->rotateCurrentPage(90);
    EXPECT_EQ(view->pageRotation(1), 90);
    EXPECT_EQ(view->pageRotation(2), 0);
    EXPECT_EQ(view->getPageRect(0).height(), before.width());
    view->rotateCurrentPage(90);
    view->rotateCurrentPage(90);
    view->rotateCurrentPage(90); // 270 + 90
    EXPECT_EQ(view->pageRotation(1), 0);
    view->rotateAllPages(-90);
    EXPECT_EQ(view->layoutState().rotation, 270);
    EXPECT_EQ(view->pageRotation(2), 270);
    view->rotateAllPages(90);
    EXPECT_EQ(view->layoutState().rotation, 0);
}

TEST_F(PageToolsTest, LayoutSwitchesAndPageSteps) {
    makeView(makePdf("layout.pdf", 8));
    view->setPageShowMode(PageRender::Continuous);
    view->nextPage();
    EXPECT_EQ(view->currentPage(), 2);
    view->setPageShowMode(PageRender::ContinuousFacing);
    PageLayout* facing = view->layout();
    // Facing pages sit side by side.
    EXPECT_EQ(view->getPageRect(0).top(), view->getPageRect(1).top());
    view->gotoPage(3, 0, 0, 0, false);
    const int from = view->currentPage();
    view->nextPage();
    EXPECT_EQ(view->currentPage(), from + 2);
    view->prevPage();
    EXPECT_EQ(view->currentPage(), from);
    // An unknown number is kept but the layout stays.
    view->setPageShowMode(7);
    EXPECT_EQ(view->pageShowMode(), 7);
    EXPECT_EQ(view->layout(), facing);
    view->setPageShowMode(PageRender::SinglePage);
    EXPECT_NE(view->layout(), facing);
    view->lastPage();
    EXPECT_EQ(view->currentPage(), 8);
    view->nextPage(); // beyond the end: nothing
    EXPECT_EQ(view->currentPage(), 8);
    view->firstPage();
    EXPECT_EQ(view->currentPage(), 1);
}

// The actions hear of each new current page once: a page step tells them at once, a scroll with
// the paint that shows the page.
TEST_F(PageToolsTest, EachNewCurrentPageIsAnnouncedOnce) {
    makeView(makePdf("announce.pdf", 8));
    view->setPageShowMode(PageRender::Continuous);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view, testsupport::kEventDeadlineMs)); // it paints
    QList<int> announced; // the current page at each announcement made on the view's thread
    QObject::connect(
        view, &PageRender::updateActionsSignal, view,
        [&] {
            if (QThread::currentThread() == view->thread())
                announced << view->currentPage();
        },
        Qt::DirectConnection);
    view->nextPage();
    ASSERT_EQ(view->currentPage(), 2);
    EXPECT_EQ(announced.value(announced.size() - 1), 2);
    const int count = announced.size();
    view->viewport()->repaint();
    EXPECT_EQ(announced.size(), count) << "the paint of the page told already adds nothing";

    view->verticalScrollBar()->setValue(view->getPageRect(4).top());
    const int scrolledTo = view->currentPage();
    ASSERT_GT(scrolledTo, 2);
    view->viewport()->repaint();
    EXPECT_EQ(announced.value(announced.size() - 1), scrolledTo);
}

TEST_F(PageToolsTest, ActionStateFollowsEachToolMode) {
    makeView(makePdf("state.pdf", 12));
    struct ToolCase {
        std::function<void()> set;
        int mode;
        int checkedId; // -1: none of the tool ids
    };
    PageRender* v = view;
    const ToolCase cases[] = {
        {[v] { v->setHandMode(); }, ToolMode::Hand, ActionId::Hand},
        {[v] { v->setSelectTextMode(); }, ToolMode::SelectText, ActionId::Select},
        {[v] { v->setSelectImageMode(); }, ToolMode::SelectImage, ActionId::SelectImage},
        {[v] { v->setOcrMode(); }, ToolMode::OcrRegion, ActionId::Ocr},
        {[v] { v->setLineMode(); }, ToolMode::Line, ActionId::Line},
        {[v] { v->setCurveMode(); }, ToolMode::Curve, ActionId::Curve},
        {[v] { v->setMarkerCurveMode(); }, ToolMode::Marker, ActionId::Marker},
        {[v] { v->setAnnotationNoteMode(); }, ToolMode::StickyNote, ActionId::Note},
        {[v] { v->setRectangleMode(); }, ToolMode::Rectangle, ActionId::Rectangle},
        {[v] { v->setEllipseMode(); }, ToolMode::Ellipse, ActionId::Ellipse},
        {[v] { v->addNoteUnderLineText(); }, ToolMode::Underline, ActionId::Underline},
        {[v] { v->addNoteHighlightText(); }, ToolMode::Highlight, ActionId::Highlight},
        {[v] { v->addNoteCrossoutText(); }, ToolMode::CrossOut, ActionId::Strikeout},
        {[v] { v->addNoteWavyLineText(); }, ToolMode::WavyLine, ActionId::WavyLine},
        {[v] { v->setEraserMode(); }, ToolMode::Eraser, ActionId::Eraser},
        {[v] { v->setWordTranslateMode(); }, ToolMode::WordTranslate, ActionId::WordTranslate},
        {[v] { v->setFreeTextMode(15); }, ToolMode::FreeText, ActionId::FreeText},
        {[v] { v->setFreeTextMode(16); }, ToolMode::FreeText, ActionId::TextBox},
        {[v] { v->setFreeTextMode(17); }, ToolMode::FreeText, ActionId::IndicationBox},
        {[v] { v->setOcrFullFileMode(); }, ToolMode::OcrFullFile, ActionId::OcrFullFile},
    };
    const int toolIds[] = {
        ActionId::Hand,      ActionId::Select,   ActionId::SelectImage,   ActionId::Ocr,
        ActionId::Line,      ActionId::Curve,    ActionId::Marker,        ActionId::Note,
        ActionId::Rectangle, ActionId::Ellipse,  ActionId::Underline,     ActionId::Highlight,
        ActionId::Strikeout, ActionId::WavyLine, ActionId::Eraser,        ActionId::WordTranslate,
        ActionId::FreeText,  ActionId::TextBox,  ActionId::IndicationBox, ActionId::OcrFullFile};
    QAction action;
    action.setCheckable(true);
    for (const ToolCase& c : cases) {
        QSignalSpy spy(view, &PageRender::updateActionsSignal);
        c.set();
        EXPECT_EQ(view->toolMode(), c.mode);
        EXPECT_GE(spy.count(), 1);
        for (int id : toolIds) {
            action.setData(id);
            action.setChecked(false);
            view->updateActionState(&action, nullptr);
            EXPECT_EQ(action.isChecked(), id == c.checkedId) << "mode " << c.mode << " id " << id;
        }
    }
    // Page, zoom, layout and selection rules.
    const auto state = [&](int id, const DocumentWindowState* window = nullptr) {
        action.setData(id);
        action.setEnabled(false);
        action.setChecked(false);
        view->updateActionState(&action, window);
        return std::make_pair(action.isEnabled(), action.isChecked());
    };
    EXPECT_FALSE(state(ActionId::FirstPage).first);
    EXPECT_TRUE(state(ActionId::NextPage).first);
    EXPECT_FALSE(state(ActionId::Copy).first);
    EXPECT_TRUE(state(ActionId::ContinuousPage).second);
    EXPECT_TRUE(state(ActionId::RealSize).second);
    EXPECT_TRUE(state(ActionId::ShowNote).second);
    view->setNotesVisible(false);
    EXPECT_FALSE(state(ActionId::ShowNote).second);
    view->setPageShowMode(PageRender::SinglePage); // one page at a time: the last becomes current
    view->lastPage();
    ASSERT_EQ(view->currentPage(), 12);
    EXPECT_TRUE(state(ActionId::PrevPage).first);
    EXPECT_FALSE(state(ActionId::LastPage).first);
    DocumentWindowState window;
    window.isScanned = true;
    window.translationAvailable = false;
    EXPECT_TRUE(state(ActionId::OcrFullFile, &window).first);
    EXPECT_FALSE(state(ActionId::FullTranslate, &window).first);
    EXPECT_FALSE(state(ActionId::FullTranslate).first);
    EXPECT_TRUE(state(ActionId::ExtractPage).first);
    // Ids beyond the table are never touched.
    action.setData(85);
    action.setEnabled(false);
    view->updateActionState(&action, nullptr);
    EXPECT_FALSE(action.isEnabled());
}

TEST_F(PageToolsTest, SwitchingToTheCurrentModeClearsSelectionsOnlyForTheClearingSetters) {
    makeView(makePdf("again.pdf", 1));
    view->setSelectTextMode();
    drag(at(1, 5, 25), at(1, 200, 65));
    ASSERT_TRUE(view->hasTextSelection());
    view->setSelectTextMode();
    EXPECT_FALSE(view->hasTextSelection());
    view->setEraserMode();
    view->setEraserMode();
    EXPECT_EQ(view->toolMode(), ToolMode::Eraser);
}

TEST_F(PageToolsTest, ContextMenusFollowTheSelection) {
    makeView(makePdf("menus.pdf", 2));
    view->setSelectTextMode();
    const QPoint p = at(1, 100, 100);
    QContextMenuEvent none(QContextMenuEvent::Mouse, p, view->viewport()->mapToGlobal(p));
    QApplication::sendEvent(view->viewport(), &none);
    EXPECT_TRUE(view->pageMenu()->isVisible());
    EXPECT_FALSE(view->leaveFullScreenAction()->isVisible()); // not in full screen
    view->pageMenu()->hide();

    drag(at(1, 5, 25), at(1, 200, 65));
    ASSERT_TRUE(waitFor([this] { return view->textMenu()->isVisible(); })); // the release's menu
    view->textMenu()->hide();
    QContextMenuEvent withText(QContextMenuEvent::Mouse, p, view->viewport()->mapToGlobal(p));
    QApplication::sendEvent(view->viewport(), &withText);
    EXPECT_TRUE(view->textMenu()->isVisible());
    view->textMenu()->hide();

    // A region opens its menu only in the picture mode.
    view->setSelectImageMode();
    drag(at(1, 20, 20), at(1, 120, 120));
    ASSERT_NE(view->regionSelection(), nullptr);
    QContextMenuEvent region(QContextMenuEvent::Mouse, p, view->viewport()->mapToGlobal(p));
    QApplication::sendEvent(view->viewport(), &region);
    EXPECT_TRUE(view->regionMenu()->isVisible());
    view->regionMenu()->hide();
}

TEST_F(PageToolsTest, ScannedAndOfdDocumentsDisableParagraphCopyAndPageText) {
    struct Case {
        const char* isScanFile;
        const char* suffix;
        bool enabled;
    } cases[] = {{"true", "pdf", false},
                 {"True", "pdf", true},
                 {"false", "pdf", true},
                 {nullptr, "pdf", true},
                 {"false", "ofd", false}};
    for (const Case& c : cases) {
        const QString pdf = makePdf(QStringLiteral("scan.%1").arg(c.suffix), 1);
        makeView(pdf);
        EXPECT_TRUE(view->enhancedCopyAction()->isEnabled()); // before the analysis arrives
        const QString xml = dir.filePath("common.xml");
        QFile f(xml);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray common = c.isScanFile
                                      ? QByteArray("<CommonDatas><fileType isScanFile=\"") +
                                            c.isScanFile + "\"/></CommonDatas>"
                                      : QByteArray();
        f.write("<Extract>" + common + "</Extract>");
        f.close();
        view->setExtractXmlFile(xml);
        EXPECT_EQ(view->enhancedCopyAction()->isEnabled(), c.enabled) << c.suffix;
        EXPECT_EQ(view->savePageTextAction()->isEnabled(), c.enabled) << c.suffix;
        QAction* savePage = nullptr;
        for (QAction* a : view->pageMenu()->actions())
            if (a->text() == QStringLiteral("当前页另存为..."))
                savePage = a;
        ASSERT_NE(savePage, nullptr);
        EXPECT_EQ(savePage->isEnabled(), c.enabled);
        router->remove(view);
        delete view;
        view = nullptr;
    }
}

TEST_F(PageToolsTest, WordCountEntryIsReadAtEachOpening) {
    makeView(makePdf("count.pdf", 1));
    QAction* entry = nullptr;
    for (QAction* a : view->pageMenu()->actions())
        if (a->text() == QStringLiteral("字数统计..."))
            entry = a;
    ASSERT_NE(entry, nullptr);
    view->pageMenu()->popup(QPoint(10, 10));
    EXPECT_FALSE(entry->isEnabled());
    view->pageMenu()->hide();
    view->setWordCountAvailable(true);
    view->pageMenu()->popup(QPoint(10, 10));
    EXPECT_TRUE(entry->isEnabled());
    view->pageMenu()->hide();
}

TEST_F(PageToolsTest, MultiClickSelectsWordLineAndPage) {
    makeView(makePdf("clicks.pdf", 2));
    view->setSelectTextMode();
    const QPoint word = at(1, 24, 36); // inside "Page"
    const auto clicks = [&](int n) {
        for (int i = 0; i < n; ++i) {
            mouse(QEvent::MouseButtonPress, word, Qt::LeftButton, Qt::LeftButton);
            mouse(QEvent::MouseButtonRelease, word, Qt::LeftButton, Qt::NoButton);
        }
    };
    // Each step waits for its own result: the previous step's selection is still there until
    // the click interval has passed, and a busy machine may take a while.
    const auto selected = [&](const QString& text) {
        return waitFor([&] {
            return view->hasTextSelection() && view->currentSelection()->text().trimmed() == text;
        });
    };
    // The clicks count only while the view has the focus. The text menu takes it when it opens
    // and gives it back when it closes, both reported by the window system, which a busy machine
    // may take a while to do: a late report of the opening would take the focus from the view
    // in the middle of the next clicks. The menu is closed once it has the focus, and the next
    // clicks wait until the view has it back, as a user's would find it.
    const auto focused = [&] { return view->hasFocus() || view->viewport()->hasFocus(); };
    const auto closeTextMenu = [&] {
        QMenu* menu = view->textMenu();
        if (!waitFor([menu] { return QGuiApplication::focusWindow() == menu->windowHandle(); }))
            return false;
        menu->hide();
        return waitFor(focused);
    };
    ASSERT_TRUE(focused());
    clicks(1);
    EXPECT_FALSE(waitFor([this] { return view->hasTextSelection(); }, 1500)); // selects nothing
    // The click's interval ended well within that wait; its timer runs now at the latest, so the
    // next clicks start a count of their own.
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->hasTextSelection());
    clicks(2);
    ASSERT_TRUE(selected(QStringLiteral("Page")));
    ASSERT_TRUE(closeTextMenu());
    clicks(3);
    ASSERT_TRUE(selected(QStringLiteral("Page 1 alpha")));
    ASSERT_TRUE(closeTextMenu());
    clicks(4);
    ASSERT_TRUE(waitFor([this] { return view->selectedPages() == QList<int>{0}; }));
    EXPECT_TRUE(view->currentSelection()->text().contains(QLatin1String("more text 1")));
    EXPECT_TRUE(view->pageSelectionMenu()->isVisible());
    view->pageSelectionMenu()->hide();
}

// Clicks on an annotation act on the annotation: a double click on a highlight in the hand tool
// neither selects the word under it nor leaves the tool.
TEST_F(PageToolsTest, ClicksOnAnAnnotationDoNotCountTowardsSelecting) {
    makeView(makePdf("clickmark.pdf", 1));
    view->addNoteHighlightText();
    drag(at(1, 5, 25), at(1, 200, 45));
    ASSERT_EQ(view->objects().size(), 1u);
    view->setHandMode();
    ASSERT_TRUE(view->hasFocus() || view->viewport()->hasFocus());
    const QPoint word = at(1, 24, 36); // inside "Page", under the highlight
    for (int i = 0; i < 2; ++i) {
        mouse(QEvent::MouseButtonPress, word, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, word, Qt::LeftButton, Qt::NoButton);
    }
    ASSERT_EQ(view->hoverObject(), view->objects().front());
    EXPECT_FALSE(waitFor([this] { return view->hasTextSelection(); }, 1500));
    EXPECT_EQ(view->toolMode(), ToolMode::Hand);
    EXPECT_EQ(view->selectedObject(), view->objects().front());
}

TEST_F(PageToolsTest, CtrlAOnceSelectsThePageTwiceAllPages) {
    makeView(makePdf("ctrla.pdf", 3));
    mouse(QEvent::MouseMove, at(1, 100, 100), Qt::NoButton, Qt::NoButton);
    view->onKeyCtrlAPressed();
    ASSERT_TRUE(waitFor([this] { return view->hasTextSelection(); }));
    EXPECT_EQ(view->toolMode(), ToolMode::SelectText);
    EXPECT_EQ(view->selectedPages(), QList<int>{0});
    view->pageSelectionMenu()->hide();

    view->onKeyCtrlAPressed();
    view->onKeyCtrlAPressed();
    ASSERT_TRUE(waitFor([this] { return view->selectedPages().size() == 3; }));
    EXPECT_TRUE(view->multiPageMenu()->isVisible());
    view->multiPageMenu()->hide();
}

TEST_F(PageToolsTest, CursorFollowsTheModeAndTheTextUnderThePointer) {
    makeView(makePdf("cursor.pdf", 2));
    const struct {
        std::function<void()> set;
        int shape;
    } cases[] = {{[this] { view->setHandMode(); }, 25},
                 {[this] { view->setSelectImageMode(); }, Qt::CrossCursor},
                 {[this] { view->setOcrMode(); }, Qt::ArrowCursor},
                 {[this] { view->setLineMode(); }, Qt::CrossCursor},
                 {[this] { view->setEraserMode(); }, 25},
                 {[this] { view->setOcrFullFileMode(); }, Qt::ArrowCursor},
                 {[this] { view->setSelectTextMode(); }, Qt::ArrowCursor}};
    for (const auto& c : cases) {
        c.set();
        EXPECT_EQ(view->cursorShape(), c.shape) << view->toolMode();
    }
    // Over a text region the select tool shows the text cursor.
    QRegion textArea(0, 0, 100000, 100000);
    view->setTextRegionReader([&](const QString&, const QVector<PageGeometry>&) {
        return QList<QRegion>() << textArea << QRegion();
    });
    const QString xml = dir.filePath("regions.xml");
    QFile(xml).open(QIODevice::WriteOnly);
    view->setExtractXmlFile(xml);
    QCursor::setPos(view->viewport()->mapToGlobal(at(1, 50, 50)));
    // The regions are read a moment after the file is set.
    EXPECT_TRUE(waitFor([this] {
        view->updateOverText();
        return view->overText();
    }));
    EXPECT_EQ(view->cursorShape(), 25);
}

TEST_F(PageToolsTest, SearchHitAndRegionHighlightGoToTheirPage) {
    makeView(makePdf("hits.pdf", 10));
    view->setPageShowMode(PageRender::SinglePage);
    view->showSearchHit(QVariantList{0, 6, 0, 2000, 3000, 5000, 4200, 1, 2}, true);
    EXPECT_EQ(view->currentPage(), 6);
    ASSERT_NE(view->currentSelection(), nullptr);
    EXPECT_EQ(view->currentSelection()->rects(), QVector<QRect>{QRect(2000, 3000, 3001, 1201)});
    EXPECT_EQ(view->currentSelection()->color(), QColor(179, 215, 254));
    view->showSearchHit(QVariantList{0, 2, 0, 900, 900, 100, 100}, false); // reversed: empty
    EXPECT_EQ(view->currentPage(), 2);
    EXPECT_TRUE(view->currentSelection()->marked());
    EXPECT_EQ(view->currentSelection()->rects().first().size(), QSize(0, 0));

    view->showRegionHighlight(8, QRectF(100.4, 200.6, 3000, 1000));
    EXPECT_EQ(view->currentPage(), 8);
    ASSERT_NE(view->regionHighlight(), nullptr);
    EXPECT_EQ(view->regionHighlight()->rect(), QRect(100, 201, 3000, 1000));
    view->clearRegionHighlight();
    EXPECT_TRUE(view->regionHighlight()->hidden());
}

TEST_F(PageToolsTest, FastSwipeRollsOnAndStopsAtTheEnd) {
    makeView(makePdf("fling.pdf", 12));
    QTouchDevice* device = QTest::createTouchDevice();
    const QPoint start(300, 500);
    QTest::touchEvent(view->viewport(), device).press(0, start, view->viewport());
    QTest::touchEvent(view->viewport(), device).move(0, start - QPoint(0, 200), view->viewport());
    const int afterFinger = view->verticalScrollBar()->value();
    EXPECT_GT(afterFinger, 0); // the finger moved the pages
    QTest::touchEvent(view->viewport(), device)
        .release(0, start - QPoint(0, 200), view->viewport());
    EXPECT_GT(view->rollSpeed(), 0);
    ASSERT_TRUE(waitFor([this] { return view->rollSpeed() == 0; }));
    EXPECT_GT(view->verticalScrollBar()->value(), afterFinger);

    // From near the end the roll stops at the last position.
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(bar->maximum() - 30);
    QTest::touchEvent(view->viewport(), device).press(0, start, view->viewport());
    QTest::touchEvent(view->viewport(), device).move(0, start - QPoint(0, 20), view->viewport());
    QTest::touchEvent(view->viewport(), device).release(0, start - QPoint(0, 20), view->viewport());
    ASSERT_TRUE(waitFor([this] { return view->rollSpeed() == 0; }));
    EXPECT_EQ(bar->value(), bar->maximum());
}

// Going to a page while a fling still rolls stops the roll there, instead of letting it carry
// the view on past the page.
TEST_F(PageToolsTest, GoingToAPageStopsARunningRoll) {
    makeView(makePdf("flingstop.pdf", 12));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(300, 300));
    ASSERT_EQ(QApplication::focusWidget(), view);
    QTouchDevice* device = QTest::createTouchDevice();
    const QPoint start(300, 500);
    QTest::touchEvent(view->viewport(), device).press(0, start, view->viewport());
    QTest::touchEvent(view->viewport(), device).move(0, start - QPoint(0, 200), view->viewport());
    QTest::touchEvent(view->viewport(), device)
        .release(0, start - QPoint(0, 200), view->viewport());
    ASSERT_GT(view->rollSpeed(), 0);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    EXPECT_EQ(view->rollSpeed(), 0);
    EXPECT_EQ(view->currentPage(), 1);
    const int top = view->verticalScrollBar()->value();
    QTest::qWait(200); // several steps of a roll that went on
    EXPECT_EQ(view->verticalScrollBar()->value(), top);
    EXPECT_EQ(view->currentPage(), 1);
}

// Closing the view takes what is selected and marked in it along.
TEST_F(PageToolsTest, ClosingDropsTheSelectionAndHidesTheRegionHighlight) {
    makeView(makePdf("closing.pdf", 2));
    view->setSelectTextMode();
    drag(at(1, 5, 25), at(1, 200, 65));
    ASSERT_TRUE(view->hasTextSelection());
    ASSERT_TRUE(waitFor([this] { return view->textMenu()->isVisible(); }));
    view->textMenu()->hide();
    view->showRegionHighlight(1, QRectF(2000, 3000, 3000, 1000));
    ASSERT_FALSE(view->regionHighlight()->hidden());

    view->close();
    EXPECT_TRUE(view->isClosing());
    EXPECT_FALSE(view->hasTextSelection());
    EXPECT_TRUE(view->textSelections().empty());
    EXPECT_TRUE(view->regionHighlight()->hidden());
}

TEST(LinkPolicy, OnlyWebAndMailOpenOnOneClick) {
    using linkpolicy::Decision;
    const struct {
        const char* url;
        Decision decision;
    } cases[] = {{"https://example.org/a", Decision::Open},
                 {"HTTP://example.org", Decision::Open},
                 {"mailto:someone@example.org", Decision::Open},
                 {"file:///etc/passwd", Decision::Ask},
                 {"palimo9://open?x", Decision::Ask},
                 {"javascript:alert(1)", Decision::Ask},
                 {"no scheme at all", Decision::Refuse},
                 {"http://", Decision::Refuse},
                 {"", Decision::Refuse}};
    for (const auto& c : cases)
        EXPECT_EQ(linkpolicy::decide(QUrl(QString::fromUtf8(c.url), QUrl::StrictMode)), c.decision)
            << c.url;

    QStringList opened;
    const auto opener = [&](const QUrl& u) {
        opened << u.toString();
        return true;
    };
    ScopedDialogAnswers answers;
    EXPECT_TRUE(linkpolicy::openLink("https://example.org", nullptr, opener));
    EXPECT_TRUE(answers.requests().isEmpty()); // no question for the web
    answers.push(int(QMessageBox::No));
    EXPECT_FALSE(linkpolicy::openLink("file:///tmp/run.sh", nullptr, opener));
    answers.push(int(QMessageBox::Yes));
    EXPECT_TRUE(linkpolicy::openLink("file:///tmp/doc.pdf", nullptr, opener));
    EXPECT_EQ(answers.requests().size(), 2);
    EXPECT_EQ(opened, (QStringList{"https://example.org", "file:///tmp/doc.pdf"}));
}

} // namespace

TEST(QuadCurvePath, SegmentsAndTails) {
    auto elementsOf = [](const QPainterPath& p) {
        QString s;
        for (int i = 0; i < p.elementCount(); ++i) {
            const QPainterPath::Element e = p.elementAt(i);
            s += QStringLiteral("%1(%2,%3)").arg(int(e.type)).arg(e.x).arg(e.y);
        }
        return s;
    };
    // Element types: 0 move, 1 line, 2 curve, 3 curve data. A line to the point itself is
    // dropped by Qt, leaving the point.
    EXPECT_EQ(elementsOf(buildQuadCurvePath(std::vector<QPointF>{})), "0(0,0)");
    EXPECT_EQ(elementsOf(buildQuadCurvePath(std::vector<QPointF>{{1.4, 2.6}})), "0(1,3)");
    EXPECT_EQ(elementsOf(buildQuadCurvePath(std::vector<QPointF>{{1, 2}, {5.5, 6}})),
              "0(1,2)1(6,6)");
    QHash<int, QPainterPath> segments;
    const std::vector<QPointF> five{{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}};
    for (int n = 3; n <= 5; ++n) {
        segments.clear();
        buildQuadCurvePath(std::vector<QPointF>(five.begin(), five.begin() + n), &segments);
        // 3 and 4 points: one curve and a tail; 5: two curves and a one-point tail.
        EXPECT_EQ(segments.size(), n == 5 ? 3 : 2) << n;
        EXPECT_EQ(segments[0].elementAt(0).type, QPainterPath::MoveToElement);
        EXPECT_EQ(segments[0].elementAt(1).type, QPainterPath::CurveToElement);
        EXPECT_EQ(segments[0].currentPosition(), QPointF(10, 10));
    }
    EXPECT_EQ(segments[1].elementAt(0), five[2]);
    EXPECT_EQ(segments[1].currentPosition(), QPointF(20, 20));
    EXPECT_EQ(segments[2].elementCount(), 1); // the one-point tail at point 4
    EXPECT_EQ(QPointF(segments[2].elementAt(0)), five[4]);
    segments.clear();
    buildQuadCurvePath(std::vector<QPointF>(five.begin(), five.begin() + 4), &segments);
    EXPECT_EQ(segments[1].elementCount(), 2); // the two-point tail (2, 3)
}

namespace {

// "当前页另存为..." proposes "新建文本文档.txt" in the document's folder, which another user may
// write: what they planted at that name before the user pressed Enter gets nothing. A link is
// replaced by the page's text, never written through (the file it named stays as it was or is
// never made); their FIFO is refused and the user is told.
class PageTextSaveAs : public PageToolsTest,
                       public ::testing::WithParamInterface<testsupport::Plant> {};

TEST_P(PageTextSaveAs, NothingIsWrittenThroughWhatWasPlantedAtTheProposedName) {
    makeView(makePdf("shared.pdf", 2));
    const QString xml = dir.filePath("extract.xml");
    QFile f(xml);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<Extract></Extract>");
    f.close();
    view->setExtractXmlFile(xml);
    view->setFullTextReader([](const QString&, const QList<int>& pages) {
        return QStringLiteral("页面文字 %1").arg(pages.value(0));
    });
    const QString proposed = dir.filePath(QStringLiteral("新建文本文档.txt"));
    testsupport::Planted planted(GetParam(), QFile::encodeName(proposed).toStdString(),
                                 QFile::encodeName(dir.filePath("victim")).toStdString());
    if (!planted.ready())
        GTEST_SKIP() << planted.why();
    ScopedDialogAnswers answers;
    answers.push([](const ModalRequest& r) { return QVariant(r.folder); }); // Enter: the proposal
    Toast::instance().dialog()->text()->clear();

    // A right-click on the page opens its menu; the item is pressed there.
    const QPoint p = at(1, 100, 100);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, p, view->viewport()->mapToGlobal(p));
    QApplication::sendEvent(view->viewport(), &rightClick);
    QMenu* menu = view->pageMenu();
    ASSERT_TRUE(menu->isVisible());
    QAction* savePage = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("当前页另存为..."))
            savePage = a;
    ASSERT_NE(savePage, nullptr);
    ASSERT_TRUE(savePage->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(savePage).center());
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(answers.requests().first().folder, proposed);
    EXPECT_EQ(planted.harm(), "");
    if (GetParam() == testsupport::Plant::ForeignFifo) {
        EXPECT_EQ(planted.atPath(), "fifo");
        EXPECT_TRUE(
            Toast::instance().dialog()->text()->text().startsWith(QStringLiteral("保存失败：")))
            << Toast::instance().dialog()->text()->text().toStdString();
    } else {
        EXPECT_EQ(planted.atPath(), "file");
        EXPECT_EQ(QString::fromStdString(
                      testsupport::Planted::read(QFile::encodeName(proposed).toStdString())),
                  QStringLiteral("页面文字 0"));
    }
}

INSTANTIATE_TEST_SUITE_P(Plants, PageTextSaveAs, testsupport::everyPlant(),
                         testsupport::plantTestName);

} // namespace
