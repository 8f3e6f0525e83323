// PageRender: the annotation under the pointer and its hit code, the sticky note's hover tip,
// and moving or resizing a grabbed annotation with the pointer.
#include "pageview/view/pagerender.h"

#include "annotations/model/noteobject.h"
#include "annotations/model/notetypes.h"
#include "annotations/model/noteunits.h"
#include "annotations/objects/freetextobject.h"
#include "annotations/widgets/noteinfowidget.h"
#include "annotations/widgets/notesetupsimple.h"
#include "annotations/widgets/notetooltip.h"
#include "pageview/layout/pageunits.h"
#include "pageview/shared/toolmode.h"

#include <QTransform>

#include <cmath>

namespace {

// Hit-code bits of a point test.
enum : int {
    kBody = 0x2,
    kBodyOrHandle = 0x3FE, // the body and the eight resize handles
    kControl0 = 0x400,
    kControl1 = 0x800,
    kControl2 = 0x1000,
};

// Turns a hit code into a handle number: 0 to 7 for the bits 0x4 to 0x200, 8 for the body, -1 for
// neither. The body wins, so 0x6 gives 8 and not 0, while 0x10 gives 2.
int handleOfHitCode(int code)
{
    if (code & kBody)
        return 8;
    for (int handle = 0; handle < 8; ++handle) {
        if (code & (0x4 << handle))
            return handle;
    }
    return -1;
}

} // namespace

// Fills picture only when the answer is Qt::BitmapCursor; with any other shape it is left
// untouched. The free-text tool decides first and ignores links and objects of other types.
Qt::CursorShape PageRender::noteCursorFor(bool pressed, QCursor* picture)
{
    if (m_toolMode == ToolMode::FreeText) {
        const bool overBody = m_hoverObject && m_hoverObject->type == m_freeTextKind
            && (m_hitCode & kBody);
        if (overBody)
            return Qt::SizeAllCursor;
        *picture = pictureCursor(QStringLiteral("cursor-Cross.png"), 30);
        return Qt::BitmapCursor;
    }
    if (m_hoverObject) {
        // A code with only control-point bits gives -1 and falls through to the clickable tests.
        if (handleOfHitCode(m_hitCode) >= 0)
            return handleCursor(handleOfHitCode(m_hitCode));
        if (m_hoverObject->isClickable() && m_hoverObject->type != XOB_NOTE)
            return Qt::PointingHandCursor;
        if (m_hoverObject->isClickable()) {
            *picture = pictureCursor(QStringLiteral("cursor_drag.png"), 16);
            return Qt::BitmapCursor;
        }
    }
    if (!pressed && m_overLink)
        return Qt::PointingHandCursor;
    *picture = pictureCursor(pressed ? QStringLiteral("hand_inPage_close.png")
                                     : QStringLiteral("hand_inPage.png"), 30);
    return Qt::BitmapCursor;
}

// Takes a content point to the unrotated page's units. A page of 200 x 300 turned by 90 is shown
// as 300 x 200; there (250, 40) turns back to (40, -250), and adding the shown width gives (40,
// 50).
QPoint PageRender::toNotePoint(int page, const QPoint& contentPoint) const
{
    const QPoint p = toPageUnits(page, contentPoint);
    const int r = pageRotation(page);
    if (r != 90 && r != 180 && r != 270)
        return p;
    // Annotations are painted turned with the page: turn the point back into the page's own
    // orientation.
    const QSize shown = pageunits::rectToPage(getPageRect(page - 1), m_scale).size();
    const QPointF back = QTransform().rotate(-r).map(QPointF(p));
    const QPoint q(int(std::lround(back.x())), int(std::lround(back.y())));
    // Turning back about the origin leaves the point at negative coordinates; each shift brings it
    // into the page again.
    if (r == 90)
        return q + QPoint(0, shown.width());
    if (r == 180)
        return q + QPoint(shown.width(), shown.height());
    return q + QPoint(shown.height(), 0);
}

