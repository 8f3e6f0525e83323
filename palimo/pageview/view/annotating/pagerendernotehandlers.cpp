// PageRender: what the view does for the annotation widgets: the quick bar's buttons, the
// sticky note's pop-up, dragging a sticky note with the rubber band, and the one step that
// saves after a change.
#include "pageview/view/pagerender.h"

#include "annotations/model/noteobject.h"
#include "annotations/model/notetypes.h"
#include "annotations/model/noteunits.h"
#include "annotations/objects/annotationnote.h"
#include "annotations/objects/freetextobject.h"
#include "annotations/widgets/noteinfowidget.h"
#include "annotations/widgets/notesetupsimple.h"
#include "pageview/shapes/recttracker.h"
#include "pageview/shared/toolmode.h"

#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>

namespace {

// Turns actions on the annotation widgets into changes to the annotation they show. The quick bar
// is built on first use and its signals are wired to handlers here; each gets the annotation as
// its argument and does nothing on null. Changes to colour, font, note position and pop-up
// attributes pass through onObjectModified, which announces, dates and saves them, while
// updateObjectArea repaints the spot. Moving or hiding a pop-up alters the note in memory without
// that step. Pages on annotations count from 1, page lookups from 0.
constexpr int kAreaMargin = 50;
constexpr int kBookmarkUnits = 3000;

// Quick bar buttons: copy text, font size, edit note, properties.
enum : unsigned { kCopy = 1, kFontSize = 2, kEditNote = 4, kProperties = 8 };

} // namespace

// Must run after the constructor has put in its own scroll bars, or the connections would sit on
// the bars replaced. The lambda looks at m_quickBar when a bar moves, as the quick bar is created
// later.
void PageRender::connectNoteWidgets()
{
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (m_quickBar)
                m_quickBar->hide();
        });
    }
}

// The annotation being edited wins over the selected one, and the argument counts only when there
// is neither. With a text box in edit, a highlight passed in still yields kCopy | kFontSize, which
// is 3.
unsigned PageRender::quickBarMask(NoteObject* object) const
{
    NoteObject* o = m_editObject ? m_editObject : m_selectedObject ? m_selectedObject : object;
    if (!o)
        return 0;
    switch (o->type) {
    case XOB_HIGHLIGHT:
    case XOB_CROSSOUT:
    case XOB_UNDERLINE:
    case XOB_UNDERWAVYLINE:
        return kCopy;
    case XOB_NOTE:
        // With the hand tool the mask is 4 | 8 = 12; with another tool a sticky note gets no
        // buttons from it.
        return m_toolMode == ToolMode::Hand ? kEditNote | kProperties : 0;
    case XOB_FREETEXT:
    case XOB_TEXTBOX:
    case XOB_ARROW_TEXTBOX:
        return kCopy | kFontSize;
    default:
        return 0;
    }
}

NoteSetupSimple* PageRender::getNoteSetupSimple(NoteObject* object)
{
    const unsigned mask = quickBarMask(object);
    if (m_quickBar) {
        // An existing bar is reused, so its buttons must be set again for the current annotation.
        m_quickBar->setButtonsVisible(mask);
        return m_quickBar;
    }
    m_quickBar = new NoteSetupSimple(viewport(), mask);
    m_quickBar->setObjectName(QStringLiteral("noteQuickBar"));
    m_quickBar->hide();
    m_quickBar->installEventFilter(this);
    connect(m_quickBar, &NoteSetupSimple::noteChanged, this, &PageRender::onQuickBarColour);
    connect(m_quickBar, &NoteSetupSimple::noteFontChanged, this, &PageRender::onQuickBarFont);
    connect(m_quickBar, &NoteSetupSimple::copyText, this, &PageRender::onQuickBarCopy);
    connect(m_quickBar, &NoteSetupSimple::deleteObject, this, &PageRender::onQuickBarDelete);
    connect(m_quickBar, &NoteSetupSimple::editNote, this, &PageRender::onQuickBarEdit);
    connect(m_quickBar, &NoteSetupSimple::setNoteAttr, this, &PageRender::onQuickBarProperties);
    return m_quickBar;
}

void PageRender::onQuickBarCopy(NoteObject* object)
{
    if (!object)
        return;
    // While a text box is being typed in, the description may lag behind the editor, so the copy
    // takes the editor's text.
    const bool typing = dynamic_cast<FreeTextObject*>(object) && m_freeTextEdit
        && m_freeTextEdit->isVisible();
    copyTextToClipboard(typing ? m_freeTextEdit->toPlainText() : object->description);
    m_quickBar->setFocus();
}

