// PageRender: dispatch of mouse, key, menu, focus and context-menu events, the page under the
// pointer, panning, text drag selection with auto-scroll and the counting of clicks.
#include "pageview/view/pagerender.h"

#include "annotations/model/noteobject.h"
#include "annotations/model/notetypes.h"
#include "annotations/objects/annotationnote.h"
#include "annotations/widgets/noteinfowidget.h"
#include "annotations/widgets/notesetupsimple.h"
#include "foundation/dialogs/popupinstances.h"

#include "pageview/layout/pageunits.h"
#include "pageview/shared/pageviewhost.h"
#include "pageview/shared/toolmode.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

namespace {
constexpr int kAutoScrollStep = 50;
constexpr int kClickIntervalMs = 500;
} // namespace

bool PageRender::eventFilter(QObject* watched, QEvent* event)
{
    // Events the viewport ignores travel on to the view; handling them there too would count
    // every click twice.
    if (watched == viewport()) {
        if (handleViewEvent(event))
            return true;
    } else if (watched == horizontalScrollBar() || watched == verticalScrollBar()) {
        if (event->type() == QEvent::Enter) {
            m_overScrollBar = true;
            updateCursor();
        } else if (event->type() == QEvent::Leave) {
            m_overScrollBar = false;
        }
    } else if (auto* menu = qobject_cast<QMenu*>(watched)) {
        if (handleMenuEvent(menu, event))
            return true;
    } else if (watched == m_freeTextEdit && event->type() == QEvent::FocusIn) {
        // Back in the editor after the focus left the view: the bar that went then returns.
        if (m_quickBar && m_editObject && m_host->showAnnotationToolbar())
            showNoteQuickBar(m_editObject);
    } else if (watched == m_quickBar && event->type() == QEvent::FocusOut) {
        // A click on the bar gave it the focus; leaving it for the rest of the program is
        // leaving the view.
        hideQuickBarOnFocusOut(static_cast<QFocusEvent*>(event)->reason());
    }
    return QScrollArea::eventFilter(watched, event);
}

// True when the event was consumed; mouse events always go on to the base handling.
bool PageRender::handleViewEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        if ((m_toolMode == ToolMode::Hand || m_touchDrag) && !m_overScrollBar)
            return handleTouch(static_cast<QTouchEvent*>(event));
        return false;
    case QEvent::Gesture:
        handleGesture(event);
        return true;
    default:
        break;
    }
    if (m_panActive || m_mouseSuppressed)
        return false; // the pan gesture or a note's drag moves things meanwhile
    const auto mouse = [event] { return static_cast<QMouseEvent*>(event); };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        mousePress(mouse());
        break;
    case QEvent::MouseButtonRelease:
        trackPointer(mouse()->pos());
        // Clicks on an annotation act on it; only clicks on the page count towards selecting a
        // word, a line or the page.
        if (mouse()->button() == Qt::LeftButton && !m_hoverObject)
            onLeftMouseClicked();
        mouseRelease(mouse());
        break;
    case QEvent::MouseButtonDblClick:
        mouseDoubleClick(mouse());
        break;
    case QEvent::MouseMove:
        mouseMove(mouse());
        updateOverText();
        break;
    default:
        break;
    }
    return false;
}

int PageRender::pageAt(const QPoint& contentPoint) const
{
    const int last = std::min(m_state.lastVisiblePage, m_state.pageGeometry.size());
    for (int page = std::max(m_state.firstVisiblePage, 1); page <= last; ++page) {
        if (m_state.pageGeometry[page - 1].rect.contains(contentPoint))
            return page;
    }
    return 0;
}

void PageRender::trackPointer(const QPoint& viewportPos)
{
    m_pointerPage = pageAt(viewportPos + getScrollOffset());
    hoverTest(viewportPos);
}

