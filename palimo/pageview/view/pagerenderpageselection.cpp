// PageRender: whole-page and text-unit selection, saving the text of selected pages, sending a
// selection to the AI page and highlighting a rectangle of a page.
#include "pageview/view/pagerender.h"

#include "pageview/shared/toolmode.h"

#include "foundation/dialogs/dialogseam.h"
#include "foundation/files/fileoperations.h"
#include "foundation/widgets/notices/toast.h"

#include <docora.h>

#include <QFileInfo>
#include <QMenu>

namespace {
// QColor::fromRgba reads the value as AARRGGBB: alpha 0x64 is 100 of 255, so page text shows
// through the light yellow FFFF99.
const QColor kHighlightColor = QColor::fromRgba(0x64FFFF99);

// Closes at most one menu; the page menu is looked at only when the text menu is hidden.
void closeOpenMenu(QMenu* textMenu, QMenu* pageMenu)
{
    if (textMenu->isVisible())
        textMenu->close();
    else if (pageMenu->isVisible())
        pageMenu->close();
}
} // namespace

// A Ctrl+A counted twice or more by onKeyPressTimerTimeout ends here. The page list is zero-based,
// so three pages give 0, 1, 2, while m_pointerPage counts from 1; below 1 only the list is filled
// and no selection object is made.
void PageRender::selectAllPages(bool isShowMenu)
{
    // With no pages, the end corner below would be asked of page index -1.
    if (m_state.pageCount == 0)
        return;
    m_selectedPages.clear();
    for (int i = 0; i < m_state.pageCount; ++i)
        m_selectedPages << i;
    // The selection object spans the document; the page under the pointer anchors it.
    const QPoint from = getPageRect(0).topLeft();
    const QPoint to = getPageRect(m_state.pageCount - 1).bottomRight();
    const int page = m_pointerPage;
    if (page > 0) {
        m_textSelections.clear();
        selectTextOnPage(page, from, to);
        auto it = m_textSelections.find(page);
        if (it != m_textSelections.end()) {
            it->second->setTouched(false);
            m_currentSelection = std::move(it->second);
            // The selection now belongs to m_currentSelection; the emptied entry must not stay in
            // the map.
            m_textSelections.erase(it);
        }
    }
    if (isShowMenu)
        openMenu(m_multiPageMenu);
    closeOpenMenu(m_textMenu, m_pageMenu);
}

void PageRender::selectCurrentPage(bool isShowMenu)
{
    if (m_toolMode != ToolMode::SelectText)
        setModeQuietly(ToolMode::SelectText);
    emit updateActionsSignal(this);
    const int page = m_state.currentPage;
    if (page < 1 || page > m_state.pageCount)
        return;
    m_selectedPages = {page - 1};
    // Unit 3 takes the corners of the page rectangle, so the point passed here does not affect the
    // span.
    selectTextUnit(m_lastPos + getScrollOffset(), 3);
    if (isShowMenu)
        openMenu(m_pageSelectionMenu);
    closeOpenMenu(m_textMenu, m_pageMenu);
}

// Units 1 and 2 start and end at the given point, unit 3 spans the page under the pointer. The old
// selection is cleared first, so a false return also leaves it cleared.
bool PageRender::selectTextUnit(const QPoint& contentPoint, int unit)
{
    clearSelection();
    if (m_toolMode != ToolMode::SelectText)
        setModeQuietly(ToolMode::SelectText);
    emit updateActionsSignal(this);
    const int page = m_pointerPage;
    if (page < 1 || unit < 1 || unit > 3)
        return false;
    const QRect rect = getPageRect(page - 1);
    const QPoint from = toPageUnits(page, unit == 3 ? rect.topLeft() : contentPoint);
    const QPoint to = toPageUnits(page, unit == 3 ? rect.bottomRight() : contentPoint);
    // Indexed by unit, which the check above keeps within 1 to 3; entry 0 only fills the gap.
    static const int kFlags[4] = {0, 9, 8, 7};
    DocoraRunRecord* record = docora_13(m_doc, from.x(), from.y(), to.x(), to.y(), kFlags[unit], page);
    const bool made = record && record->count > 0;
    if (made) {
        m_currentSelection = std::make_unique<TextSelection>(page, m_selectionColor);
        m_currentSelection->setFromRecord(record);
    }
    docora_15(record);
    viewport()->update();
    return made;
}

void PageRender::selectPagesTextSaveAs()
{
    const QString folder = QFileInfo(m_canonicalPath).absolutePath() + tr("/新建文本文档.txt");
    const QString target =
        DialogSeam::getSaveFileName(this, tr("另存为"), folder, tr("文本文档(*.txt)"));
    if (target.isEmpty() || m_selectedPages.isEmpty() || m_extractXmlPath.isEmpty()
        || !m_fullTextReader)
        return;
    QString text;
    // Texts are joined in list order with nothing put between pages.
    for (int page : qAsConst(m_selectedPages))
        text += m_fullTextReader(m_extractXmlPath, {page});
    // The proposed name lies in the document's folder, which others may write: whatever is
    // planted there is replaced, never written through (saveFileWhole).
    QString error;
    if (!saveFileWhole(target, text.toUtf8(), &error))
        Toast::instance().showTip(2, tr("保存失败：%1。").arg(error));
}

void PageRender::sendSelToAI(QString action)
{
    emit questionToAI(action, getEnhancedCopyTextFromSelect());
}

// The highlight object is made once and then moved, keeping its colour. The view jumps only when
// the page is not the current one, so a highlight on the current page leaves the scroll position
// alone.
void PageRender::showRegionHighlight(int page, const QRectF& rect)
{
    if (m_regionHighlight) {
        m_regionHighlight->setPage(page);
        m_regionHighlight->setRect(rect.toRect());
    } else {
        m_regionHighlight = std::make_unique<RegionSelection>(page, rect.toRect(), kHighlightColor, false);
    }
    // clearRegionHighlight hides the object instead of destroying it, so a reused one must be
    // shown again.
    m_regionHighlight->setHidden(false);
    if (page != m_state.currentPage)
        gotoPage(page, 0, 0, 0, false);
    viewport()->update();
}
