// PageRender: text selection through the engine, the region band and copying to the clipboard.
#include "pageview/view/pagerender.h"

#include "pageview/layout/pageunits.h"
#include "pageview/shared/toolmode.h"

#include "foundation/widgets/notices/toast.h"

#include "api/selectparagraph.h"

#include <docora.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QRubberBand>

#include <cstdlib>
#include <vector>

namespace {
// Turns pointer drags into text or region selections and puts their content on the clipboard. A
// text drag is split by page, the engine finds each page's text, and the results stay in
// m_textSelections; the copying code falls back on m_currentSelection when that map is empty. A
// region drag runs through startBand, dragBand and finishBand: the rubber band lives in viewport
// pixels, and only finishBand turns it into a region in page units. m_regionHandle, set by
// updateRegionHandle, decides whether a drag draws a new band or changes the existing region.
constexpr int kMinimumBand = 5; // a band this small in either direction is a slip, not a region
// The leading byte is alpha, 0x64 or 100 of 255, so the page shows through; fromRgba() keeps it,
// where the plain QRgb constructor would drop it.
const QColor kRegionColor = QColor::fromRgba(0x64317BF5);
constexpr int kPageTextCapacity = 0x200000;
} // namespace

// Takes a content point, that is a viewport point plus the scroll offset. Pages count from 1 but
// getPageRect() from 0. A point left of or above the page gives negative units; nothing is
// clamped.
QPoint PageRender::toPageUnits(int page, const QPoint& contentPoint) const
{
    const QPoint p = contentPoint - getPageRect(page - 1).topLeft();
    return QPoint(pageunits::lengthToPage(p.x(), m_scale), pageunits::lengthToPage(p.y(), m_scale));
}

// Call it before the selection is changed or destroyed, as the area to repaint is computed from
// it.
void PageRender::repaintSelection(const TextSelection& selection)
{
    viewport()->update(selection.viewRect(getPagePosition(selection.page() - 1, true), m_scale));
}

void PageRender::selectTextOnPage(int page, const QPoint& from, const QPoint& to)
{
    if (page <= 0)
        return;
    const QPoint a = toPageUnits(page, from);
    const QPoint b = toPageUnits(page, to);
    const int flags = m_blockSelect == 2 ? 4 : 5; // Alt selects a block, not the text flow
    DocoraRunRecord* record = docora_13(m_doc, a.x(), a.y(), b.x(), b.y(), flags, page);
    // Without a hit the page's earlier selection stays but is not marked as touched, so
    // selectTextRange() drops it at the end of its step.
    if (record && record->count > 0) {
        std::unique_ptr<TextSelection>& slot = m_textSelections[page];
        if (!slot)
            slot = std::make_unique<TextSelection>(page, m_selectionColor);
        slot->setFromRecord(record);
        slot->setTouched(true);
    }
    // Reached with or without a hit, and only after setFromRecord() has read the record.
    docora_15(record);
    viewport()->update();
}

void PageRender::selectTextRange(const QPoint& anchor, const QPoint& current)
{
    const int p = m_pressPage;
    const int c = m_pointerPage;
    // With the pointer over no page, the selection of the last step stays.
    if (c <= 0)
        return;
    const auto corners = [this](int page) {
        const QRect r = getPageRect(page - 1);
        return std::make_pair(r.topLeft(), r.bottomRight());
    };
    // A press outside the pages is treated as one on the pointer's page.
    if (p <= 0 || p == c) {
        selectTextOnPage(c, anchor, current);
    } else if (p < c) {
        // From page 2 to page 4: page 2 is selected from the anchor to its bottom right corner,
        // page 3 whole, page 4 from its top left corner to the pointer.
        for (int page = p; page <= c; ++page) {
            const auto [topLeft, bottomRight] = corners(page);
            selectTextOnPage(page, page == p ? anchor : topLeft, page == c ? current : bottomRight);
        }
    } else {
        // Dragging upwards swaps the roles: the pointer now starts the text on the topmost page
        // and the anchor ends it on the page pressed.
        for (int page = p; page >= c; --page) {
            const auto [topLeft, bottomRight] = corners(page);
            selectTextOnPage(page, page == c ? current : topLeft, page == p ? anchor : bottomRight);
        }
    }
    // Pages this step did not reach (the pointer went back) lose their selection.
    for (auto it = m_textSelections.begin(); it != m_textSelections.end();) {
        if (it->second && it->second->touched()) {
            // Reset for the next step, which has to mark the page again to keep it.
            it->second->setTouched(false);
            ++it;
        } else {
            if (it->second)
                repaintSelection(*it->second);
            it = m_textSelections.erase(it);
        }
    }
}

