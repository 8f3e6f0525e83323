// PageRender: making annotations with the tools: markups of the text selection, sticky notes,
// bookmarks, free-text boxes and the eraser; selecting an annotation, its quick bar and the
// sticky note's pop-up.
#include "pageview/view/pagerender.h"

#include "annotations/model/notefactory.h"
#include "annotations/model/noteobject.h"
#include "annotations/model/notestore.h"
#include "annotations/model/notetypes.h"
#include "annotations/model/noteunits.h"
#include "annotations/objects/annotationnote.h"
#include "annotations/objects/curveobjects.h"
#include "annotations/widgets/noteinfowidget.h"
#include "annotations/widgets/notesetupsimple.h"
#include "pageview/layout/pageunits.h"
#include "pageview/shared/pageviewhost.h"

#include <QDebug>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <unordered_set>

namespace {

// The user's name for new sticky notes: USERNAME where the system sets it, else USER.
std::string noteAuthor()
{
    QByteArray name = qgetenv("USERNAME");
    if (name.isEmpty())
        name = qgetenv("USER");
    // The environment holds the name in the system's 8-bit encoding, so it is decoded before being
    // stored as UTF-8; names beyond ASCII would be garbled otherwise. With neither variable set
    // the author is an empty string.
    return QString::fromLocal8Bit(name).toUtf8().toStdString();
}

} // namespace

// Collects the ids of the objects in m_objects and has assignUniqueNoteIds choose around them. An
// object that is not added yet is not counted, so each new object should go through addObject
// before the next one asks for an id, as the loop in addMarkups does.
void PageRender::giveFreshId(NoteObject* object)
{
    std::unordered_set<std::string> used;
    for (const NoteObject* o : m_objects)
        used.insert(o->id);
    object->id.clear();
    assignUniqueNoteIds({object}, used);
}

// The object's box in viewport pixels, good only for the current zoom and scroll offset: the box
// is scaled by m_scale and moved by its page's scrolled position. Null objects and pages outside
// 1..pageCount give a null rectangle.
QRect PageRender::objectViewRect(NoteObject* object)
{
    if (!object || object->page < 1 || object->page > m_state.pageCount)
        return QRect();
    return mapRectToView(object->boundingRect(), m_scale)
        .translated(getPagePosition(object->page - 1, true));
}

// Turns the text selection into markup objects of the given type, one for each page's selection,
// because an object belongs to a single page: a selection over pages 3 to 5 gives three objects.
void PageRender::addMarkups(int type)
{
    std::vector<std::unique_ptr<TextSelection>> selections;
    // The per-page selections win over the single current one. Either way they are moved out of
    // the view, so making a markup also ends the selection, even where an empty one is skipped
    // below.
    if (!m_textSelections.empty()) {
        for (auto& entry : m_textSelections) // in page order
            selections.push_back(std::move(entry.second));
        m_textSelections.clear();
    } else if (m_currentSelection) {
        selections.push_back(std::move(m_currentSelection));
    }
    NoteObject* last = nullptr;
    for (const std::unique_ptr<TextSelection>& selection : selections) {
        if (!selection || selection->rects().isEmpty())
            continue;
        NoteObject* object = createNoteObject(type);
        if (!object)
            continue;
        object->page = selection->page();
        object->setTextRects(
            std::vector<QRect>(selection->rects().begin(), selection->rects().end()));
        object->description = selection->text();
        giveFreshId(object);
        addObject(object, true, true);
        updateObjectArea(object);
        last = object;
    }
    // The whole viewport repaints, since the selection has gone from it as well as the markups
    // having come.
    viewport()->update();
    // However many pages were marked, just one bar opens, for the last object made, and here the
    // host's preference decides, unlike in selectObject.
    if (last && m_host->showAnnotationToolbar())
        showNoteQuickBar(last);
    emit updateActionsSignal(this);
}

void PageRender::addHighlight() { addMarkups(XOB_HIGHLIGHT); }
void PageRender::addUnderline() { addMarkups(XOB_UNDERLINE); }
void PageRender::addUnderWavyline() { addMarkups(XOB_UNDERWAVYLINE); }
void PageRender::addCrossout() { addMarkups(XOB_CROSSOUT); }

