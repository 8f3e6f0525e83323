// PageRender: painting the pages of the current paint regions, their borders and the
// translation highlight. Painting never waits for a render: a picture of another zoom is drawn
// scaled, a missing one leaves the reading background, and arriving renders repaint.
#include "pageview/view/pagerender.h"
#include "annotations/model/noteunits.h"

#include "annotations/model/noteobject.h"
#include "pageview/layout/pagelayout.h"
#include "pageview/shapes/liveshapes.h"
#include "pageview/view/borderlines.h"
#include "pageview/shared/pageviewhost.h"

#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QRegion>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int kRepaintIntervalMs = 500;
// Longest a jump keeps the last frame for the picture being rendered: a few frames, unnoticed.
constexpr int kFrameHoldMs = 50;

// Said once per process, the first time a page is drawn from a picture at its own zoom: how long
// the program takes from start to a readable page is measured against this line. True the
// first time only.
bool reportFirstPagePainted()
{
    static bool reported = false;
    if (reported)
        return false;
    reported = true;
    qInfo("palimo: first page painted");
    return true;
}

// Fills a rectangle without antialiasing: the pixels whose centres it covers. The regions a
// paint fills share their edges, and at a fractional device pixel ratio an edge may cross a
// device pixel; filled with antialiasing, such a pixel took a part from each side and kept the
// rest of what an earlier frame left there, so that a partial paint showed other pixels than a
// whole one. Without, the two sides split the pixels between them. Where the view draws pixel
// for pixel nothing changes, and the raster engine's coverage path is many times slower than a
// plain fill; the view fills most of its area this way on every paint.
void fillPixels(QPainter& painter, const QRect& rect, const QColor& colour)
{
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    if (antialiased)
        painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect, colour);
    if (antialiased)
        painter.setRenderHint(QPainter::Antialiasing, true);
}

// How far, in device pixels, a picture's size may stand from its frame's and still be drawn pixel
// for pixel: the frame's logical size is whole, the picture's rendered at a whole dpi.
constexpr int kPictureSlack = 2;

// The device pixels whose centres a rectangle covers.
QRect devicePixels(const QTransform& toDevice, const QRect& rect)
{
    const QRectF r = toDevice.mapRect(QRectF(rect));
    return QRect(QPoint(qRound(r.left()), qRound(r.top())),
                 QPoint(qRound(r.right()) - 1, qRound(r.bottom()) - 1));
}

// At a fractional device pixel ratio, draws an opaque picture whose size matches its frame's in
// device pixels as it is: on the frame's first device pixel, clipped to the frame, a strip it
// leaves uncovered filled with background. Scaled, the picture would stand a fraction of a pixel
// off the grid and each pixel would be blended from four, blurred and many times slower. False
// (nothing drawn) at a whole ratio, where it is drawn pixel for pixel already, and for a picture
// of another size.
bool drawPixelForPixel(QPainter& painter, const QRect& frame, const QImage& picture,
                       const QColor& background)
{
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() != QTransform::TxScale || picture.hasAlphaChannel()
        || (toDevice.m11() == std::floor(toDevice.m11())
            && toDevice.m22() == std::floor(toDevice.m22())))
        return false;
    const QRect pixels = devicePixels(toDevice, frame);
    if (std::abs(picture.width() - pixels.width()) > kPictureSlack
        || std::abs(picture.height() - pixels.height()) > kPictureSlack)
        return false;
    // The same pixels without the picture's pixel ratio, which would have them scaled again.
    const QImage plain(picture.constBits(), picture.width(), picture.height(),
                       picture.bytesPerLine(), picture.format());
    painter.save();
    painter.setWorldTransform(toDevice.inverted(), true); // device pixels from here
    painter.setClipRect(pixels, Qt::IntersectClip);
    for (const QRect& strip : QRegion(pixels) - QRect(pixels.topLeft(), picture.size()))
        fillPixels(painter, strip, background);
    painter.drawImage(pixels.topLeft(), plain);
    painter.restore();
    return true;
}

// The viewport's part where the regions draw pages, each page widened by margin pixels.
QRegion pagesOnScreen(const QVector<PaintRegion>& regions, const QRect& viewport, int margin = 0)
{
    QRegion pages;
    for (const PaintRegion& r : regions) {
        if (r.kind == PaintRegion::Page)
            pages += QRect(r.x, r.y, r.width, r.height).adjusted(-margin, -margin, margin, margin);
    }
    return pages & viewport;
}