void PageRender::clearSelection()
{
    for (const auto& entry : m_textSelections) {
        if (entry.second)
            repaintSelection(*entry.second);
    }
    m_textSelections.clear();
    if (m_currentSelection) {
        repaintSelection(*m_currentSelection);
        m_currentSelection.reset();
    }
    if (m_regionSelection) {
        viewport()->update();
        m_regionSelection.reset();
    }
    // An old handle number would make the next drag resize a region that is gone.
    m_regionHandle = -1;
}

void PageRender::copyTextToClipboard(const QString& text)
{
    QApplication::clipboard()->setText(text, QClipboard::Clipboard);
    Toast::instance().showTip(1, tr("所选内容已复制到剪贴板"));
}

void PageRender::copy()
{
    const bool textMode = m_toolMode == ToolMode::SelectText || m_toolMode == ToolMode::WordTranslate;
    if (textMode && hasTextSelection()) {
        QString text;
        for (const auto& entry : m_textSelections)
            text += entry.second->text();
        if (m_textSelections.empty())
            text = m_currentSelection->text();
        copyTextToClipboard(text);
    } else if (m_toolMode == ToolMode::SelectImage && m_regionSelection) {
        // Drawn by the engine at zoom 200, so the copy does not depend on the view's zoom.
        QApplication::clipboard()->setPixmap(
            renderRegionImage(m_regionSelection->page(), m_regionSelection->rect(), 200));
        m_regionSelection->setHidden(false);
        viewport()->update();
        Toast::instance().showTip(1, tr("所选内容已复制到剪贴板"));
    } else if (m_toolMode == ToolMode::OcrRegion && m_regionSelection) {
        recognizeRegion();
    }
}

// With pages selected, the reader supplies their text once the extracted XML exists; until then
// any text selection is used, whatever the tool. Without selected pages a text tool must be
// active. If nothing applies, the clipboard is left alone.
void PageRender::enhancedCopy()
{
    if (m_selectedPages.isEmpty()) {
        const bool textMode =
            m_toolMode == ToolMode::SelectText || m_toolMode == ToolMode::WordTranslate;
        if (textMode && hasTextSelection())
            copyTextToClipboard(getEnhancedCopyTextFromSelect());
    } else if (!m_extractXmlPath.isEmpty() && m_fullTextReader) {
        copyTextToClipboard(m_fullTextReader(m_extractXmlPath, m_selectedPages));
    } else if (hasTextSelection()) {
        // Before the analysis result exists, the selected page's own text.
        copyTextToClipboard(getEnhancedCopyTextFromSelect());
    }
}

QString PageRender::getEnhancedCopyTextFromSelect()
{
    std::vector<const TextSelection*> selections;
    for (const auto& entry : m_textSelections)
        selections.push_back(entry.second.get());
    if (selections.empty() && m_currentSelection)
        selections.push_back(m_currentSelection.get());
    QString out;
    for (const TextSelection* s : selections) {
        std::vector<int> rects;
        // Four numbers for each rectangle, while the count passed below is of rectangles: 3
        // rectangles make 12 numbers and a count of 3.
        for (const QRect& r : s->rects())
            rects.insert(rects.end(), {r.left(), r.top(), r.right(), r.bottom()});
        const std::u16string joined = selectparagraph::makeParagraphs(
            reinterpret_cast<const char16_t*>(s->text().utf16()), rects.data(),
            int(s->rects().size()), selectparagraph::Build::PageView);
        out += QString::fromUtf16(joined.data(), int(joined.size()));
    }
    return out;
}

QString PageRender::getAllPagesText() const
{
    QString all;
    // One unit more than the engine is told of, and allocated once for all pages. The min() below
    // keeps a larger returned count from reading past the text area.
    std::vector<char16_t> buffer(kPageTextCapacity + 1);
    for (int page = 1; page <= m_state.pageCount; ++page) {
        const int n = docora_17(m_doc, page, buffer.data(), kPageTextCapacity);
        if (n > 0)
            all += QString::fromUtf16(buffer.data(), std::min(n, kPageTextCapacity));
    }
    return all;
}

