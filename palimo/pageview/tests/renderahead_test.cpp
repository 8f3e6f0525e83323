// Pages rendered ahead of the visible ones, seen through the view driven by real key and wheel
// events: a picture made ahead at one zoom never stands for its page at another. Engine calls are
// checked in the engine's recording file.
#include "singleviewfixture.h"

#include <docora.h>
#include <pdffixture.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

const QString& tracePath()
{
    static const QString path = viewtest::startTrace(QStringLiteral("renderahead-trace"));
    return path;
}

class RenderAheadTest : public SingleViewFixture {
protected:
    void SetUp() override
    {
        tracePath();
        SingleViewFixture::SetUp();
    }

    // pages of 200 x 300 points, each with a black square of 100 points at (20, 20) and a thin
    // rule under it, so a picture scaled from another zoom differs from an exact one.
    QString makePdf(int pages)
    {
        testsupport::PdfFixture f;
        for (int k = 0; k < pages; ++k) {
            f.addPage(200, 300);
            f.rect(20, 20, 100, 100, true);
            f.line(20, 200, 180, 200, 0.5);
        }
        const QString path = dir.filePath("ahead.pdf");
        f.save(path.toStdString());
        return path;
    }

    bool cached(int page, int zoom) const
    {
        return view->pageCache().contains(view->document(), page, 0, zoom);
    }

    // The page and flag of each render request (entry 363) since the trace held from bytes.
    QList<int> requestsSince(qint64 from) const
    {
        QList<int> values;
        for (const QString& line :
             viewtest::linesOf(viewtest::traceLines(tracePath(), from), 363))
            values << line.section(' ', 2, 2).toInt();
        return values;
    }

    // The pages asked for ahead (with the prefetch flag) since the trace held from bytes.
    QList<int> prefetchesSince(qint64 from) const
    {
        QList<int> pages;
        for (int value : requestsSince(from))
            if (PageRequester::isPrefetch(value))
                pages << (value & 0xFFFF);
        return pages;
    }

    // Clicks into the page as the user does; true once the view has the keys. On a busy machine
    // the window's activation, and with it the focus, may come a moment after the click.
    bool clickIntoView()
    {
        QApplication::setActiveWindow(view);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        return testsupport::waitFor([&] {
            QWidget* focus = QApplication::focusWidget();
            return focus && (focus == view || view->isAncestorOf(focus));
        });
    }

    template <typename Pages>
    static std::string pageList(const Pages& pages)
    {
        QString text;
        for (int page : pages)
            text += QString::number(page) + QLatin1Char(' ');
        return text.toStdString();
    }

    void pageDown()
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    }

    void ctrlWheelUp()
    {
        const QPoint pos(100, 100);
        QWheelEvent e(pos, view->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &e);
    }

    // Whether the viewport shows page pixel for pixel from its picture at the view's zoom.
    bool paintedExactly(int pageNumber)
    {
        const int zoom = view->zoomPercent();
        if (!cached(pageNumber, zoom))
            return false;
        view->viewport()->repaint();
        const QImage shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        PageCacheEntry* entry = view->requestPage(pageNumber, zoom);
        const QImage picture = entry->image.convertToFormat(QImage::Format_RGB32);
        PageCache::release(entry);
        // The engine rounds the page's pixel size on its own: a pixel either way is the same zoom.
        const QSize page = view->getPageRect(pageNumber - 1).size();
        if (std::abs(picture.width() - page.width()) > 1
            || std::abs(picture.height() - page.height()) > 1)
            return false;
        const QPoint origin = view->getPagePosition(pageNumber - 1, true);
        int compared = 0;
        for (int y = 2; y < std::min(picture.height(), page.height()) - 2; y += 3) {
            for (int x = 2; x < std::min(picture.width(), page.width()) - 2; x += 3) {
                const QPoint p = origin + QPoint(x, y);
                if (!shot.rect().contains(p))
                    continue;
                if (shot.pixel(p) != picture.pixel(x, y))
                    return false;
                ++compared;
            }
        }
        return compared > 1000;
    }
};

} // namespace

