// The document window's left side: opening, collapsing and remembering the fixed left area,
// sliding the floating one, hiding both behind the floating button, and applying the
// process-wide mode and hidden state.
#include "annotations/notelist/notelistwidget.h"
#include "document/floatingbutton.h"
#include "document/leftareastate.h"
#include "document/mdichild.h"
#include "document/mdichildleftsidewidget.h"
#include "document/pageleftarea.h"
#include "document/catalog/catalogwidget.h"
#include "pageview/view/pagerender.h"

#include <docora.h>

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QSplitter>
#include <QTimer>

namespace {
// How long the pointer may be away from both the strip and the floating area before it slides
// out; long enough to cross the gap between them.
constexpr int kSlideOutDelayMs = 200;
constexpr int kSlideDurationMs = 1000;
} // namespace

void MdiChild::leftSideWidgetButtonChecked(int idx, bool checked) {
    if (g_leftAreaMode == 1 || g_leftSideHidden)
        return;
    m_leftAreaToggled = true;
    if (checked) {
        if (!m_leftArea->isVisible())
            m_leftArea->show();
        m_leftArea->setCurrentTab(idx);
        const QList<int> sizes = m_mainSplitter->sizes();
        if (sizes.size() >= 2 && sizes[0] > 0)
            return;
    }
    toggleLeftArea(true);
}

void MdiChild::toggleLeftArea(bool set_button_check) {
    m_leftAreaToggled = true;
    m_leftArea->setVisible(set_button_check);
    QList<int> s = m_mainSplitter->sizes();
    if (s.size() < 2)
        return;
    if (s[0] != 0) {
        s[1] += s[0];
        s[0] = 0;
        if (set_button_check)
            m_leftSideWidget->setCheckedButton(-1, false);
    } else {
        if (g_leftAreaWidth == 0)
            g_leftAreaWidth = kDefaultLeftAreaWidth;
        const bool fits = g_leftAreaWidth < s[1];
        const int rest = s[1];
        s[0] = fits ? g_leftAreaWidth : rest / 2;
        s[1] = fits ? rest - g_leftAreaWidth : rest / 2;
        if (set_button_check)
            m_leftSideWidget->setCheckedButton(m_leftArea->currentIndex(), true);
    }
    setMainSplitterSizes(s);
}

void MdiChild::PageleftAreaRequestClose() {
    toggleLeftArea(true);
}

void MdiChild::onMainSplitterMoved(int, int) {
    // Sizes the window sets itself report a move too; only the user's drag is a new width.
    if (!m_splitterMovedByCode)
        g_leftAreaWidth = m_mainSplitter->sizes().value(0);
    m_splitterMovedByCode = false;
}

void MdiChild::ShowLeftSideCtrl(bool bShow) {
    m_leftArea->setVisible(bShow);
}

void MdiChild::showLeftAreaTab(int index) {
    m_leftArea->show();
    m_leftArea->setCurrentTab(index);
    m_leftSideWidget->setCheckedButton(index, true);
}

void MdiChild::autoShowLeftArea() {
    // The outline and the notes are found after the window shows; a panel the user opened or
    // folded by then stands.
    if (g_leftAreaMode != 0 || g_leftSideHidden || m_leftAreaToggled)
        return;
    if (m_hasCatalog)
        showLeftAreaTab(PageLeftArea::Catalog);
    else if (m_hasNotes)
        showLeftAreaTab(PageLeftArea::Notes);
    else
        m_leftArea->hide();
}

void MdiChild::CatalogReady() {
    DocoraCatalogNode* outline = m_pageRender->getCatalog();
    if (!m_hasCatalog)
        m_hasCatalog = outline != nullptr;
    // The outline fills the panel once; later reports (a re-layout) find it shown.
    if (outline && !m_catalogShown) {
        m_catalogShown = true;
        m_catalogWidget->setOutline(outline);
    }
    autoShowLeftArea();
}

void MdiChild::checkHaveNotes(bool) {
    m_hasNotes = true;
    autoShowLeftArea();
}