// The same place on screen, for the same page or another.
bool samePlace(const PaintRegion& a, const PaintRegion& b)
{
    return a.kind == b.kind && a.rect == b.rect && a.width == b.width && a.height == b.height
        && a.zoomFactor == b.zoomFactor && a.clippedX == b.clippedX && a.clippedY == b.clippedY
        && a.x == b.x && a.y == b.y;
}

} // namespace

QRegion PageRender::jumpRegion()
{
    const QRect whole = viewport()->rect();
    if (m_pixelsMoved || m_liveShape || m_newEditObject || m_paintRegions.isEmpty()
        || m_paintedGap != m_host->gapBackground() || m_state.zoomPercent < 1 || !m_layout)
        return whole;
    syncLayoutState();
    QVector<PaintRegion> next;
    m_layout->getPaintRegions(m_state, next);
    if (next.size() != m_paintRegions.size())
        return whole;
    for (int i = 0; i < next.size(); ++i) {
        const PaintRegion& was = m_paintRegions[i];
        if (!samePlace(was, next[i]))
            return whole;
        if (was.kind == PaintRegion::Page
            && (!drawnWithinPage(was.page) || !drawnWithinPage(next[i].page)))
            return whole;
    }
    // What is drawn for a page at a fractional pixel ratio (its picture's smoothed edge, its
    // border line) may reach a device pixel past its rectangle.
    return pagesOnScreen(next, whole, 2);
}

bool PageRender::drawnWithinPage(int page) const
{
    // Notes, selections and highlights are drawn over the page and may reach past it.
    const auto notes = m_pageObjects.find(page);
    if (m_notesVisible && notes != m_pageObjects.end() && !notes->second.empty())
        return false;
    if (m_textSelections.count(page) || (m_currentSelection && m_currentSelection->page() == page)
        || m_translatedPage == page)
        return false;
    for (const RegionSelection* region : {m_regionSelection.get(), m_regionHighlight.get()}) {
        if (region && region->page() == page)
            return false;
    }
    return true;
}

bool PageRender::holdFrameFor(int page)
{
    // Only over a frame of this view, and only while the picture is on its way: a page the
    // engine has not started may wait behind others.
    if (m_paintedPages.first < 1 || !isVisible() || m_state.zoomPercent < 1
        || !m_requester.isPending(m_doc, page, m_state.zoomPercent))
        return false;
    PageCacheEntry* entry = m_pageCache.acquire(m_doc, page, 0, m_state.zoomPercent);
    PageCache::release(entry);
    if (entry)
        return false; // a picture to draw, if only of another zoom
    if (!m_frameHoldTimer) {
        m_frameHoldTimer = new QTimer(this);
        m_frameHoldTimer->setSingleShot(true);
        connect(m_frameHoldTimer, &QTimer::timeout, this, &PageRender::endFrameHold);
    }
    m_holdingFrame = true;
    m_frameHoldTimer->start(kFrameHoldMs);
    return true;
}

void PageRender::endFrameHold()
{
    if (!m_holdingFrame)
        return;
    m_holdingFrame = false;
    m_frameHoldTimer->stop();
    viewport()->update(jumpRegion());
}