void PageRender::mousePress(QMouseEvent* event)
{
    trackPointer(event->pos());
    if (event->button() != Qt::LeftButton)
        return;
    if (m_overScrollBar) {
        mouseRelease(event);
        return;
    }
    hideNoteTip();
    m_selectedPages.clear();
    m_leftDown = true;
    m_pressPos = m_lastPos = event->pos();
    m_pressScroll = m_lastScroll = getScrollOffset();
    if (ToolMode::drawsRegion(m_toolMode))
        updateRegionHandle(event->pos());
    const bool onRegionHandle = m_regionSelection && m_regionHandle >= 0;
    if (!onRegionHandle)
        clearSelection();
    m_pressPage = m_pointerPage;
    if (m_touchDrag)
        return;
    // The hand tool follows the document's own links; the press then pans nothing.
    if (m_toolMode == ToolMode::Hand && m_pointerPage > 0) {
        if (const PageLink* link = linkAt(event->pos() + getScrollOffset())) {
            const PageLink target = *link;
            m_leftDown = false;
            followLink(target);
            updateCursor();
            return;
        }
    }
    if (m_toolMode == ToolMode::Hand) {
        NoteObject* hit = m_pointerPage > 0 ? objectAt(event->pos()) : nullptr;
        if (auto* note = hit && hit->isDraggable() ? dynamic_cast<AnnotationNote*>(hit) : nullptr) {
            endEdit();
            updateCursor();
            if (m_quickBar)
                m_quickBar->hide();
            m_leftDown = false; // the tracker took the press and its release
            dragStickyNote(note, event);
            selectObject(note);
            return;
        }
        if (hit && hit->type != XOB_NOTE && !hit->selectable) {
            // An annotation that cannot be selected (a link) runs its action; the press then
            // pans nothing.
            selectObject(nullptr);
            m_leftDown = false;
            const QPointer<PageRender> self(this); // a question may be asked meanwhile
            hit->activate(this);
            if (self)
                updateCursor();
            return;
        }
        if (hit && hit->type != XOB_NOTE)
            grabHoverObject(); // a press on its body or a handle moves or resizes it
        if (hit || m_selectedObject)
            selectObject(hit);
    }
    if (m_toolMode == ToolMode::FreeText) {
        endEdit();
        NoteObject* hit = m_pointerPage > 0 ? objectAt(event->pos()) : nullptr;
        if (hit && hit->type == m_freeTextKind && !grabHoverObject())
            editFreeText(hit);
        else if (m_pointerPage > 0)
            addFreeTextNote(event->pos(), m_freeTextKind);
        updateCursor();
        return;
    }
    if (m_pointerPage > 0) {
        if (ToolMode::drawsRegion(m_toolMode)) {
            startBand(event->pos(), onRegionHandle);
        } else if (ToolMode::drawsShape(m_toolMode)) {
            startShape(event->pos());
        } else if (m_toolMode == ToolMode::StickyNote) {
            m_toolMode = ToolMode::Hand; // one note per choice of the tool
            addAnnotationNote(event->pos());
            emit updateActionsSignal(this);
        } else if (m_toolMode == ToolMode::Eraser) {
            startEraser(event->pos());
        }
    }
    endEdit();
    updateCursor();
}

void PageRender::mouseMove(QMouseEvent* event)
{
    m_previousPointerPage = m_pointerPage;
    trackPointer(event->pos());
    m_blockSelect = event->modifiers() & Qt::AltModifier ? 2 : 1;
    const QPoint pos = event->pos();
    if (event->buttons() & Qt::LeftButton) {
        if (m_touchDrag) {
            const QPoint d = m_lastPos - pos;
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + d.x());
            verticalScrollBar()->setValue(verticalScrollBar()->value() + d.y());
            armTouchDragWatchdog();
        } else if (m_dragObject) {
            dragObjectTo(pos); // the scroll offsets stay those of the press
            updateCursor();
            return;
        } else if (m_leftDown && m_toolMode == ToolMode::Hand) {
            const QPoint d = m_lastPos + m_lastScroll - getScrollOffset() - pos;
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + d.x());
            verticalScrollBar()->setValue(verticalScrollBar()->value() + d.y());
            emit updateActionsSignal(this);
        } else if (m_leftDown && ToolMode::selectsText(m_toolMode)) {
            autoScrollForSelection(pos);
            selectTextRange(m_pressPos + m_pressScroll, pos + getScrollOffset());
        } else if (m_leftDown && m_toolMode == ToolMode::Eraser) {
            extendEraser(pos);
        } else if (m_leftDown
                   && (ToolMode::drawsRegion(m_toolMode) || ToolMode::drawsShape(m_toolMode))) {
            if (m_pointerPage == m_pressPage) {
                if (ToolMode::drawsRegion(m_toolMode))
                    dragBand(pos);
                else
                    updateShape(pos);
            } else if (pos.x() >= 0 && pos.y() >= 0) {
                leavePressPage(); // ends where the page ended
            }
        }
    } else {
        if (ToolMode::drawsRegion(m_toolMode) && m_regionSelection)
            updateRegionHandle(pos);
        updateNoteTip();
        m_leftDown = false;
    }
    m_lastPos = pos;
    m_lastScroll = getScrollOffset();
    m_overLink = m_toolMode == ToolMode::Hand && !(event->buttons() & Qt::LeftButton) &&
                 m_pointerPage > 0 && linkAt(pos + m_lastScroll);
    updateCursor();
}