TEST_F(RenderAheadTest, PagesAheadFollowTheZoomBeforeTheyAreShown)
{
    showView(makePdf(24), QSize(600, 500));
    ASSERT_TRUE(clickIntoView());
    ASSERT_TRUE(testsupport::waitFor([&] { return cached(1, 100); }));
    const qint64 scrolled = viewtest::traceSize(tracePath());
    for (int i = 0; i < 3; ++i) {
        pageDown();
        QApplication::processEvents();
    }
    // Beyond the neighbour of the visible pages, pages come ahead of the scrolling.
    const int ahead = view->lastVisiblePage() + 2;
    const int farthest = view->lastVisiblePage() + view->renderAheadPages();
    ASSERT_GE(farthest, ahead);
    // All that were asked for (the farthest may wait for the next turn), so that no picture at
    // this zoom still arrives after the zoom changes.
    QList<int> asked{ahead};
    for (int page : prefetchesSince(scrolled))
        if (page >= ahead)
            asked << page;
    ASSERT_TRUE(testsupport::waitFor([&] {
        return std::all_of(asked.begin(), asked.end(), [&](int page) { return cached(page, 100); });
    })) << ahead << ".." << farthest;

    // At another zoom the first paint asks for them again, although their old pictures are
    // still there, and the view then shows them exactly, not scaled from the old zoom.
    const qint64 start = viewtest::traceSize(tracePath());
    ctrlWheelUp();
    ASSERT_EQ(view->zoomPercent(), 125);
    view->viewport()->repaint();
    ASSERT_LE(view->lastVisiblePage(), ahead - 2);
    ASSERT_TRUE(cached(ahead, 100));
    QCoreApplication::processEvents(); // the requests follow the paint
    const QString request = QString(" %1 0 125 ").arg(ahead | 0x20000 | kDocoraRender32);
    EXPECT_FALSE(viewtest::linesOf(viewtest::traceLines(tracePath(), start), 363)
                     .filter(request)
                     .isEmpty());
    const auto onScreen = [&] {
        return view->getPagePosition(ahead - 1, true).y() < view->viewport()->height() / 2;
    };
    for (int i = 0; i < 20 && !onScreen(); ++i) {
        pageDown();
        QApplication::processEvents();
    }
    ASSERT_TRUE(onScreen());
    EXPECT_TRUE(testsupport::waitFor([&] { return paintedExactly(ahead); }));
}

TEST_F(RenderAheadTest, AnOpenedViewRendersOnlyTheNeighbourPastTheVisiblePagesUntilItMoves)
{
    const qint64 start = viewtest::traceSize(tracePath());
    showView(makePdf(24), QSize(600, 500));
    const int neighbour = view->lastVisiblePage() + 1;
    ASSERT_TRUE(testsupport::waitFor([&] { return cached(1, 100) && cached(neighbour, 100); }));
    view->viewport()->repaint();
    QCoreApplication::processEvents(); // the requests ahead follow the paint
    const auto askedBeyond = [&](int page) {
        int farthest = 0;
        for (int value : requestsSince(start))
            farthest = std::max(farthest, value & 0xFFFF);
        return farthest > page;
    };
    EXPECT_FALSE(askedBeyond(neighbour));
    // No page past the neighbour is kept (the count of pictures is not the point: a page may be
    // held at two zooms for a moment).
    QString kept;
    for (int page : view->pageCache().pages())
        kept += QString::number(page) + QLatin1Char(' ');
    for (int page : view->pageCache().pages())
        EXPECT_LE(page, neighbour) << kept.toStdString();

    // The first step down renders the pages ahead of the travel.
    ASSERT_TRUE(clickIntoView()); // the key goes to the focused widget
    pageDown();
    QApplication::processEvents();
    const int farthest = view->lastVisiblePage() + view->renderAheadPages();
    ASSERT_GT(view->renderAheadPages(), 1);
    EXPECT_TRUE(testsupport::waitFor([&] { return cached(farthest, 100); })) << farthest;
}

TEST_F(RenderAheadTest, PagesAheadComeTwoAtATimeWithTheNeighbourAndOneMoreAlwaysReady)
{
    showView(makePdf(30), QSize(600, 500));
    const int zoom = view->zoomPercent();
    ASSERT_TRUE(testsupport::waitFor([&] { return cached(1, zoom); }));
    ASSERT_TRUE(clickIntoView());
    // A turn: Down arrows, each painted, until the next page comes into view.
    const auto turn = [&] {
        const int before = view->lastVisiblePage();
        for (int i = 0; i < 200 && view->lastVisiblePage() == before; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            view->viewport()->repaint();
            QCoreApplication::processEvents(); // the requests ahead follow the paint
        }
        return view->lastVisiblePage() == before + 1;
    };
    int turns = 0, asked = 0;
    for (int step = 0; step < 10; ++step) {
        const qint64 start = viewtest::traceSize(tracePath());
        ASSERT_TRUE(turn()) << "step " << step;
        const int last = view->lastVisiblePage();
        const QList<int> pages = prefetchesSince(start);
        ASSERT_TRUE(testsupport::waitFor([&] {
            return std::all_of(pages.begin(), pages.end(), [&](int p) { return cached(p, zoom); });
        })) << "step " << step << " last " << last << " asked " << pageList(pages)
            << " cached " << pageList(view->pageCache().pages());
        if (step == 0)
            continue; // the first step starts the travel: every page ahead is asked for
        ASSERT_GE(view->renderAheadPages(), 3);
        ++turns;
        // A worker woken once draws the pages back to back, warm, instead of once a turn.
        if (!pages.isEmpty()) {
            ++asked;
            EXPECT_GE(pages.size(), 2) << "step " << step;
        }
        // Whatever the rhythm, the next two pages are there before the next turn.
        EXPECT_TRUE(cached(last + 1, zoom) && cached(last + 2, zoom)) << "step " << step;
    }
    EXPECT_LT(asked, turns);
}