void PageRender::onQuickBarDelete(NoteObject* object)
{
    if (!object)
        return;
    // The bar lets go of the annotation before it is removed or destroyed below.
    m_quickBar->setNoteObject(nullptr);
    // The object goes without its edit ending: the typed text is not committed. A box that has
    // not joined the document is in no list and is destroyed here.
    std::unique_ptr<NoteObject> fresh;
    if (object == m_editObject) {
        m_editObject = nullptr;
        // Null when the edited box is already in the document; removeObject then takes it out
        // below. Otherwise the local pointer keeps the box alive until this method returns, after
        // the widgets are hidden.
        fresh = std::move(m_newEditObject);
        if (auto* text = dynamic_cast<FreeTextObject*>(object))
            text->editing = false;
    }
    if (!fresh)
        removeObject(object, true, true);
    m_quickBar->hide();
    if (m_notePopup && m_notePopup->isVisible())
        m_notePopup->on_pushButton_close_clicked();
    if (m_freeTextEdit && m_freeTextEdit->isVisible())
        m_freeTextEdit->hide();
    viewport()->update();
}

void PageRender::onQuickBarEdit(NoteObject* object)
{
    if (!object)
        return;
    m_quickBar->hide();
    openNotePopup(object);
}

void PageRender::onQuickBarColour(NoteObject* object)
{
    if (!object)
        return;
    onObjectModified(nullptr, object, true);
    updateObjectArea(object);
    if (m_freeTextEdit && m_freeTextEdit->isVisible()) {
        // The colour is split into red, green and blue and its alpha dropped: 0xFF3366CC becomes
        // 51, 102, 204.
        const uint32_t c = object->getTextColor();
        m_freeTextEdit->setTextColor(QColor(qRed(c), qGreen(c), qBlue(c)));
        m_freeTextEdit->setPlainText(m_freeTextEdit->toPlainText()); // the colour takes all of it
        m_freeTextEdit->update();
    }
}

void PageRender::onQuickBarFont(NoteObject* object)
{
    if (!object)
        return;
    // Repainted before and after the layout, because the box can change size: without this first
    // call a shrinking box could leave its old edges on the screen.
    updateObjectArea(object);
    object->layoutEditor(this); // the box fits the new size
    object->buildOutline();
    onObjectModified(nullptr, object, true);
    updateObjectArea(object);
    auto* text = dynamic_cast<FreeTextObject*>(object);
    if (text && m_freeTextEdit && m_freeTextEdit->isVisible()) {
        // The font is asked for at the current zoom, so the editor's text follows the scale of the
        // page. Setting the text again applies it to what is already typed.
        m_freeTextEdit->setCurrentFont(text->getFont(m_state.zoomPercent));
        m_freeTextEdit->setPlainText(m_freeTextEdit->toPlainText());
        m_freeTextEdit->update();
    }
}

void PageRender::onQuickBarProperties(NoteObject* object)
{
    if (!object)
        return;
    createNotePopup();
    m_notePopup->setNoteObject(object);
    m_notePopup->setNoteAttr();
}

void PageRender::onPopupFramePressed(QMouseEvent* event)
{
    if (m_toolMode != ToolMode::Hand || !m_notePopup)
        return;
    RectTracker tracker(viewport());
    tracker.resize(m_notePopup->size());
    tracker.setTarget(m_notePopup);
    const QRect r = tracker.track(event, m_notePopup->geometry(), false);
    // The pop-up is tested again because the drag has run since the first test.
    if (r.isEmpty() || !m_notePopup)
        return;
    m_notePopup->setGeometry(r);
    // Where the pop-up stands is the view's business: it is remembered, not saved.
    if (auto* note = dynamic_cast<AnnotationNote*>(m_notePopup->noteObject())) {
        note->setPopupRect(this, r, m_scale);
        viewport()->update();
    }
}

void PageRender::onPopupHidden()
{
    if (!m_notePopup)
        return;
    if (auto* note = dynamic_cast<AnnotationNote*>(m_notePopup->noteObject())) {
        note->popupOpen = false;
        note->hover = false;
        viewport()->update();
    }
}

void PageRender::notePopupFollowScroll(int dx, int dy)
{
    if (!m_notePopup || !m_notePopup->isVisible())
        return;
    // Sideways too: a pop-up left behind by a sideways scroll would be stored off its note.
    m_notePopup->move(m_notePopup->pos() + QPoint(dx, dy));
    if (auto* note = dynamic_cast<AnnotationNote*>(m_notePopup->noteObject())) {
        // The viewport is shifted by the scroll offset to share the coordinates of the page
        // rectangle it is tested against.
        const QRect visible = viewportRect().translated(getScrollOffset());
        const bool inSight = note->page == m_state.currentPage
            && note->hitTestRect(visible, getPageRect(note->page - 1), m_scale) == 1;
        if (inSight) {
            // Stored only while the note is in sight; otherwise the note keeps the last place
            // stored.
            note->setPopupRect(this, m_notePopup->geometry(), m_scale);
        } else {
            m_notePopup->hide();
            note->popupOpen = false;
        }
    }
    update();
}