// Puts a sticky note at a viewport point and opens its pop-up at once. A point beside the pages
// makes nothing.
void PageRender::addAnnotationNote(const QPoint& pt)
{
    const int page = pageAt(pt + getScrollOffset());
    if (page < 1)
        return;
    // The cast is unchecked: it relies on createNoteObject giving an AnnotationNote for XOB_NOTE.
    auto* note = static_cast<AnnotationNote*>(createNoteObject(XOB_NOTE));
    note->page = page;
    note->author = noteAuthor();
    qInfo().noquote() << "PageRender::addAnnotationNote:::::::" << pt;
    const QRect pageRect = getPageRect(page - 1);
    const int s = note->iconSize;
    const QPoint scroll = getScrollOffset();
    // The offset from the page's left edge stays in 0..width - s: on a page 800 pixels wide with a
    // 24 pixel icon, 790 becomes 776. The inner max keeps the upper bound from dropping below 0 on
    // a page narrower than the icon, which std::clamp does not allow.
    const int x = std::clamp(pt.x() + scroll.x() - pageRect.left(), 0,
                             std::max(0, pageRect.width() - s));
    int y = pt.y() + scroll.y() - pageRect.top();
    // Vertically the range is s..height, not 0..height - s, so the stored point has an icon's
    // height of page above it. On a page lower than the icon the second test wins and y is the
    // page's height.
    if (y < s)
        y = s;
    if (y > pageRect.height())
        y = pageRect.height();
    note->setPosition(QPoint(pageunits::lengthToPage(x, m_scale), pageunits::lengthToPage(y, m_scale)));
    giveFreshId(note);
    addObject(note, true, true);
    openNotePopup(note);
    viewport()->update();
}

// Marks the current page, at most once: a page that already has a bookmark object is left as it
// is, and only the actions are refreshed.
void PageRender::addPageBookmark()
{
    const int page = m_state.currentPage;
    const auto& onPage = m_pageObjects[page];
    const bool has = std::any_of(onPage.begin(), onPage.end(),
                                 [](const NoteObject* o) { return o->type == XOB_BOOKMARK; });
    if (!has && page >= 1) {
        NoteObject* mark = createNoteObject(XOB_BOOKMARK);
        mark->page = page;
        mark->description = QStringLiteral("书签");
        giveFreshId(mark);
        addObject(mark, true, true);
        // Just the visible top left corner of the page repaints: a square of 100 pixels grown by
        // 50 on each side, so 200 by 200. A page out of view needs no repaint.
        const QRect visible = clipToViewport(getPageRect(page - 1));
        if (!visible.isEmpty())
            viewport()->update(QRect(visible.topLeft(), QSize(100, 100)).adjusted(-50, -50, 50, 50));
    }
    emit updateActionsSignal(this);
}

// Opens the editor on a new text box at a viewport point. Unlike the other makers it does not call
// addObject: the box is held by m_newEditObject while it is being edited.
void PageRender::addFreeTextNote(const QPoint& pt, int type)
{
    const int page = pageAt(pt + getScrollOffset());
    if (page < 1)
        return;
    NoteObject* object = createNoteObject(type);
    if (!object)
        return;
    object->page = page;
    // The visible part of the page in page units, relative to the page, so that the box lands
    // where the user can see it and not merely on the page.
    const QRect bounds = getVisiblePageRect(page - 1, true, true);
    const QPoint p = toPageUnits(page, pt + getScrollOffset());
    int x = p.x(), y = p.y();
    constexpr int w = 8000, h = 2000;
    // A box reaching past the visible edge is pushed back until it ends there: with the edge at
    // 20999 and x at 15000, 23000 is too far and x becomes 12999.
    if (x + w > bounds.right())
        x = bounds.right() - w;
    if (y + h > bounds.bottom())
        y = bounds.bottom() - h;
    // This comes after the push above because the arrow needs 3500 units to the left of the box
    // and 1000 above it: with the visible top at 0, a y of 400 becomes 1000.
    if (type == XOB_ARROW_TEXTBOX) { // room for the arrow
        if (x - 3500 < bounds.left())
            x = bounds.left() + 3500;
        if (y - 1000 < bounds.top())
            y = bounds.top() + 1000;
    }
    object->rects = {QRect(x, y, w, h)};
    giveFreshId(object);
    // The editor that may still be open has to finish before the reset below, which deletes the
    // object m_newEditObject held until now. Afterwards m_editObject is a plain pointer to the
    // object the other owns.
    endEdit();
    m_newEditObject.reset(object);
    m_editObject = object;
    updateObjectArea(object);
    beginEdit();
}