// Needs m_pointerPage to be up to date for this position; with no page under the pointer both the
// object and its code are cleared.
void PageRender::hoverTest(const QPoint& viewportPos)
{
    if (m_dragObject)
        return; // the grabbed annotation stays the one under the pointer
    m_hoverObject = m_pointerPage > 0 ? objectAt(viewportPos) : nullptr;
    m_hitCode = m_hoverObject
        ? m_hoverObject->containsPoint(toNotePoint(m_pointerPage, viewportPos + getScrollOffset()))
        : 0;
}

bool PageRender::grabHoverObject()
{
    if (!m_hoverObject || !(m_hitCode & kBodyOrHandle))
        return false;
    // From here on hoverTest returns early, so the hit code stays as it was at the grab and the
    // whole drag works on the same part.
    m_dragObject = m_hoverObject;
    return true;
}

// Needs a grabbed object. Each call applies only the step since m_lastPos, kept within the visible
// page.
void PageRender::dragObjectTo(const QPoint& viewportPos)
{
    NoteObject* o = m_dragObject;
    const QPoint d = mapPointToPage(viewportPos - m_lastPos, m_scale);
    const QRect bounds = getVisiblePageRect(o->page - 1, true, true);
    // Repaints the area the object is about to leave; the second call, after the change, covers
    // the new one.
    updateObjectArea(o);
    auto* text = dynamic_cast<FreeTextObject*>(o);
    // Control points are tested before handles, because a code that also has the body bit would
    // otherwise move the whole box.
    if (text && (m_hitCode & kControl0))
        text->moveControlPoint(0, d.x(), d.y(), bounds);
    else if (text && (m_hitCode & kControl1))
        text->moveControlPoint(1, d.x(), d.y(), bounds);
    else if (text && (m_hitCode & kControl2))
        text->moveControlPoint(2, d.x(), d.y(), bounds);
    else if (handleOfHitCode(m_hitCode) >= 0)
        o->resizeByHandle(handleOfHitCode(m_hitCode), d.x(), d.y(), bounds);
    updateObjectArea(o);
    if (m_quickBar && m_quickBar->isVisible())
        showNoteQuickBar(o);
    m_lastPos = viewportPos;
}

// The change is reported once, at the end of the drag, and not for each step. Without a grabbed
// object nothing happens.
void PageRender::finishObjectDrag()
{
    NoteObject* o = m_dragObject;
    m_dragObject = nullptr;
    if (!o)
        return;
    o->resetAnchor();
    onObjectModified(nullptr, o, true);
}

// While the note's popup is open the tip is left as it is; it is hidden only when the pointer is
// off a note or another tool is active.
void PageRender::updateNoteTip()
{
    const bool overNote = m_toolMode == ToolMode::Hand && m_hoverObject
        && m_hoverObject->type == XOB_NOTE;
    if (!overNote || (m_notePopup && m_notePopup->isVisible())) {
        if (!overNote)
            hideNoteTip();
        return;
    }
    if (!m_noteTip)
        m_noteTip = new NoteToolTip(viewport());
    if (m_noteTip->isVisible() && m_noteTip->noteObject() != m_hoverObject)
        m_noteTip->hide(); // the note it leaves loses its hover look
    m_noteTip->setNoteObject(m_hoverObject);
    m_noteTip->moveToObject(getPageRect(m_hoverObject->page - 1).topLeft(), getScrollOffset(),
                            m_scale);
    m_noteTip->raise();
    m_noteTip->show();
}

void PageRender::hideNoteTip()
{
    if (m_noteTip && m_noteTip->isVisible())
        m_noteTip->hide();
}

// Drops every pointer to object held here, so that later pointer events cannot reach it.
void PageRender::forgetPointerObject(NoteObject* object)
{
    if (m_hoverObject == object) {
        m_hoverObject = nullptr;
        m_hitCode = 0;
    }
    if (m_dragObject == object)
        m_dragObject = nullptr;
    // Visibility is not asked: hideNoteTip leaves the note set, so a hidden tip may still refer to
    // it.
    if (m_noteTip && m_noteTip->noteObject() == object) {
        m_noteTip->hide();
        m_noteTip->setNoteObject(nullptr);
    }
}