void PageRender::mouseRelease(QMouseEvent* event)
{
    m_leftDown = false;
    if (m_touchDrag)
        return;
    // The second click of a double click opens a free text under the pointer for editing.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (NoteObject* hit = m_pointerPage > 0 ? objectAt(event->pos()) : nullptr) {
            editFreeText(hit); // only the free-text family edits in place
            return;
        }
    }
    if (m_dragObject)
        finishObjectDrag();
    if (m_toolMode == ToolMode::WordTranslate) {
        // The pop-up may wait for its answer: not inside this event's handling.
        QTimer::singleShot(0, this, &PageRender::openURLForTranslate_sel);
        return;
    }
    if (ToolMode::drawsRegion(m_toolMode))
        finishBand();
    if (ToolMode::drawsShape(m_toolMode))
        finishShape();
    if (m_toolMode == ToolMode::Eraser)
        dropEraser();
    if (markupTypeOf(m_toolMode) >= 0 && hasTextSelection())
        addMarkups(markupTypeOf(m_toolMode)); // the markup tools mark what was selected
    else if (ToolMode::selectsText(m_toolMode) && hasTextSelection())
        openSelectionMenuLater();
    if (m_toolMode == ToolMode::OcrRegion && m_regionSelection) {
        recognizeRegion();
    } else if (m_toolMode == ToolMode::SelectImage && m_regionSelection
               && event->button() == Qt::LeftButton && !m_bandFromRegion) {
        const QPoint corner = regionToViewport(*m_regionSelection).bottomRight() + QPoint(0, 4);
        showRegionToolBar(viewport()->mapToGlobal(corner));
    }
    updateCursor();
    emit updateActionsSignal(this);
}

void PageRender::mouseDoubleClick(QMouseEvent* event)
{
    trackPointer(event->pos());
    if (m_toolMode == ToolMode::Hand && m_pointerPage > 0) {
        NoteObject* hit = objectAt(event->pos());
        if (hit && hit->canOpenPopup())
            openNotePopup(hit);
    }
    mouseRelease(event);
}

// Selecting past the top or bottom edge scrolls, but only inside the column of the pages, so
// that a pointer resting beside the pages leaves the view where it is.
void PageRender::autoScrollForSelection(const QPoint& viewportPos)
{
    const QRect view = viewportRect();
    const int widest = pageunits::lengthToView(m_state.maxPageWidth, m_scale);
    const int margin = m_state.pageMargin.width();
    const int d = widest + 2 * margin < view.width() ? (view.width() - widest - 2 * margin) / 2 : 0;
    if (viewportPos.x() < view.left() + d || viewportPos.x() > view.right() - d)
        return;
    QScrollBar* bar = verticalScrollBar();
    if (viewportPos.y() < view.top())
        bar->setValue(bar->value() - kAutoScrollStep);
    else if (viewportPos.y() > view.bottom())
        bar->setValue(bar->value() + kAutoScrollStep);
}

void PageRender::onLeftMouseClicked()
{
    ++m_clickCount;
    if (!m_clickTimer) {
        m_clickTimer = new QTimer(this);
        m_clickTimer->setSingleShot(true);
        connect(m_clickTimer, &QTimer::timeout, this, &PageRender::onLeftMouseClickedTimerTimeout);
    }
    m_clickTimer->start(kClickIntervalMs);
}

void PageRender::onLeftMouseClickedTimerTimeout()
{
    m_clickTimer->stop();
    if (hasFocus() || viewport()->hasFocus()) {
        const QPoint point = m_lastPos + getScrollOffset();
        if (m_clickCount == 2 || m_clickCount == 3) {
            if (selectTextUnit(point, m_clickCount - 1))
                openMenu(m_textMenu);
        } else if (m_clickCount >= 4) {
            selectCurrentPage(true);
        }
    }
    m_clickCount = 0;
    m_clickTimer->deleteLater();
    m_clickTimer = nullptr;
}