// Holds only for the current scroll position and scale, so compute it anew after either changes.
QRect PageRender::regionToViewport(const RegionSelection& region) const
{
    return pageunits::rectToView(region.rect(), m_scale)
        .translated(getPagePosition(region.page() - 1, true));
}

// With onRegionHandle set, m_regionSelection must exist.
void PageRender::startBand(const QPoint& viewportPos, bool onRegionHandle)
{
    if (!m_rubberBand)
        m_rubberBand = new QRubberBand(QRubberBand::Rectangle, viewport());
    if (onRegionHandle) {
        m_bandGeometry = regionToViewport(*m_regionSelection);
        m_rubberBand->setGeometry(m_bandGeometry);
    } else {
        m_rubberBand->setGeometry(QRect(viewportPos, QSize()));
    }
    m_bandFromRegion = onRegionHandle;
    m_rubberBand->show();
}

void PageRender::dragBand(const QPoint& viewportPos)
{
    m_bandFromRegion = false;
    // Keeps the press point fixed to the content: pressed at y 300 with the scroll at 100, it lies
    // at y 240 once the scroll is 160.
    const QPoint anchor = m_pressPos + m_pressScroll - getScrollOffset();
    if (m_rubberBand && m_regionHandle < 0) {
        const QPoint d = viewportPos - anchor;
        m_rubberBand->setGeometry(QRect(std::min(anchor.x(), viewportPos.x()),
                                        std::min(anchor.y(), viewportPos.y()), std::abs(d.x()),
                                        std::abs(d.y())));
    } else if (m_rubberBand) {
        const QPoint d = viewportPos - anchor;
        // Starts from the geometry at the press each time, because d is the whole distance since
        // then, not the last step.
        QRect r = m_bandGeometry;
        // Handles run clockwise from the top left corner: even numbers are corners, odd ones
        // edges. Any other number moves the whole region.
        switch (m_regionHandle) {
        case 0: r.setTopLeft(r.topLeft() + d); break;
        case 1: r.setTop(r.top() + d.y()); break;
        case 2: r.setTop(r.top() + d.y()); r.setRight(r.right() + d.x()); break;
        case 3: r.setRight(r.right() + d.x()); break;
        case 4: r.setBottomRight(r.bottomRight() + d); break;
        case 5: r.setBottom(r.bottom() + d.y()); break;
        case 6: r.setLeft(r.left() + d.x()); r.setBottom(r.bottom() + d.y()); break;
        case 7: r.setLeft(r.left() + d.x()); break;
        default: r.translate(d); break;
        }
        // An edge dragged past its opposite turns the rectangle inside out; this sets it right
        // again.
        m_rubberBand->setGeometry(r.normalized());
    }
    viewport()->update();
}

void PageRender::finishBand()
{
    if (!m_rubberBand || !m_rubberBand->isVisible() || m_pressPage <= 0) {
        viewport()->update();
        return;
    }
    m_rubberBand->hide();
    const QRect band = m_rubberBand->geometry();
    // Both sides must exceed the limit: 6 by 6 makes a region, 5 by 200 does not and leaves an
    // existing region as it was.
    if (band.width() > kMinimumBand && band.height() > kMinimumBand) {
        // From viewport to content to page: a band at x 140, scrolled by 300, on a page starting
        // at 40, lies at 400 on the page. The page is the one pressed, even if the band reaches
        // into another.
        const QRect onPage = band.translated(getScrollOffset() - getPageRect(m_pressPage - 1).topLeft());
        m_regionSelection = std::make_unique<RegionSelection>(
            m_pressPage, pageunits::rectToPage(onPage, m_scale), kRegionColor, true);
        viewport()->update(band.adjusted(-50, -50, 50, 50));
    }
    viewport()->update();
}

void PageRender::updateRegionHandle(const QPoint& viewportPos)
{
    // Reset first, so that without a region the next drag draws a new band.
    m_regionHandle = -1;
    if (!m_regionSelection)
        return;
    const QPoint onPage = viewportPos - getPagePosition(m_regionSelection->page() - 1, true);
    m_regionHandle = m_regionSelection->hitTestHandle(onPage, m_scale);
}
