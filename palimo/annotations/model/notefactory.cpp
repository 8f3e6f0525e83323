/*
 * Builds a new annotation by looking up the type's default attributes, choosing the class by type
 * number and passing the colours to its constructor. Small helpers then set the fixed pen,
 * sticky-note and box fields. Only the two colours come from the attribute record; the widths are
 * constants here.
 */
#include "annotations/model/notefactory.h"

#include "annotations/attributes/noteattributes.h"
#include "annotations/objects/annotationnote.h"
#include "annotations/objects/bookmarkobject.h"
#include "annotations/objects/curveobjects.h"
#include "annotations/objects/freetextobject.h"
#include "annotations/objects/linkobject.h"
#include "annotations/objects/shapeobjects.h"
#include "annotations/objects/textmarkobjects.h"

namespace {

// T has to be the concrete class, because penStyle and width are not members of NoteObject.
template <class T> T* withPen(T* o, int penStyle, int width)
{
    o->penStyle = penStyle;
    o->width = width;
    return o;
}

NoteObject* makeNote(uint32_t line)
{
    auto* note = new AnnotationNote(line);
    note->iconSize = 26;
    note->iconScale = 10000.0f;
    note->iconImageSize = 18;
    note->popupOffsetX = note->popupOffsetY = 0;
    note->popupWidth = note->popupHeight = 0;
    note->popupOpen = false;
    note->connectorWidth = 3;
    note->opacity = 100;
    note->shapeType = 2;
    note->hover = false;
    // Starts at the origin with sides equal to iconSize; keep the two numbers in step.
    note->rects = {QRect(0, 0, 26, 26)};
    note->title = QStringLiteral("便签");
    return note;
}

FreeTextObject* boxed(FreeTextObject* box)
{
    // Opaque red, set after construction, so it replaces the clrText colour for text boxes and
    // callouts.
    box->textColor = 0xFFFF0000u;
    box->borderWidth = 100;
    box->borderStyle = 1;
    return box;
}

} // namespace

NoteObject* createNoteObject(int type)
{
    const NoteObject::AfectLaterAttributeGroup attr = noteAttributesFor(type);
    // rgba() keeps the alpha, which the marker needs: its default alpha of 178 gives 0xB2FF0000.
    const uint32_t line = attr.clrLine.rgba();
    const uint32_t text = attr.clrText.rgba();
    NoteObject* o = nullptr;
    switch (type) {
    case XOB_BOOKMARK: o = new BookMarkObject(line); break;
    case XOB_HIGHLIGHT: o = new HighlightObject(line); break;
    case XOB_CROSSOUT: o = new StrikethroughObject(line); break;
    case XOB_UNDERLINE: o = new UnderlineObject(line); break;
    case XOB_UNDERWAVYLINE: o = new WavyUnderlineObject(line); break;
    case XOB_LINE: o = withPen(new LineObject(line), 1, 1); break;
    case XOB_NOTE: o = makeNote(line); break;
    case XOB_CURVE: o = withPen(new CurveObject(line), 1, 1); break;
    case XOB_MARKERCURVE: o = withPen(new MarkerCurveObject(line), 1, 300); break;
    // Links ignore the looked-up colour and get 0, which is fully transparent.
    case XOB_LINK: o = new LinkObject(0); break;
    case XOB_RECTANGLE: o = withPen(new RectangleObject(line), 1, 100); break;
    case XOB_ELLIPSE: o = withPen(new EllipseObject(line), 1, 100); break;
    case XOB_FREETEXT: o = new FreeTextObject(line, text); break;
    case XOB_TEXTBOX: o = boxed(new TextBoxObject(line, text)); break;
    case XOB_ARROW_TEXTBOX: {
        FreeTextObject* callout = boxed(new ArrowTextBoxObject(line, text));
        // 512 is the middle of the left edge, the side where layoutEditor places a new callout's
        // tip and knee.
        callout->anchorPosition = 512;
        o = callout;
        break;
    }
    // Returns at once, so the code below the switch never sees a null object.
    default: return nullptr;
    }
    // A press on a link follows it rather than selecting it.
    o->selectable = type != XOB_LINK;
    return o;
}