bool PageRender::handleMenuEvent(QMenu* menu, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() == Qt::ControlModifier;
        if (ctrl && key->key() == Qt::Key_C && (menu == m_textMenu || menu == m_pageSelectionMenu)) {
            enhancedCopy();
            return true;
        }
        if (ctrl && key->key() == Qt::Key_A && menu == m_textMenu) {
            onKeyCtrlAPressed();
            return true;
        }
    } else if (event->type() == QEvent::Show && menu == m_textMenu) {
        placeMenuInViewport(menu);
    } else if (event->type() == QEvent::Wheel && (menu == m_pageMenu || menu == m_textMenu)) {
        menu->hide();
    }
    return false;
}

void PageRender::placeMenuInViewport(QMenu* menu)
{
    const QRect view(viewport()->mapToGlobal(QPoint(0, 0)), viewport()->size());
    QPoint p = menu->pos();
    if (p.x() + menu->width() > view.right())
        p.setX(std::max(view.right() - menu->width(), 0));
    if (p.y() + menu->height() > view.bottom())
        p.setY(std::max(view.bottom() - menu->height(), 0));
    menu->move(p);
}

QMenu* PageRender::selectionMenu() const
{
    if (m_selectedPages.size() == 1)
        return m_pageSelectionMenu;
    return m_selectedPages.isEmpty() ? m_textMenu : m_multiPageMenu;
}

void PageRender::openMenu(QMenu* menu)
{
    for (QAction* action : menu->actions())
        action->setVisible(true);
    menu->menuAction()->setVisible(true);
    m_leaveFullScreenAction->setVisible(m_host->isFullScreen());
    menu->popup(QCursor::pos());
    setFocus(Qt::OtherFocusReason);
    if (menu == m_pageSelectionMenu)
        updateSelectionMenuActions(m_commonDatas);
    else
        m_enhancedCopyAction->setEnabled(true);
}

void PageRender::openSelectionMenuLater()
{
    QTimer::singleShot(1, this, [this] {
        if (hasTextSelection())
            openMenu(selectionMenu());
    });
}

void PageRender::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (m_closing)
        return;
    if (m_regionSelection) {
        if (m_toolMode == ToolMode::SelectImage) {
            hideRegionToolBar();
            openMenu(m_regionMenu);
        }
        return;
    }
    openMenu(hasTextSelection() ? selectionMenu() : m_pageMenu);
}

void PageRender::keyPressEvent(QKeyEvent* event)
{
    // Home and End go to the first and last page, as Ctrl+Home and Ctrl+End do; the scroll
    // area has no use of its own for them.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Home || key == Qt::Key_End)) {
        if (key == Qt::Key_Home)
            firstPage();
        else
            lastPage();
        event->accept();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

void PageRender::focusInEvent(QFocusEvent* event)
{
    QScrollArea::focusInEvent(event);
    emit windowFocused(true);
    if (m_brotherView)
        m_brotherView->m_activeView = false;
    m_activeView = true;
    emit updateActionsSignal(this);
    // Back on the pages: an open note's pop-up closes as by its own close button.
    if (m_notePopup)
        m_notePopup->on_pushButton_close_clicked();
}

// The quick bar serves the annotation the user works on here. It stays while the focus goes
// into the view's own pop-ups (the bar itself, the note pop-up, the free-text editor), while a
// menu opens over the view, and while another window (the bar's colour dialog) is active.
void PageRender::hideQuickBarOnFocusOut(Qt::FocusReason reason)
{
    QWidget* now = QApplication::focusWidget();
    if (!m_quickBar || (now && (now == this || isAncestorOf(now))) ||
        reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    m_quickBar->hide();
}

void PageRender::focusOutEvent(QFocusEvent* event)
{
    QScrollArea::focusOutEvent(event);
    hideQuickBarOnFocusOut(event->reason());
    // The selection's translation pop-up goes with the selection, unless the focus went to it.
    QWidget* popup = existingSharedShowUrlForm();
    if (popup && popup->isVisible() &&
        !popup->rect().contains(popup->mapFromGlobal(QCursor::pos()))) {
        popup->hide();
        clearSelection();
    }
}