void PageRender::onPopupModified(NoteObject* object)
{
    if (!object)
        return;
    onObjectModified(nullptr, object, true);
    // A new shape, colour or opacity shows on the page at once, not when the pop-up closes.
    updateObjectArea(object);
}

void PageRender::dragStickyNote(AnnotationNote* note, QMouseEvent* press)
{
    if (!note || note->page < 1 || note->page > m_state.pageCount)
        return;
    const QRect pageRect = getPageRect(note->page - 1);
    const QRect box = mapRectToView(note->boundingRect(), m_scale);
    // Page and box give a place in the scrolled content; taking off the scroll offset gives the
    // viewport's. A page at y 1000, a box 60 below its top and a scroll of 900 start the band at y
    // 160.
    const QRect start(pageRect.topLeft() + box.topLeft() - getScrollOffset(), box.size());
    RectTracker tracker(viewport());
    tracker.resize(box.size());
    tracker.setTarget(viewport());
    // The view's own event filter stays off while the tracker follows the mouse. It and
    // m_mouseSuppressed are restored at the end, so nothing in between may return early.
    viewport()->removeEventFilter(this);
    note->hover = true;
    m_mouseSuppressed = true;
    tracker.setColors(QColor(0, 100, 179, 100), QColor(0, 100, 179, 255), 1);
    const QRect tracked = tracker.track(press, start, false);
    if (!tracked.isEmpty()) {
        // A distance is converted, not a position, so page origin and scrolling play no part.
        const QPoint d = mapPointToPage(tracked.topLeft() - start.topLeft(), m_scale);
        note->resizeByHandle(8, d.x(), d.y(), QRect());
        // The icon hangs above its anchor: the anchor stays where the whole icon is on the page.
        const QPoint corner =
            QPoint(tracked.left(), tracked.top() + tracked.height()) - getPagePosition(note->page - 1, true);
        const int s = note->iconSize;
        // The left edge stops one icon width short of the page's right edge: page 600, icon 20, x
        // at most 580. The inner max keeps the upper bound from falling below 0 on a page narrower
        // than the icon, as std::clamp needs ordered bounds.
        const int x = std::clamp(corner.x(), 0, std::max(0, pageRect.width() - s));
        // The anchor is the icon's lower edge, so it stays at least one icon height down: with an
        // icon of 20, a drop at y 5 becomes 20. The min keeps the bounds ordered on a page lower
        // than the icon.
        const int y = std::clamp(corner.y(), std::min(s, pageRect.height()), pageRect.height());
        note->setPosition(mapPointToPage(QPoint(x, y), m_scale));
        note->buildOutline();
        onObjectModified(nullptr, note, true);
    }
    viewport()->installEventFilter(this);
    m_mouseSuppressed = false;
    viewport()->update();
}

// The order matters: receivers connected directly run before the save, so what they change in the
// annotation can still be written, and the new date is set before the file is. A null object skips
// only the date.
void PageRender::onObjectModified(NoteObject* oldObject, NoteObject* object, bool emitSignal)
{
    if (emitSignal)
        emit objectModify(oldObject, object);
    if (object)
        object->touchUpdateDate();
    saveNoteFile(m_fileKind == 1);
    afterNotesSaved();
}

void PageRender::updateObjectArea(NoteObject* object)
{
    if (!object || object->page < 1 || object->page > m_state.pageCount)
        return;
    // A bookmark's area is a fixed square at the page's top left corner, scaled with the zoom,
    // instead of its bounding rectangle.
    const QRect r = object->type == XOB_BOOKMARK
        ? QRect(0, 0, mapLengthToView(kBookmarkUnits, m_scale), mapLengthToView(kBookmarkUnits, m_scale))
        : mapRectToView(object->boundingRect(), m_scale);
    const QRect area = r.translated(getPagePosition(object->page - 1, true));
    // The margin is in screen pixels at every zoom: an area of 100 by 40 repaints 200 by 140,
    // taking in what is drawn just outside the box.
    viewport()->update(area.adjusted(-kAreaMargin, -kAreaMargin, kAreaMargin, kAreaMargin));
}

void PageRender::onAddObject(NoteObject* object)
{
    if (!object)
        return;
    // Added first, so that the repaint asked for next finds the annotation in place.
    addObject(object, true, true);
    updateObjectArea(object);
}