void PageRender::paintEvent(QPaintEvent* event)
{
    if (m_holdingFrame) {
        m_holdingFrame = false;
        m_frameHoldTimer->stop();
        // A partial paint mixes the new frame into the old one: the rest follows at once.
        const QRegion rest = jumpRegion() - event->region();
        if (!rest.isEmpty())
            viewport()->update(rest);
    }
    if (m_state.zoomPercent < 1 || !m_layout) {
        // Nothing is laid out yet; the viewport paints opaquely, so leave no stale pixels.
        QPainter(viewport()).fillRect(viewport()->rect(), m_host->gapBackground());
        return;
    }
    syncLayoutState();
    m_paintRegions.clear();
    m_layout->getPaintRegions(m_state, m_paintRegions);
    forgetDrawnResults(event->region());
    m_pixelsMoved = false;
    // A scroll changes the current page without a word: the actions (the page box) follow here.
    if (m_state.currentPage != m_announcedPage)
        emit updateActionsSignal(this);
    QPainter painter(viewport());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform);
    const QColor gap = m_host->gapBackground();
    m_paintedGap = gap;
    // The layouts fill the viewport they plan for, 16 pixels narrower than the widest viewport
    // in case a vertical scroll bar comes. A narrower bar, or none, leaves a strip at the right
    // edge that no region covers; painted opaquely, it would keep the pixels of an earlier frame.
    for (const QRect& strip : QRegion(viewport()->rect()) - QRect(QPoint(0, 0), m_state.viewport))
        fillPixels(painter, strip, gap);
    int firstPainted = 0, lastPainted = 0;
    for (const PaintRegion& region : qAsConst(m_paintRegions)) {
        if (region.kind == PaintRegion::Background) {
            fillPixels(painter, region.rect, gap);
            continue;
        }
        paintPage(painter, region);
        firstPainted = firstPainted ? std::min(firstPainted, region.page) : region.page;
        lastPainted = std::max(lastPainted, region.page);
    }
    paintPageBorders(painter);
    // Once the paint is on screen: a request wakes an engine thread, which may take the CPU the
    // paint runs on. The drawn pages' requests are in by then, and the engine takes them first.
    m_paintedPages = {firstPainted, lastPainted};
    if (firstPainted >= 1 && !m_renderAheadQueued) {
        m_renderAheadQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_renderAheadQueued = false;
                renderAhead(m_paintedPages.first, m_paintedPages.second);
            },
            Qt::QueuedConnection);
    }
    if (m_liveShape) {
        painter.save();
        m_liveShape->paint(&painter);
        painter.restore();
    }
    paintTranslationHighlight(painter);
    if (!m_regionSelection)
        hideRegionToolBar();
    m_paintedSinceTimer = true;
    if (!m_repaintTimer->isActive())
        m_repaintTimer->start(kRepaintIntervalMs);
}

void PageRender::paintPage(QPainter& painter, const PaintRegion& region)
{
    PageCacheEntry* entry = requestPage(region.page, m_state.zoomPercent);
    if (!entry || entry->image.isNull()) {
        fillPixels(painter,
                   QRect(region.clippedX, region.clippedY, region.rect.width(), region.rect.height()),
                   m_host->readingBackground());
        PageCache::release(entry);
        return;
    }
    const QRect target(region.x, region.y, region.width, region.height);
    const int r = pageRotation(region.page);
    if (r >= 1) {
        const QImage rotated = entry->image.transformed(QTransform().rotate(r), Qt::FastTransformation);
        painter.drawImage(target, rotated);
    } else if (entry->zoom == m_state.zoomPercent) {
        if (!drawPixelForPixel(painter, target, entry->image, m_host->readingBackground())) {
            // The picture may be a pixel short of the page rectangle; only then is the rest
            // filled, and of an opaque picture drawn pixel for pixel only the strips it leaves
            // uncovered.
            const QSize shown = entry->image.size() / entry->image.devicePixelRatio();
            if (shown.width() < target.width() || shown.height() < target.height()) {
                const bool exact = !entry->image.hasAlphaChannel()
                    && entry->image.devicePixelRatio() == 1.0
                    && painter.deviceTransform().type() <= QTransform::TxTranslate;
                const QRegion uncovered = exact
                    ? QRegion(target) - QRegion(QRect(target.topLeft(), shown))
                    : QRegion(target);
                for (const QRect& strip : uncovered)
                    fillPixels(painter, strip, m_host->readingBackground());
            }
            painter.drawImage(target.topLeft(), entry->image);
        }
        if (reportFirstPagePainted())
            m_host->firstPagePainted();
        if (m_digestPending) // the first page is up: the digests' read may begin
            QTimer::singleShot(0, this, &PageRender::startDigest);
    } else {
        painter.drawImage(target, entry->image); // a nearer zoom stands in meanwhile
    }
    // The selections belong to the page under the annotations, which are drawn over them.
    paintPageSelections(painter, region.page, target.topLeft());
    if (m_liveShape && m_liveShape->page == region.page)
        m_liveShape->pageOrigin = target.topLeft();
    // A new box being edited is in no page list yet; it shows under its editor all the same.
    if (m_newEditObject && m_newEditObject->page == region.page)
        m_newEditObject->paint(this, &painter, target.topLeft(), m_scale, 0);
    paintPageNotes(painter, region.page, target.topLeft(), target);
    PageCache::release(entry);
}