NoteObject* PageRender::objectAt(const QPoint& viewportPos)
{
    const QPoint content = viewportPos + getScrollOffset();
    const int page = pageAt(content);
    if (page < 1)
        return nullptr;
    const QPoint p = toNotePoint(page, content);
    const std::vector<NoteObject*>& list = m_pageObjects[page];
    // Searched from the back, so of two overlapping objects the one later in the page's list is
    // hit. Objects that are not clickable let the search go on to those before them.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if ((*it)->isClickable() && (*it)->containsPoint(p) != 0)
            return *it;
    }
    return nullptr;
}

// Moves the selection to the object. Null, or an object that is not selectable, just clears it;
// objectSelect is emitted in every case, with null when nothing is selected.
void PageRender::selectObject(NoteObject* object)
{
    if (m_selectedObject) {
        m_selectedObject->selected = false;
        updateObjectArea(m_selectedObject);
        m_selectedObject = nullptr;
    }
    if (object && object->selectable) {
        m_selectedObject = object;
        object->selected = true;
        updateObjectArea(object);
    }
    emit objectSelect(m_selectedObject);
    // Selecting always shows the bar, whatever the preference.
    if (m_selectedObject && m_selectedObject->page >= 1 && m_selectedObject->page <= m_state.pageCount)
        showNoteQuickBar(m_selectedObject);
    else if (m_quickBar)
        m_quickBar->hide();
}

void PageRender::showNoteQuickBar(NoteObject* object)
{
    NoteSetupSimple* bar = getNoteSetupSimple(object);
    if (!object || object->page < 1 || object->page > m_state.pageCount) {
        bar->hide();
        return;
    }
    // The size must be settled first, since the placing below reads the bar's width and height.
    bar->adjustSize();
    const QRect r = objectViewRect(object);
    // Above the object with a gap of 10 pixels, or below it when that would leave the viewport:
    // with the object's top at 30 and a bar 40 high, y is -20 and the bar goes below.
    int y = r.top() - bar->height() - 10;
    if (y < 0)
        y = r.bottom() + 10;
    int x = r.left();
    const QRect visible = clipToViewport(getPageRect(object->page - 1));
    // A bar running past the page's visible right edge is moved left to end there, but no further
    // than the visible left edge when the bar is wider than the page's visible part.
    if (!visible.isEmpty() && x + bar->width() > visible.right())
        x = std::max(visible.left(), visible.right() - bar->width());
    bar->move(x, y);
    bar->setNoteObject(object);
    bar->show();
    bar->raise();
}

void PageRender::createNotePopup()
{
    if (m_notePopup)
        return;
    m_notePopup = new NoteInfoWidget(viewport());
    m_notePopup->setObjectName(QStringLiteral("notePopup"));
    // The pop-up is a child of the viewport and can be deleted without this code asking; clearing
    // the pointer lets the next createNotePopup build a new one.
    connect(m_notePopup, &QObject::destroyed, this, [this] { m_notePopup = nullptr; });
    m_notePopup->hide();
    connect(m_notePopup, &NoteInfoWidget::pressFrameWithLMouse, this,
            &PageRender::onPopupFramePressed);
    connect(m_notePopup, &NoteInfoWidget::hideWidget, this, &PageRender::onPopupHidden);
    connect(m_notePopup, &NoteInfoWidget::deleteObject, this, &PageRender::onDeleteObject);
    connect(m_notePopup, &NoteInfoWidget::modifyObject, this, &PageRender::onPopupModified);
    if (!hasNoteIcons())
        loadNoteIcons();
    m_notePopup->setIconList(&m_noteIcons);
}

