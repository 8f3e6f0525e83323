// PageRender: rotation, zoom steps and wheel zoom, annotation visibility, the active-view mark,
// the word-count flag and the document's analysis result.
#include "pageview/view/pagerender.h"

#include "readingaids/info/xmlutils.h"
#include "pageview/shared/toolmode.h"

#include <QFileInfo>
#include <QRubberBand>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

namespace {
// Carries out the commands that change how the document is shown, and takes in the analysis file
// that text detection relies on. Rotation and zoom alter the shared m_state, and rotation then
// recomputes sizes and layout before repainting. setExtractXmlFile stores the path and schedules
// loadTextRegions, whose regions updateOverText later compares with the pointer to choose between
// the text cursor and the arrow. Most commands finish with updateActionsSignal so that the actions
// can follow the new state.
constexpr int kZoomStep = 25;

int addDegrees(int base, int degrees)
{
    const int sum = base + degrees;
    // Keeps the angle within 0 to 359: 0 and -90 give 270, and 270 and 90 give 0. One added turn
    // is enough only while the sum is not below -360.
    return (sum < 0 ? sum + 360 : sum) % 360;
}
} // namespace

void PageRender::rotateAllPages(int degrees)
{
    m_state.rotation = addDegrees(m_state.rotation, degrees);
    updateMaxPageSize();
    updateLayout();
    viewport()->update();
}

void PageRender::rotateCurrentPage(int degrees)
{
    const int page = m_state.currentPage;
    // currentPage counts from 1, and without a valid current page the turn applies to the whole
    // document.
    if (page < 1 || page > m_state.pageCount) {
        rotateAllPages(degrees);
        return;
    }
    // pageRotations is keyed from 0, so page 3 is found under 2. A page without an entry starts at
    // 0 degrees, and a later turn adds to what is stored.
    auto it = m_state.pageRotations.find(page - 1);
    if (it != m_state.pageRotations.end())
        *it = addDegrees(*it, degrees);
    else
        m_state.pageRotations.insert(page - 1, addDegrees(0, degrees));
    updateMaxPageSize();
    updateLayout();
    viewport()->update();
}

void PageRender::zoomIn()
{
    setZoomPercent(m_state.zoomPercent + kZoomStep);
    emit updateActionsSignal(this);
}

void PageRender::zoomOut()
{
    setZoomPercent(m_state.zoomPercent - kZoomStep);
    emit updateActionsSignal(this);
}

void PageRender::wheelEvent(QWheelEvent* event)
{
    // A region being drawn is dropped before the view zooms or scrolls under it.
    if (ToolMode::drawsRegion(m_toolMode)) {
        if (m_rubberBand && m_rubberBand->isVisible())
            m_rubberBand->hide();
        clearSelection();
    }
    hideNoteTip(); // the note it names scrolls away from it
    const int dy = event->angleDelta().y();
    // Tests for Ctrl alone; Ctrl held with another modifier falls through to the ordinary
    // scrolling below.
    if (event->modifiers() == Qt::ControlModifier) {
        setZoomPercent(m_state.zoomPercent + (dy > 0 ? kZoomStep : -kZoomStep));
        emit updateActionsSignal(this);
        event->accept();
        return;
    }
    if (event->modifiers() == Qt::ShiftModifier) {
        QScrollBar* bar = horizontalScrollBar();
        // Turning the wheel up moves one single step to the left, whatever the size of the delta.
        bar->setValue(bar->value() + (dy > 0 ? -bar->singleStep() : bar->singleStep()));
        return;
    }
    QScrollArea::wheelEvent(event);
    emit updateActionsSignal(this);
}

void PageRender::setNotesVisible(bool show)
{
    m_notesVisible = show;
    viewport()->update();
}

void PageRender::setActiveView(bool active)
{
    m_activeView = active;
    // Only the view that becomes active takes the focus and refreshes the actions; losing the mark
    // just clears the flag.
    if (!active)
        return;
    setFocus(Qt::OtherFocusReason);
    emit updateActionsSignal(this);
}

void PageRender::setWordCountAvailable(bool available)
{
    m_wordCountAvailable = available;
    emit updateActionsSignal(this);
}

void PageRender::setExtractXmlFile(const QString& path)
{
    m_extractXmlPath = path;
    m_commonDatas = readCommonDatas(path);
    updateSelectionMenuActions(m_commonDatas);
    disablePageSaveEntry(m_commonDatas);
    // loadTextRegions reads m_extractXmlPath when the timer fires, so a second call within 200 ms
    // makes both runs use the newer path. With this as the receiver, nothing runs once the view is
    // destroyed.
    QTimer::singleShot(200, this, &PageRender::loadTextRegions);
    emit updateActionsSignal(this); // read aloud needs the file
}

void PageRender::loadTextRegions()
{
    if (!m_textRegionReader || m_state.pageGeometry.isEmpty())
        return;
    // Remembers the first page's size at load time, so that updateOverText can bring the pointer
    // back to this scale after a zoom.
    m_textRegionPageSize = m_state.pageGeometry.first().rect.size();
    m_textRegions = m_textRegionReader(m_extractXmlPath, m_state.pageGeometry);
    m_textRegionsLoaded = true;
}

void PageRender::updateOverText()
{
    const bool textMode = ToolMode::selectsText(m_toolMode) || m_toolMode == ToolMode::StickyNote;
    // With at least one page and no more pages than geometry entries, first() below has an element
    // to return.
    if (!m_textRegionsLoaded || m_state.pageCount <= 0
        || m_state.pageCount > m_state.pageGeometry.size() || !textMode || hasTextSelection())
        return;
    const QPoint content = viewport()->mapFromGlobal(QCursor::pos()) + getScrollOffset();
    const QRect current = getPageRect(std::max(m_state.currentPage, 1) - 1);
    int x = content.x() > current.left() ? content.x() - current.left() : 0;
    int y = content.y();
    // The regions keep the zoom they were built at; the point is scaled back to it.
    const QSize now = m_state.pageGeometry.first().rect.size();
    if (!m_textRegionPageSize.isEmpty() && !now.isEmpty()) {
        const double gx = double(m_textRegionPageSize.width()) / now.width();
        const double gy = double(m_textRegionPageSize.height()) / now.height();
        if (gx > 1 || gy > 1)
            x = int((x - (m_textRegionPageSize.width() - now.width()) / 2) * gx);
        else if (gx < 1 || gy < 1)
            x = int(x * gx);
        y = int(y * gy);
    }
    const bool before = m_overText;
    for (int page = m_state.firstVisiblePage; page >= 1 && page <= m_state.lastVisiblePage; ++page) {
        if (page > m_textRegions.size())
            return;
        m_overText = m_textRegions[page - 1].contains(QPoint(x, y));
        // Stops at the first hit, since the next visible page would overwrite it with its own
        // result.
        if (m_overText)
            break;
    }
    if (m_overText != before)
        updateCursor();
}

QString PageRender::getFileBaseName() const
{
    // baseName ends at the first dot, so "report.v2.pdf" gives "report".
    return QFileInfo(m_canonicalPath).baseName();
}
