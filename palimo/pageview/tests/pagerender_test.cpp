// The page view over the real engine and generated PDFs: rendering and painting, render
// results and progress answers, buffer ownership, settings, geometry queries, re-opening,
// releasing and the view state. Engine calls are checked in the engine's recording file.
#include "foundation/files/engineopen.h"
#include "enginerouter.h"
#include "testhost.h"
#include "viewtestsupport.h"

#include "annotations/model/notefactory.h"
#include "annotations/model/noteobject.h"
#include "annotations/model/notetypes.h"
#include "foundation/files/fileidentity.h"
#include "pageview/render/documentrelease.h"
#include "pageview/view/pagerender.h"

#include <docora.h>
#include <pdffixture.h>

#include <QApplication>
#include <QFile>
#include <QPaintEvent>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

// Test messages show Qt text as UTF-8.
std::ostream& operator<<(std::ostream& os, const QString& s)
{
    return os << s.toStdString();
}

namespace {

// Every engine call of this program is recorded; tests read the lines after their start.
const QString& tracePath()
{
    static const QString path = viewtest::startTrace(QStringLiteral("pageview-trace"));
    return path;
}

QStringList traceLines(qint64 from)
{
    return viewtest::traceLines(tracePath(), from);
}

qint64 traceSize()
{
    return viewtest::traceSize(tracePath());
}

using viewtest::linesOf;

QString hexPointer(const void* p)
{
    return QString::asprintf("0x%llx", static_cast<unsigned long long>(uintptr_t(p)));
}

using testsupport::waitFor;

// An RGB888 buffer the view takes and frees with entry 365 (malloc, like the engine's).
void* rgbBuffer(int w, int h)
{
    const int stride = (w * 3 + 3) & ~3;
    return std::calloc(size_t(stride) * h, 1);
}

class PageViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tracePath();
        ASSERT_TRUE(dir.isValid());
        router = std::make_unique<EngineRouter>();
        host.current = &window;
    }

    void TearDown() override
    {
        for (auto& v : views)
            destroy(v);
        QCoreApplication::processEvents();
        router.reset();
        joinDocumentCloseThreads();
    }

    // pages of w x h points; page k has a black square at (20, 20) of 100 points.
    QString makePdf(const QString& name, int pages, QSizeF size = QSizeF(200, 300))
    {
        testsupport::PdfFixture f;
        for (int i = 0; i < pages; ++i) {
            f.addPage(size.width(), size.height());
            f.rect(20, 20, 100, 100, true);
        }
        const QString path = dir.filePath(name);
        f.save(path.toStdString());
        return path;
    }

    std::pair<void*, void*> open(const QString& path)
    {
        const EngineOpen opened = openEngineDocument(path);
        void* doc = opened.document;
        void* ctx = opened.context;
        EXPECT_NE(doc, nullptr);
        return {doc, ctx};
    }

    PageRender* makeView(const QString& path, int viewIndex = 0, const QString& json = QString(),
                         std::pair<void*, void*> handles = {})
    {
        if (!handles.first)
            handles = open(path);
        auto* view = new PageRender(&host, nullptr, viewIndex, &window, path, handles.first,
                                    handles.second, json);
        // Initialisation ends on a later loop turn; tests count the events that follow it.
        QSignalSpy initialised(view, &PageRender::initDoneSignal);
        router->add(view, handles.first);
        views.push_back(view);
        view->resize(600, 500);
        view->show();
        EXPECT_TRUE(waitFor([&] { return view->zoomPercent() > 0 && initialised.count() > 0; }));
        return view;
    }

    void destroy(PageRender*& view)
    {
        if (!view)
            return;
        router->remove(view);
        delete view;
        view = nullptr;
    }

    QTemporaryDir dir;
    TestHost host;
    QWidget window;
    std::unique_ptr<EngineRouter> router;
    std::vector<PageRender*> views;
};

} // namespace

TEST_F(PageViewTest, RendersTheVisiblePageThroughTheEngineAndPaintsIt)
{
    const qint64 start = traceSize();
    PageRender* view = makeView(makePdf("a.pdf", 3));
    ASSERT_TRUE(viewtest::waitForPicture(view, 1));
    EXPECT_EQ(view->zoomPercent(), 100); // actual size
    const QImage shot = view->viewport()->grab().toImage();
    const QPoint page = view->getPagePosition(0, true);
    const double px = view->layoutState().dpi / 72.0; // pixels per point at 100 %
    EXPECT_EQ(shot.pixelColor(page + QPoint(int(70 * px), int(70 * px))), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(page + QPoint(int(150 * px), int(250 * px))), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(3, 3), QColor(0, 255, 0)); // the gap colour above the first page

    const QStringList lines = traceLines(start);
    const QStringList requests = linesOf(lines, 363);
    ASSERT_GE(requests.size(), 2);
    // First request for page 1: try, then render, at the render dpi and view index 0.
    EXPECT_TRUE(requests[0].contains(QString(" %1 0 100 ").arg(1 | 0x30000 | kDocoraRender32))) << requests[0];
    EXPECT_TRUE(requests[0].contains(QString(" %1 0 0 -> 1").arg(view->renderDpi()))) << requests[0];
    // The neighbour comes ahead in the same 32-bit words, drawn as they are.
    const QString neighbourRequest = QString(" %1 0 100 ").arg(2 | 0x20000 | kDocoraRender32);
    EXPECT_TRUE(requests.filter(neighbourRequest).size() >= 1) << requests.join('\n');
    ASSERT_TRUE(viewtest::waitForPicture(view, 2));
    PageCacheEntry* neighbour = view->requestPage(2, 100);
    ASSERT_TRUE(neighbour);
    EXPECT_EQ(neighbour->image.format(), QImage::Format_RGB32);
    PageCache::release(neighbour);
    // The frame never waited for a synchronous render on the GUI thread.
    EXPECT_TRUE(linesOf(lines, 360).isEmpty());
    EXPECT_TRUE(linesOf(lines, 321).isEmpty());
}