void PageRender::paintPageBorders(QPainter& painter) const
{
    QPainterPath path;
    const QPoint offset = getScrollOffset();
    const int last = std::min(m_state.lastVisiblePage, m_state.pageGeometry.size());
    int previousRight = INT_MIN;
    for (int page = std::max(m_state.firstVisiblePage, 1); page <= last; ++page) {
        const QRect r = m_state.pageGeometry[page - 1].rect.translated(-offset);
        path.moveTo(r.topLeft());
        path.lineTo(r.topRight());
        path.moveTo(r.bottomLeft());
        path.lineTo(r.bottomRight());
        // The two pages of a spread touch and share no border line.
        if (r.left() != previousRight + 1) {
            path.moveTo(r.topLeft());
            path.lineTo(r.bottomLeft());
        }
        const bool touchesNext = page + 1 <= last
            && r.right() + 1 == m_state.pageGeometry[page].rect.translated(-offset).left();
        if (!touchesNext) {
            path.moveTo(r.topRight());
            path.lineTo(r.bottomRight());
        }
        previousRight = r.right();
    }
    if (!path.isEmpty())
        drawBorderLines(painter, path, QColor(209, 209, 209, 255));
}

void PageRender::setTranslateSelectInfo(int iPage, QPoint ptTopLeft, QPoint ptBottomRight)
{
    // The translation page gives the sentence in points (1/72 inch); the painting wants view
    // pixels at the current scale, and points are page units at a hundredth of the scale.
    m_translatedPage = iPage;
    m_translatedRect = iPage < 0 ? QRect()
                                 : scaleRectToView(QRect(ptTopLeft, ptBottomRight), 100 * m_scale);
    viewport()->update();
}

void PageRender::paintTranslationHighlight(QPainter& painter) const
{
    if (m_translatedPage < m_state.firstVisiblePage || m_translatedPage > m_state.lastVisiblePage
        || m_translatedRect.width() <= 0 || m_translatedRect.height() <= 0)
        return;
    const QRect r = m_translatedRect.translated(getPagePosition(m_translatedPage - 1, true));
    const QPainter::CompositionMode previous = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.fillRect(r, Qt::yellow);
    painter.setCompositionMode(previous);
}

void PageRender::paintPageSelections(QPainter& painter, int page, const QPoint& topLeft) const
{
    const auto it = m_textSelections.find(page);
    if (it != m_textSelections.end())
        it->second->paint(painter, topLeft, m_scale);
    if (m_currentSelection && m_currentSelection->page() == page)
        m_currentSelection->paint(painter, topLeft, m_scale);
    for (const RegionSelection* region : {m_regionSelection.get(), m_regionHighlight.get()}) {
        if (region && region->page() == page)
            region->paint(painter, topLeft, m_scale);
    }
}

// The screen can be short only of a render result for a page on screen that no paint has drawn
// whole since it came (a picture not shown yet), or of a page on screen still without its
// picture at this zoom (its render refused, lost or still coming: the paint asks for it again).
// Otherwise the repaint would draw the same pixels again and, being a paint itself, start the
// timer again, every 500 ms for as long as the view is shown; the pictures rendered ahead, off
// screen, would have it repaint the whole viewport after every page turn.
void PageRender::onRepaintTimeout()
{
    if (!m_paintedSinceTimer || m_holdingFrame)
        return;
    m_paintedSinceTimer = false;
    if (!resultOnScreen() && !visiblePictureMissing())
        return;
    viewport()->update();
}

void PageRender::noteResult(int page)
{
    std::lock_guard<std::mutex> lock(m_resultsMutex);
    m_undrawnResults.insert(page);
}

void PageRender::forgetDrawnResults(const QRegion& painted)
{
    std::lock_guard<std::mutex> lock(m_resultsMutex);
    for (const PaintRegion& r : qAsConst(m_paintRegions)) {
        if (r.kind == PaintRegion::Page
            && (pagesOnScreen({r}, viewport()->rect()) - painted).isEmpty())
            m_undrawnResults.erase(r.page);
    }
}

// Whether a noted page is on screen; the notes are done with either way.
bool PageRender::resultOnScreen()
{
    std::lock_guard<std::mutex> lock(m_resultsMutex);
    const auto first = m_undrawnResults.lower_bound(m_state.firstVisiblePage);
    const bool shown = first != m_undrawnResults.end() && *first <= m_state.lastVisiblePage;
    m_undrawnResults.clear();
    return shown;
}

bool PageRender::visiblePictureMissing() const
{
    const int last = std::min(m_state.lastVisiblePage, m_state.pageCount);
    for (int page = std::max(m_state.firstVisiblePage, 1); page <= last; ++page)
        if (!m_pageCache.contains(m_doc, page, 0, m_state.zoomPercent))
            return true;
    return false;
}