void MdiChild::showCatalogItem(int index) {
    m_catalogWidget->selectItemByIndex(index);
    m_hasCatalog = true;
    if (g_leftAreaMode == 0 && !g_leftSideHidden)
        showLeftAreaTab(PageLeftArea::Catalog);
}

void MdiChild::showNoteItem(int index) {
    m_notelistWidget->selectItemAt(index);
    m_hasCatalog = false;
    m_hasNotes = true;
    if (g_leftAreaMode == 0 && !g_leftSideHidden)
        showLeftAreaTab(PageLeftArea::Notes);
}

void MdiChild::leftSideWidgetModeChanged() {
    m_appliedMode = g_leftAreaMode;
    m_leftArea->hide();
    if (g_leftAreaMode == 0) {
        if (m_leftAreaAnimation)
            m_leftAreaAnimation->stop(); // a slide must not move the area inside the splitter
        m_mainSplitter->insertWidget(0, m_leftArea);
        m_leftArea->show();
        m_leftArea->setCurrentTab(m_leftSideWidget->currentIndex());
        return;
    }
    m_leftArea->setParent(m_pageRender);
    m_leftArea->move(-m_leftArea->width(), 0);
    // One animation per window: the previous one goes with the mode it served.
    delete m_leftAreaAnimation;
    m_leftAreaAnimation = new QPropertyAnimation(m_leftArea, "geometry", this);
    m_leftAreaAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    m_leftAreaAnimation->setDuration(kSlideDurationMs);
}

void MdiChild::animationDisplay(bool isDisplay) {
    if (g_leftAreaMode != 1 || !m_leftAreaAnimation)
        return;
    const int w = m_leftArea->width();
    const int h = m_leftSideWidget->height();
    const QRect out(-width(), 0, w, h);
    const QRect in(0, m_leftSideWidget->y(), w, h);
    if (isDisplay && m_leftArea->isHidden())
        m_leftArea->show();
    m_leftAreaAnimation->stop();
    m_leftAreaAnimation->setStartValue(isDisplay ? out : in);
    m_leftAreaAnimation->setEndValue(isDisplay ? in : out);
    m_leftAreaAnimation->start();
    g_floatingLeftAreaShown = !g_floatingLeftAreaShown;
}

void MdiChild::mouseEnterLeftSideButton(int index) {
    m_hoverOnStripButton = true;
    m_leftArea->setCurrentTab(index);
    if (!g_floatingLeftAreaShown)
        animationDisplay(true);
}

void MdiChild::mouseLeaveLeftSideButton() {
    m_hoverOnStripButton = false;
    QTimer::singleShot(kSlideOutDelayMs, this, &MdiChild::slideOutUnlessHovered);
}

void MdiChild::mouseHoverChangeOnLeftArea(bool isHover) {
    m_hoverOnLeftArea = isHover;
    QTimer::singleShot(kSlideOutDelayMs, this, &MdiChild::slideOutUnlessHovered);
}

void MdiChild::slideOutUnlessHovered() {
    if (g_floatingLeftAreaShown && !m_hoverOnStripButton && !m_hoverOnLeftArea)
        animationDisplay(false);
}

void MdiChild::setLeftSideHidden(bool hidden) {
    g_leftSideHidden = hidden;
    m_appliedHidden = hidden;
    m_floatingButton->setVisible(hidden);
    m_leftSideWidget->setVisible(!hidden);
    m_leftArea->setVisible(!hidden);
}

void MdiChild::hideLeftSideWidget() {
    setLeftSideHidden(true);
}

void MdiChild::hideFloatButton() {
    setLeftSideHidden(false);
}

void MdiChild::checkModeWhenChangeTab() {
    if (g_leftAreaMode != m_appliedMode) {
        leftSideWidgetModeChanged();
        m_leftSideWidget->applyModeStyle();
        m_leftSideWidget->applyModeToButtons();
    }
    if (g_leftSideHidden != m_appliedHidden)
        setLeftSideHidden(g_leftSideHidden);
}