TEST_F(PageViewTest, EveryRenderBufferIsFreedExactlyOnce)
{
    const qint64 start = traceSize();
    PageRender* view = makeView(makePdf("b.pdf", 30));
    ASSERT_TRUE(viewtest::waitForPicture(view, 1));
    const auto deliveredBuffers = [&] {
        std::map<QString, int> delivered;
        for (void* p : router->deliveredBuffers())
            ++delivered[hexPointer(p)];
        return delivered;
    };
    for (int page = 2; page <= 30; page += 3) { // fast scrolling leaves unwanted results behind
        view->gotoPage(page, -1, -1, 0, false);
        view->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    view->setZoomPercent(150);
    view->viewport()->repaint();
    ASSERT_TRUE(waitFor([&] { return deliveredBuffers().size() > 3; }));
    view->close(); // closeDocument drops what is still queued
    destroy(views[0]);
    joinDocumentCloseThreads(); // no picture of the document comes after its release
    QCoreApplication::processEvents(); // late pictures are freed by the router
    const std::map<QString, int> delivered = deliveredBuffers();
    std::map<QString, int> freed;
    for (const QString& l : linesOf(traceLines(start), 365))
        ++freed[l.section(' ', 2, 2)];
    EXPECT_EQ(freed, delivered);
}

TEST_F(PageViewTest, AnswersTheEnginesProgressQuestions)
{
    PageRender* view = makeView(makePdf("c.pdf", 12));
    ASSERT_TRUE(viewtest::waitForPicture(view, 1)); // the first result is taken: ordinary rules apply
    const int z = view->zoomPercent();
    ASSERT_EQ(view->firstVisiblePage(), 1);
    const int last = view->lastVisiblePage();
    struct Case {
        const char* name;
        int page, zoomAndFlags, part, answer;
    };
    const Case cases[] = {
        {"already cached at that zoom", 1, z | 0x30000, 0, 0},
        {"unflagged at the view's zoom", last, z, 0, view->pageCache().contains(view->document(), last, 0, z) ? 0 : 1},
        {"unflagged at another zoom", last, z + 7, 0, 0},
        {"flagged at another zoom", last, (z + 7) | 0x40000, 0, 1},
        {"prefetch of the next page", last + 1, (z + 7) | 0x20000, 0, 1},
        {"a rotated part is never rendered", last, (z + 7) | 0x40000, 90, 0},
        {"far from the visible pages", last + 2, z | 0x30000, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view->onRenderProgress(c.page, c.zoomAndFlags, c.part), c.answer) << c.name;
    QWidget other;
    host.current = &other;
    EXPECT_EQ(view->onRenderProgress(last, (z + 7) | 0x40000, 0), 0) << "background tab";
    host.current = &window;
    view->closeDocument();
    EXPECT_EQ(view->onRenderProgress(last, (z + 7) | 0x40000, 0), 0) << "closing";
}

TEST_F(PageViewTest, KeepsOnlyResultsNearTheVisiblePages)
{
    PageRender* view = makeView(makePdf("d.pdf", 30));
    ASSERT_TRUE(viewtest::waitForPicture(view, 1));
    const int z = view->zoomPercent();
    const int near = view->lastVisiblePage() + 1;
    QList<int> cachedPages; // the consumer reports every picture it cached
    QObject::connect(view, &PageRender::updateViewSignal, view, [&](int page) { cachedPages << page; });
    void* farBuffer = rgbBuffer(8, 8);
    const qint64 start = traceSize();
    view->readerMessage(20, z + 1, 0, 96, 0, 0, 8, 8, 8 * 24, farBuffer);
    view->readerMessage(near, z + 1, 0, 96, 0, 0, 8, 8, 8 * 24, rgbBuffer(8, 8));
    void* outside = rgbBuffer(8, 8);
    view->readerMessage(31, z + 1, 0, 96, 0, 0, 8, 8, 8 * 24, outside); // no such page
    ASSERT_TRUE(waitFor([&] { return cachedPages.contains(near); }));
    // Newest first: the far result may still wait behind the near one.
    ASSERT_TRUE(waitFor([&] {
        return !linesOf(traceLines(start), 365).filter(hexPointer(farBuffer)).isEmpty();
    })) << "the far result's buffer was never freed";
    EXPECT_FALSE(cachedPages.contains(20));
    const QStringList freed = linesOf(traceLines(start), 365);
    EXPECT_EQ(freed.filter(hexPointer(farBuffer)).size(), 1);
    EXPECT_EQ(freed.filter(hexPointer(outside)).size(), 1);

    QWidget other;
    host.current = &other; // another document window is current: even visible pages are dropped
    void* hidden = rgbBuffer(8, 8);
    const qint64 second = traceSize();
    view->readerMessage(1, z + 2, 0, 96, 0, 0, 8, 8, 8 * 24, hidden);
    ASSERT_TRUE(waitFor([&] { return !linesOf(traceLines(second), 365).filter(hexPointer(hidden)).isEmpty(); }));
    EXPECT_FALSE(view->pageCache().contains(view->document(), 1, 0, z + 2));
}

// Records, for every paint of the viewport, whether the page's picture was in the cache then.
class PaintWatch : public QObject {
public:
    PaintWatch(PageRender* view, int page) : m_view(view), m_page(page)
    {
        view->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            withPicture.push_back(m_view->pageCache().contains(m_view->document(), m_page, 0,
                                                               m_view->zoomPercent()));
        return false;
    }
    std::vector<bool> withPicture;

private:
    PageRender* m_view;
    int m_page;
};

TEST_F(PageViewTest, AJumpToAPageBeingRenderedKeepsTheLastFrameUntilItsPictureComes)
{
    PageRender* view = makeView(makePdf("hold.pdf", 12));
    ASSERT_TRUE(viewtest::waitForPicture(view, 1));
    view->viewport()->repaint();
    const int z = view->zoomPercent();
    QWidget other;
    // The page as the engine starts rendering it, with nothing else of the view's on its way:
    // while another window is current, the engine's renders for the view are refused.
    const auto renderingOnly = [&](int page) {
        ASSERT_TRUE(viewtest::waitForPicture(view, page)); // rendered ahead: none in flight
        host.current = &other;
        view->clearPageCache();
        host.current = &window;
        ASSERT_EQ(view->onRenderProgress(page, z | 0x20000, 0), 1);
        host.current = &other;
    };

    const int page = view->lastVisiblePage() + 1;
    renderingOnly(page);
    PaintWatch watch(view, page);
    view->gotoPage(page, -1, -1, 0, false);
    QCoreApplication::sendPostedEvents(); // where the jump's repaint would come
    EXPECT_TRUE(watch.withPicture.empty());
    host.current = &window;
    const QSize size = view->getPageRect(page - 1).size();
    view->readerMessage(page, z, 0, view->renderDpi(), 0, 0, size.width(), size.height(),
                        size.width() * 4 * size.height(),
                        std::calloc(size_t(size.width()) * 4 * size.height(), 1));
    ASSERT_TRUE(waitFor([&] { return !watch.withPicture.empty(); }));
    EXPECT_EQ(watch.withPicture, std::vector<bool>(watch.withPicture.size(), true));

    // A picture that does not come holds the frame only a moment.
    const int next = view->lastVisiblePage() + 1;
    renderingOnly(next);
    PaintWatch nextWatch(view, next);
    view->gotoPage(next, -1, -1, 0, false);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(nextWatch.withPicture.empty());
    ASSERT_TRUE(waitFor([&] { return !nextWatch.withPicture.empty(); }));
    EXPECT_FALSE(nextWatch.withPicture.front());
    host.current = &window;
}

TEST_F(PageViewTest, SettingsChooseTheLayoutAndTheZoom)
{
    const QString path = makePdf("e.pdf", 4);
    struct Case {
        bool single, continuous;
        int scaleSetting;
        int showMode, scaleMode, zoom; // zoom -1: computed by the mode
    };
    const Case cases[] = {
        {true, true, 1, 1, LayoutState::ActualSize, 100},
        {true, false, 2, 0, LayoutState::FitWidth, -1},
        {false, true, 3, 3, LayoutState::FitHeight, -1},
        {false, false, 0, 2, LayoutState::Automatic, -1},
        {true, true, 150, 1, LayoutState::Custom, 150},
        {true, true, 500, 1, LayoutState::Custom, 300},
        {true, true, -3, 1, LayoutState::Custom, 25},
    };
    for (const Case& c : cases) {
        host.single = c.single;
        host.continuous = c.continuous;
        host.scaleMode = c.scaleSetting;
        PageRender* view = makeView(path);
        EXPECT_EQ(view->pageShowMode(), c.showMode) << c.scaleSetting;
        const int mode = view->layoutState().scaleMode;
        if (c.scaleMode == LayoutState::Automatic) // becomes fit width when that is 150 % or less
            EXPECT_TRUE(mode == LayoutState::Automatic || mode == LayoutState::FitWidth) << mode;
        else
            EXPECT_EQ(mode, c.scaleMode) << c.scaleSetting;
        if (c.zoom > 0)
            EXPECT_EQ(view->zoomPercent(), c.zoom) << c.scaleSetting;
        EXPECT_GE(view->zoomPercent(), LayoutState::kMinimumZoom);
        destroy(views.back());
        views.pop_back();
    }
}

TEST_F(PageViewTest, ZoomPercentIsClamped)
{
    PageRender* view = makeView(makePdf("f.pdf", 2));
    EXPECT_TRUE(view->setZoomPercent(20));
    EXPECT_EQ(view->zoomPercent(), 25);
    EXPECT_EQ(view->scaleMode(), LayoutState::Custom);
    EXPECT_EQ(view->scale(), 25 * view->layoutState().dpi);
    EXPECT_TRUE(view->setZoomPercent(400));
    EXPECT_EQ(view->zoomPercent(), 300);
    EXPECT_FALSE(view->setZoomPercent(300));
}

TEST_F(PageViewTest, GeometryQueries)
{
    testsupport::PdfFixture f;
    f.addPage(200, 300);
    f.addPage(300, 300); // square: portrait
    f.addPage(400, 200); // landscape
    for (int i = 0; i < 5; ++i)
        f.addPage(200, 300);
    const QString path = dir.filePath("g.pdf");
    f.save(path.toStdString());
    PageRender* view = makeView(path);
    EXPECT_EQ(view->countPagesByOrientation(true), 1);
    EXPECT_EQ(view->countPagesByOrientation(false), 7);
    EXPECT_EQ(view->getPageOrientations().value(2).toBool(), true);
    EXPECT_EQ(view->getPageRect(-1), QRect(0, 0, 0, 0));
    EXPECT_EQ(view->getPageRect(8), QRect(0, 0, 0, 0));
    EXPECT_EQ(view->getPagePosition(99, true), QPoint(0, 0));

    const QRect page2 = view->getPageRect(1);
    view->verticalScrollBar()->setValue(page2.y() + page2.height() / 2);
    const QPoint scroll = view->getScrollOffset();
    EXPECT_EQ(view->getPagePosition(1, true), page2.topLeft() - scroll);
    const QRect visible = view->getVisiblePageRect(1, true, false);
    EXPECT_EQ(visible.top(), scroll.y() - page2.y()); // the hidden height
    EXPECT_EQ(visible.bottom(), page2.height() - 1);
    const QRect units = view->getVisiblePageRect(1, true, true);
    EXPECT_NEAR(units.height(), visible.height() * 720000.0 / view->scale(), 1);
    EXPECT_EQ(view->clipToViewport(QRect(0, scroll.y() + 5000, 50, 50)), QRect(0, 0, 0, 0));
    EXPECT_EQ(view->clipToViewport(QRect(10, scroll.y() + 10, 50, 50)), QRect(10, 10, 50, 50));
}

TEST_F(PageViewTest, ReopeningKeepsTheOldDocumentWhenTheOpenFails)
{
    const QString path = makePdf("h.pdf", 3);
    PageRender* view = makeView(path);
    void* oldDoc = view->document();
    void* oldContext = view->openContext();
    QFile::rename(path, path + ".away");
    const qint64 start = traceSize();
    EXPECT_FALSE(view->openDocument());
    EXPECT_EQ(view->document(), oldDoc);
    EXPECT_EQ(view->openContext(), oldContext);
    QStringList lines = traceLines(start);
    EXPECT_TRUE(linesOf(lines, 7).isEmpty());
    EXPECT_EQ(linesOf(lines, 8).size(), 1); // the failed open's own context

    QFile::rename(path + ".away", path);
    const qint64 second = traceSize();
    ASSERT_TRUE(view->openDocument());
    router->remove(view);
    router->add(view, view->document());
    EXPECT_NE(view->document(), oldDoc);
    lines = traceLines(second);
    EXPECT_EQ(linesOf(lines, 7).filter(hexPointer(oldDoc)).size(), 1);
    EXPECT_EQ(linesOf(lines, 8).filter(hexPointer(oldContext)).size(), 1);
    EXPECT_EQ(linesOf(lines, 361).size(), 1); // the text-repair folder of the new handle
    view->repaint();
    EXPECT_TRUE(viewtest::waitForPicture(view, view->currentPage()));
}

TEST_F(PageViewTest, OnlyTheMainViewReleasesTheDocument)
{
    const QString path = makePdf("i.pdf", 3);
    const auto handles = open(path);
    PageRender* main = makeView(path, 0, QString(), handles);
    PageRender* second = makeView(path, 1, QString(), handles);
    main->setBrotherView(second);
    second->setBrotherView(main);
    qint64 start = traceSize();
    destroy(views[1]);
    QStringList lines = traceLines(start);
    EXPECT_TRUE(linesOf(lines, 136).isEmpty());
    EXPECT_TRUE(linesOf(lines, 8).isEmpty());
    EXPECT_EQ(main->brotherView(), nullptr);

    start = traceSize();
    destroy(views[0]);
    joinDocumentCloseThreads();
    lines = traceLines(start);
    EXPECT_EQ(linesOf(lines, 136).filter(hexPointer(handles.first)).size(), 1);
    EXPECT_EQ(linesOf(lines, 8).filter(hexPointer(handles.second)).size(), 1);
}

TEST_F(PageViewTest, HistoryAndStoredReadingPosition)
{
    const QString path = makePdf("j.pdf", 10);
    PageRender* view = makeView(path, 0, R"({"page": 4, "x": 0, "y": 0})");
    view->setLastReadJson(R"({"page": 4, "x": 0, "y": 10})");
    view->gotoLastReadPosition(false);
    EXPECT_EQ(view->currentPage(), 4);
    ASSERT_GE(view->history().backCount(), 1);
    EXPECT_EQ(view->history().top()->page, 4);
    const double y = HISView(view->lastReadJson()).y; // 10 % of the page below the band's top
    EXPECT_GT(y, 0);
    EXPECT_LT(y, 10);

    view->gotoPage(8, -1, -1, 0, false);
    EXPECT_EQ(view->history().top()->page, 8);
    EXPECT_EQ(HISView(view->lastReadJson()).page, 8); // the place scrolled to is the one stored
    const int entries = view->history().backCount();
    view->goBackward();
    EXPECT_EQ(view->currentPage(), 4);
    EXPECT_EQ(view->history().backCount(), entries - 1); // the step itself records nothing
    EXPECT_EQ(view->currentView().page, 4);
    view->gotoPage(9, -1, -1, 0, false); // moving on: the place to store follows
    EXPECT_EQ(view->getReadPositionJson().value("page").toInt(), 9);
    EXPECT_FALSE(view->history().canGoForward()); // a new place drops the forward states
    view->close();
    // Stored under the document's id, which its digest read off the window's thread gives.
    ASSERT_TRUE(testsupport::waitFor([&] { return !host.savedPositions.isEmpty(); }));
    ASSERT_EQ(host.savedPositions.size(), 1);
    EXPECT_TRUE(host.savedPositions[0].startsWith(getFileID(view->canonicalPath()) + " {"));
    EXPECT_EQ(HISView(host.savedPositions[0].section(' ', 1)).page, 9);
}

TEST_F(PageViewTest, EngineDocumentEvents)
{
    PageRender* view = makeView(makePdf("k.pdf", 3));
    int catalogs = 0;
    QObject::connect(view, &PageRender::catalogDoneSignal, [&] { ++catalogs; });
    const QRect before = view->getPageRect(0);
    emit view->readerMessageSignal(6, 0);
    emit view->readerMessageSignal(5, 99); // no such page
    emit view->readerMessageSignal(8, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(catalogs, 1);
    EXPECT_EQ(view->getPageRect(0), before);
    EXPECT_TRUE(view->isTextReady());
    EXPECT_EQ(view->layoutState().pageSizes.value(0), QSize(20000, 30000));
}

TEST_F(PageViewTest, RotatedViewStillRendersAndTurnsThePicture)
{
    PageRender* view = makeView(makePdf("l.pdf", 3));
    ASSERT_TRUE(viewtest::waitForPicture(view, 1));
    view->setRotation(90);
    EXPECT_EQ(view->pageRotation(1), 90);
    EXPECT_EQ(view->getPageRect(0).width() > view->getPageRect(0).height(), true);
    // The engine renders unrotated and asks with part 0: a rotated view still wants it.
    const int z = view->zoomPercent();
    EXPECT_EQ(view->onRenderProgress(1, (z + 3) | 0x40000, 0), 1);
    view->viewport()->repaint();
    ASSERT_TRUE(viewtest::waitForPicture(view, 1));
    const QImage shot = view->viewport()->grab().toImage();
    const QPoint page = view->getPagePosition(0, true);
    const double px = view->layoutState().dpi / 72.0;
    // The square at the page's top-left corner turns to its top-right corner.
    EXPECT_EQ(shot.pixelColor(page + QPoint(int(230 * px), int(70 * px))), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(page + QPoint(int(70 * px), int(70 * px))), QColor(Qt::white));
}

TEST_F(PageViewTest, EmbeddedNotesAreTakenInOnce)
{
    testsupport::PdfFixture f;
    f.addPage(200, 300);
    f.attach("docora-notes.xml", "<Package><Note-Package/></Package>");
    const QString path = dir.filePath("m.pdf");
    f.save(path.toStdString());
    const auto handles = open(path);
    auto* view = new PageRender(&host, nullptr, 0, &window, path, handles.first, handles.second,
                                QString());
    router->add(view, handles.first);
    views.push_back(view);
    QList<bool> reads; // the colour flag of every note text handed to the annotation model
    view->setNoteXmlReader([&](const QByteArray& xml, bool swapped, QMap<int, int>& rotations) {
        EXPECT_EQ(xml, QByteArray("<Package><Note-Package/></Package>"));
        reads << swapped;
        rotations[0] = 90; // the note file keeps page 1 turned
        return 1;
    });
    int haveNotes = 0, finished = 0, started = 0;
    QObject::connect(view, &PageRender::haveNotes, [&](bool b) { haveNotes += b ? 1 : 0; });
    QObject::connect(view, &PageRender::localObjectsAddFinished, [&] { ++finished; });
    QObject::connect(view, &PageRender::startLoadNewNotes, [&] { ++started; });
    ASSERT_TRUE(waitFor([&] { return started == 1; }));
    EXPECT_EQ(reads, QList<bool>{true}); // notes stored in a document keep red and blue swapped
    EXPECT_EQ(haveNotes, 1);
    EXPECT_EQ(finished, 1);
    view->readerMessage(7, 0); // "embedded notes ready" after they were read: no second copy
    EXPECT_EQ(reads.size(), 1);
    EXPECT_EQ(view->pageRotation(1), 90);
    EXPECT_GT(view->getPageRect(0).width(), view->getPageRect(0).height()); // laid out turned

    const QString plainPath = makePdf("n.pdf", 1);
    const auto plainHandles = open(plainPath);
    auto* plain = new PageRender(&host, nullptr, 0, &window, plainPath, plainHandles.first,
                                 plainHandles.second, QString());
    router->add(plain, plainHandles.first);
    views.push_back(plain);
    int plainStarted = 0, plainFinished = 0;
    QObject::connect(plain, &PageRender::startLoadNewNotes, [&] { ++plainStarted; });
    QObject::connect(plain, &PageRender::localObjectsAddFinished, [&] { ++plainFinished; });
    ASSERT_TRUE(waitFor([&] { return plainStarted == 1; }));
    // Nothing to read, yet the end is announced: the note list then lists the notes made later.
    EXPECT_EQ(plainFinished, 1);
}

TEST_F(PageViewTest, PagesOfASpreadShareNoBorderLine)
{
    host.single = false;
    host.continuous = false;
    host.showGap = false;
    PageRender* view = makeView(makePdf("o.pdf", 4));
    ASSERT_EQ(view->pageShowMode(), PageRender::Facing);
    ASSERT_TRUE(viewtest::waitForPicture(view, 1));
    ASSERT_TRUE(viewtest::waitForPicture(view, 2));
    const QImage shot = view->viewport()->grab().toImage();
    const QRect left = view->getPageRect(0).translated(-view->getScrollOffset());
    const QRect right = view->getPageRect(1).translated(-view->getScrollOffset());
    ASSERT_EQ(left.right() + 1, right.left());
    const int y = left.center().y() + left.height() / 4; // below the black squares
    const QColor border(209, 209, 209);
    EXPECT_EQ(shot.pixelColor(left.left(), y), border);
    EXPECT_EQ(shot.pixelColor(right.right(), y), border);
    EXPECT_EQ(shot.pixelColor(left.right(), y), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(right.left(), y), QColor(Qt::white));
}

// Every page is framed by one-pixel lines on its own outermost pixels: the corners and the
// middle of each side are the border colour, the pixels inside white, those above and to the
// left the gap.
TEST_F(PageViewTest, PageBorderLiesOnThePagesOuterPixels)
{
    PageRender* view = makeView(makePdf("b.pdf", 3));
    ASSERT_TRUE(viewtest::waitForPicture(view, 1));
    view->viewport()->repaint();
    const QImage shot = view->viewport()->grab().toImage();
    const QRect page = view->getPageRect(0).translated(-view->getScrollOffset());
    ASSERT_TRUE(shot.rect().contains(page.topLeft() - QPoint(1, 1)));
    ASSERT_TRUE(shot.rect().contains(QPoint(page.right(), page.top() + 40)));
    const QColor border(209, 209, 209);
    const QColor gap = host.gapBackground();
    const int midX = page.left() + 30; // the fixture's page is white there
    const int midY = page.top() + 40;
    const struct {
        QPoint at;
        QColor expected;
    } cases[] = {
        {page.topLeft(), border},
        {page.topRight(), border},
        {QPoint(midX, page.top()), border},
        {QPoint(page.left(), midY), border},
        {QPoint(page.right(), midY), border},
        {QPoint(midX, page.top() + 1), QColor(Qt::white)},
        {QPoint(page.left() + 1, midY), QColor(Qt::white)},
        {QPoint(page.right() - 1, midY), QColor(Qt::white)},
        {QPoint(midX, page.top() - 1), gap},
        {QPoint(page.left() - 1, midY), gap},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shot.pixelColor(c.at), c.expected) << c.at.x() << "," << c.at.y();
}

// What the window shows, read from its backing store: a grab of the widget would paint it afresh
// and hide pixels a paint left standing. A page wider than the view at 150 % covers the strip
// at the right edge that the layouts leave for a scroll bar; zoomed down and scrolled, the
// strip must show the gap colour, not what the earlier frame left there.
TEST_F(PageViewTest, TheRightEdgeOfTheViewportKeepsNoPixelsOfAnEarlierFrame)
{
    PageRender* view = makeView(makePdf("wide.pdf", 4, QSizeF(500, 300)));
    const auto shown = [view] {
        QCoreApplication::processEvents();
        return view->screen()->grabWindow(view->winId()).toImage();
    };
    ASSERT_TRUE(view->setZoomPercent(150));
    ASSERT_TRUE(viewtest::waitForPicture(view, 1));
    view->viewport()->repaint();
    shown();
    ASSERT_TRUE(view->setZoomPercent(50));
    ASSERT_TRUE(viewtest::waitForPicture(view, 1));
    QScrollBar* bar = view->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 60);
    bar->setValue(60);
    const QImage image = shown();
    const QRect viewport(view->viewport()->mapTo(view, QPoint(0, 0)), view->viewport()->size());
    const QRect page = view->getPageRect(0).translated(-view->getScrollOffset() + viewport.topLeft());
    ASSERT_LT(page.right() + 20, viewport.right()); // the page stands clear of the edge
    for (int y = viewport.top(); y <= viewport.bottom(); y += 7) {
        for (int x = viewport.right() - 17; x <= viewport.right(); ++x)
            ASSERT_EQ(image.pixelColor(x, y).name(), host.gapBackground().name()) << x << "," << y;
    }
}

namespace {

// The device pixels wholly inside part, in the window's backing store (what the window shows).
// At a fractional pixel ratio a widget's edge pixels are shared with its neighbours.
QImage shownOf(QWidget* window, QWidget* part)
{
    QCoreApplication::processEvents();
    const qreal ratio = window->devicePixelRatioF();
    const QRectF device(QPointF(part->mapTo(window, QPoint(0, 0))) * ratio,
                        QSizeF(part->size()) * ratio);
    const QRect inside(QPoint(int(std::ceil(device.left())), int(std::ceil(device.top()))),
                       QPoint(int(std::floor(device.right())) - 1,
                              int(std::floor(device.bottom())) - 1));
    QImage image = window->screen()->grabWindow(window->winId()).toImage().copy(inside)
                       .convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
}

// What a whole paint of part shows, read the same way.
QImage wholePaintOf(QWidget* window, QWidget* part)
{
    part->repaint();
    return shownOf(window, part);
}

bool fractionalRatio()
{
    const qreal ratio = qApp->devicePixelRatio();
    return ratio != std::floor(ratio);
}

// Sums up the region of every paint of a widget.
class PaintedRegion : public QObject {
public:
    explicit PaintedRegion(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintedRegion() override { m_widget->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return QObject::eventFilter(watched, event);
    }
    QRegion painted;

private:
    QWidget* m_widget;
};

} // namespace

// A short scroll in the continuous layouts moves the pixels already painted and paints only the
// strip it uncovers; what the window then shows (its backing store) is what a whole paint draws.
// A shape being drawn stays under the pointer, not with the page: then the whole frame is painted.
TEST_F(PageViewTest, AShortScrollPaintsOnlyTheUncoveredStripAndShowsTheWholeFrame)
{
    const QString path = makePdf("scroll.pdf", 8);
    const struct {
        bool single;
        int showMode;
        bool drawing; // a rectangle being drawn, the button held
    } layouts[] = {{true, PageRender::Continuous, false},
                   {false, PageRender::ContinuousFacing, false},
                   {true, PageRender::Continuous, true}};
    // Scroll bar steps, as the wheel and the arrow keys take them, and longer moves of the bar.
    const struct {
        QAbstractSlider::SliderAction action; // none: the bar is set by moveBy
        int moveBy;
    } steps[] = {{QAbstractSlider::SliderSingleStepAdd, 0},
                 {QAbstractSlider::SliderSingleStepAdd, 0},
                 {QAbstractSlider::SliderSingleStepSub, 0},
                 {QAbstractSlider::SliderNoAction, 130},
                 {QAbstractSlider::SliderNoAction, -70}};
    for (const auto& layout : layouts) {
        host.single = layout.single;
        host.continuous = true;
        PageRender* view = makeView(path);
        ASSERT_EQ(view->pageShowMode(), layout.showMode);
        const auto allPictures = [view] {
            for (int p = view->firstVisiblePage(); p <= view->lastVisiblePage(); ++p) {
                if (p <= view->pageCount() && !viewtest::waitForPicture(view, p))
                    return false;
            }
            QCoreApplication::processEvents();
            return true;
        };
        ASSERT_TRUE(allPictures());
        if (layout.drawing) {
            view->setRectangleMode();
            const QPoint from = view->getPagePosition(0, true) + QPoint(30, 200);
            for (const auto& [type, pos, button] :
                 {std::tuple{QEvent::MouseButtonPress, from, Qt::LeftButton},
                  std::tuple{QEvent::MouseMove, from + QPoint(90, 60), Qt::NoButton}}) {
                QMouseEvent e(type, pos, view->viewport()->mapToGlobal(pos), button,
                              Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(view->viewport(), &e);
            }
            ASSERT_NE(view->liveShape(), nullptr);
        }
        QScrollBar* bar = view->verticalScrollBar();
        for (int step = 0; step < int(std::size(steps)); ++step) {
            const int before = bar->value();
            PaintedRegion watch(view->viewport());
            if (steps[step].action == QAbstractSlider::SliderNoAction)
                bar->setValue(before + steps[step].moveBy);
            else
                bar->triggerAction(steps[step].action);
            const int moved = std::abs(bar->value() - before);
            ASSERT_GT(moved, 0) << layout.showMode << " " << step;
            QCoreApplication::sendPostedEvents(view, QEvent::UpdateRequest);
            const QRect strip = watch.painted.boundingRect();
            EXPECT_FALSE(strip.isEmpty()) << layout.showMode << " " << step;
            // At a fractional pixel ratio pixels cannot be moved by whole logical pixels.
            if (layout.drawing || fractionalRatio())
                EXPECT_EQ(watch.painted, QRegion(view->viewport()->rect())) << step;
            else
                EXPECT_LE(strip.height(), moved) << layout.showMode << " " << step;
            ASSERT_TRUE(allPictures());
            const QImage shown = shownOf(view, view->viewport());
            EXPECT_EQ(shown, wholePaintOf(view, view->viewport()))
                << layout.showMode << " " << step;
        }
        destroy(views.back());
        views.pop_back();
    }
}

// A page turn moves the scroll bar's value: the bar repaints the slider's former and new places
// only, and what the window shows of the bar (its backing store) is what a whole paint draws, at
// every step of the way, the two ends (where some styles change an arrow) and back included.
// Where the pages change in place, the viewport repaints the pages only, not the gaps beside
// them; a selection on a page may reach past it, and a turn from or to it repaints the whole
// viewport, as does a turn after the theme changed the gaps' colour. What the window shows of
// the viewport is a whole paint's frame at every step.
TEST_F(PageViewTest, APageTurnRepaintsOnlyWhatChangesAndShowsTheWholeFrame)
{
    PageRender* view = makeView(makePdf("bar.pdf", 40));
    QScrollBar* bar = view->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QCoreApplication::processEvents();
    const auto allPictures = [view] {
        for (int p = view->firstVisiblePage(); p <= std::min(view->lastVisiblePage(), view->pageCount()); ++p) {
            if (!viewtest::waitForPicture(view, p))
                return false;
        }
        return true;
    };
    const QVariantList hit{0, 6, 0, 10, 10, 60, 20}; // page 6, one rectangle
    const struct {
        std::function<void()> move;
        bool gapPainted; // the gap beside the pages is painted (not where they change in place)
        bool shortScroll = false; // paints the whole frame at a fractional pixel ratio
    } moves[] = {
        {[view] { view->gotoPage(2, 0, 0, 0, false); }, true},
        {[view] { view->gotoPage(3, 0, 0, 0, false); }, false},
        {[bar] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }, false, true},
        {[view] { view->gotoPage(20, 0, 0, 0, false); }, true},
        {[view] { view->gotoPage(view->pageCount(), 0, 0, 0, false); }, true},
        {[bar] { bar->setValue(bar->maximum()); }, false},
        {[bar] { bar->triggerAction(QAbstractSlider::SliderSingleStepSub); }, false, true},
        {[view] { view->gotoPage(5, 0, 0, 0, false); }, true},
        {[view, &hit] { view->showSearchHit(hit, true); }, true},
        {[view] { view->gotoPage(7, 0, 0, 0, false); }, true},
        {[view] { view->gotoPage(8, 0, 0, 0, false); }, false},
        {[this, view] { // the other theme's gap colour, then a turn
             host.gap = QColor(40, 40, 40);
             view->gotoPage(9, 0, 0, 0, false);
         },
         true},
        {[view] { view->gotoPage(1, 0, 0, 0, false); }, true},
        {[view] { view->gotoPage(2, 0, 0, 0, false); }, true},
        {[view] { // a note drawn over page 4, then a turn to it and one from it
             NoteObject* note = createNoteObject(XOB_HIGHLIGHT);
             note->page = 4;
             note->rects = {QRect(1000, 1000, 3000, 500)};
             view->addObject(note, true, true);
             view->gotoPage(4, 0, 0, 0, false);
         },
         true},
        {[view] { view->gotoPage(5, 0, 0, 0, false); }, true},
    };
    for (int step = 0; step < int(std::size(moves)); ++step) {
        ASSERT_TRUE(allPictures()) << step;
        QCoreApplication::processEvents();
        // A picture that came during the loop asks for a paint of its page and around it.
        QCoreApplication::sendPostedEvents(view, QEvent::UpdateRequest);
        const int before = bar->value();
        PaintedRegion watchBar(bar);
        PaintedRegion watchPages(view->viewport());
        moves[step].move();
        const int after = bar->value();
        QCoreApplication::sendPostedEvents(view, QEvent::UpdateRequest);
        // Read before the event loop runs: the repaint timer may paint the whole frame.
        const QPoint besidePage(view->getPagePosition(view->currentPage() - 1, true).x() - 10,
                                view->viewport()->height() / 2);
        EXPECT_EQ(watchPages.painted.contains(besidePage),
                  moves[step].gapPainted || (moves[step].shortScroll && fractionalRatio()))
            << step;
        const bool inside = before > bar->minimum() && before < bar->maximum()
            && after > bar->minimum() && after < bar->maximum();
        if (inside && before != after) {
            int painted = 0;
            for (const QRect& r : watchBar.painted)
                painted += r.width() * r.height();
            EXPECT_LT(painted, bar->width() * bar->height() / 4) << step;
        }
        const QImage barShown = shownOf(view, bar);
        EXPECT_EQ(barShown, wholePaintOf(view, bar)) << step << " " << before << " -> " << after;
        ASSERT_TRUE(allPictures()) << step;
        const QImage pagesShown = shownOf(view, view->viewport());
        EXPECT_EQ(pagesShown, wholePaintOf(view, view->viewport())) << step;
    }
}

// The picture rendered for a page covers its frame in device pixels, and the window shows the
// picture's own pixels, not a resampling of them. At a fractional pixel ratio (see the child run
// below) a resolution truncated from ratio x 96 dpi gave pictures a pixel in a hundred short,
// leaving a strip of background at the frame's right and bottom, and the picture was blended
// into place a fraction of a pixel off the grid.
TEST_F(PageViewTest, APageShowsItsPicturePixelForPixelFillingItsFrame)
{
    PageRender* view = makeView(makePdf("sharp.pdf", 2));
    ASSERT_TRUE(viewtest::waitForPicture(view, 1));
    view->viewport()->repaint();
    const QImage window = shownOf(view, view);
    // The picture as the view keeps it (the cache hands entries out to the GUI thread).
    PageCache& cache = const_cast<PageCache&>(view->pageCache());
    PageCacheEntry* entry = cache.acquire(view->document(), 1, 0, view->zoomPercent());
    ASSERT_NE(entry, nullptr);
    const QImage picture = entry->image.convertToFormat(QImage::Format_RGB32);
    PageCache::release(entry);
    const qreal ratio = view->devicePixelRatioF();
    const QRect frame(view->viewport()->mapTo(view, view->getPagePosition(0, true)),
                      view->getPageRect(0).size());
    const QRectF device(QPointF(frame.topLeft()) * ratio, QSizeF(frame.size()) * ratio);
    EXPECT_LE(std::abs(picture.width() - qRound(device.width())), 1) << ratio;
    EXPECT_LE(std::abs(picture.height() - qRound(device.height())), 1) << ratio;
    // shownOf(view, view) starts at the window's first device pixel; the border lines and the
    // frame's edge pixels are left out.
    const QPoint origin(qRound(device.left()), qRound(device.top()));
    int differing = 0;
    for (int y = 3; y < picture.height() - 3; ++y) {
        for (int x = 3; x < picture.width() - 3; ++x)
            differing += window.pixel(origin + QPoint(x, y)) != picture.pixel(x, y);
    }
    EXPECT_EQ(differing, 0) << ratio;
}

// The window's frames and pictures again at the pixel ratio the reader has on a 100 dpi screen,
// in a run of this program of its own: the ratio is the application's, taken at its start.
TEST(PageViewAtAFractionalRatio, ShowsWholeFramesAndPicturesPixelForPixel)
{
    if (fractionalRatio())
        GTEST_SKIP() << "this is the run at a fractional ratio";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.04097"));
    // A home of its own: the settings the tests before it saved would change the view's ways.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PageViewTest.AShortScroll*:PageViewTest.APageTurn*"
                                ":PageViewTest.APageShowsItsPicture*")});
    ASSERT_TRUE(child.waitForStarted(testsupport::kEventDeadlineMs));
    const bool finished = child.waitForFinished(10 * testsupport::kEventDeadlineMs);
    const QString output = QString::fromUtf8(child.readAll());
    if (!finished) {
        child.kill();
        child.waitForFinished(testsupport::kEventDeadlineMs);
    }
    ASSERT_TRUE(finished) << output;
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 3 tests"))) << output;
}