QRect PageRender::keepInViewport(QRect r) const
{
    // The note's rectangle stays on its page, but the page may reach past the viewport (zoomed
    // in, scrolled sideways): the editor moves left and up until it shows whole where it fits.
    const QRect view = viewport()->rect();
    // With a view 800 pixels wide, a rectangle 300 wide at 700 ends at 999 and is moved to end at
    // 799, so it starts at 500.
    if (r.right() > view.right())
        r.moveRight(view.right());
    if (r.bottom() > view.bottom())
        r.moveBottom(view.bottom());
    // Left and top are settled last, so a rectangle larger than the view keeps its top left corner
    // in sight and is cut off at the right and bottom.
    r.moveLeft(std::max(r.left(), view.left()));
    r.moveTop(std::max(r.top(), view.top()));
    return r;
}

void PageRender::openNotePopup(NoteObject* object)
{
    createNotePopup();
    // One pop-up serves all notes, so the note it shows now is marked closed before another takes
    // it over. Reopening the same note is fine, as the flag is set again below.
    if (m_notePopup->isVisible()) {
        if (auto* shown = dynamic_cast<AnnotationNote*>(m_notePopup->noteObject())) {
            shown->popupOpen = false;
            viewport()->update();
        }
    }
    m_notePopup->setNoteObject(object);
    if (auto* note = dynamic_cast<AnnotationNote*>(object)) {
        m_notePopup->setGeometry(keepInViewport(note->getPopupRect(this, m_scale)));
        note->popupOpen = true;
    }
    if (m_quickBar)
        m_quickBar->hide();
    hideNoteTip(); // the pop-up shows the note's text itself
    m_notePopup->startEdit();
}

void PageRender::startEraser(const QPoint& pt)
{
    // The old trace goes first, so a press beside the pages leaves none and extendEraser then does
    // nothing until the next start.
    m_eraserTrace.reset();
    const QPoint content = pt + getScrollOffset();
    const int page = pageAt(content);
    if (page < 1)
        return;
    NoteObject* trace = createNoteObject(XOB_CURVE);
    trace->page = page;
    trace->description = QStringLiteral("橡皮擦");
    trace->points.push_back(QPointF(toPageUnits(page, content)));
    m_eraserTrace.reset(trace);
}

// Adds a point to the trace and removes what the longer trace touches. The outline has to be
// rebuilt before eraseUnderTrace, which tests the objects against it.
void PageRender::extendEraser(const QPoint& pt)
{
    auto* trace = dynamic_cast<CurveBaseObject*>(m_eraserTrace.get());
    const QPoint content = pt + getScrollOffset();
    const int page = pageAt(content);
    if (!trace || trace->points.empty() || page < 1)
        return;
    trace->points.push_back(QPointF(toPageUnits(page, content)));
    // A cached path made from the earlier points no longer fits; the null keeps the deleted one
    // from being used or deleted again.
    delete trace->viewPath;
    trace->viewPath = nullptr;
    trace->buildOutline();
    eraseUnderTrace();
}

void PageRender::eraseUnderTrace()
{
    if (!m_eraserTrace)
        return;
    const QPainterPath path = m_eraserTrace->outline;
    // The hits are gathered first because removeObject changes the page's object list, which must
    // not happen while the loop walks it.
    QList<NoteObject*> hit;
    for (NoteObject* o : m_pageObjects[m_eraserTrace->page]) {
        if (o->intersectsPath(path))
            hit.append(o);
    }
    for (NoteObject* o : hit)
        removeObject(o, true, true);
    if (!hit.isEmpty())
        viewport()->update();
}

void PageRender::dropEraser()
{
    m_eraserTrace.reset();
}

// Scrolls to the top left corner of the object's box, given to gotoPage as pixels at the current
// zoom and not as the percentages that followLink uses.
void PageRender::JumpToXObject(NoteObject* object)
{
    if (!object || object->page < 1)
        return;
    const QRect r = object->boundingRect();
    gotoPage(object->page, mapLengthToView(r.left(), m_scale), mapLengthToView(r.top(), m_scale), 0,
             false);
}