// The repaint timer shows a picture of a page on screen that no paint has drawn since it came
// with one more whole paint; a picture of a page off screen (rendered ahead) is not painted for,
// where it had the viewport repainted after every page turn; with every page on screen drawn
// from its picture and nothing new it paints nothing, where before each of its paints started it
// again, every 500 ms for as long as the view was shown.
TEST_F(PageViewTest, TheRepaintTimerPaintsAgainOnlyForAPictureOnScreenNotDrawnSinceItCame)
{
    PageRender* view = makeView(makePdf("still.pdf", 6));
    for (int page = view->firstVisiblePage(); page <= view->lastVisiblePage(); ++page)
        ASSERT_TRUE(viewtest::waitForPicture(view, page)) << page;
    const int hidden = view->lastVisiblePage() + 1;
    ASSERT_LE(hidden, view->pageCount());
    QCoreApplication::processEvents();
    view->viewport()->repaint();
    QTimer* timer = nullptr;
    for (QTimer* t : view->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        if (t->isActive() && t->isSingleShot() && t->interval() == 500)
            timer = t;
    ASSERT_NE(timer, nullptr) << "the paint started no repaint timer";
    // Its time-outs come from the test alone: running, it is not started again by the paints.
    timer->start(24 * 3600 * 1000);
    const auto timeOut = [view, timer] {
        PaintedRegion watch(view->viewport());
        QMetaObject::invokeMethod(timer, "timeout");
        QCoreApplication::sendPostedEvents(view->viewport(), QEvent::UpdateRequest);
        QCoreApplication::processEvents();
        return watch.painted;
    };

    // Renders still on their way (the pages ahead, a page asked for again) may yet bring a
    // picture: time-outs until one paints nothing. A timer that paints for ever fails here.
    ASSERT_TRUE(testsupport::waitFor([&] {
        view->viewport()->repaint(QRect(0, 0, 8, 8));
        return timeOut().isEmpty();
    })) << "the time-outs never stop painting";

    emit view->updateViewSignal(hidden); // as the render consumer reports a picture
    QCoreApplication::processEvents();
    view->viewport()->repaint(QRect(0, 0, 8, 8));
    EXPECT_TRUE(timeOut().isEmpty()) << "a repaint for a page off screen";
    view->viewport()->repaint(QRect(0, 0, 8, 8));
    emit view->updateViewSignal(view->firstVisiblePage()); // not painted before the time-out
    EXPECT_EQ(timeOut(), QRegion(view->viewport()->rect()));
    EXPECT_TRUE(timeOut().isEmpty()) << "a repaint with no new picture";
}
