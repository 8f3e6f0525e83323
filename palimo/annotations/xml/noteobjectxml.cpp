// Reading and writing one "Item" of the note XML for every class but links.
#include "annotations/model/noteobject.h"
#include "annotations/model/noteunits.h"
#include "annotations/objects/annotationnote.h"
#include "annotations/objects/curveobjects.h"
#include "annotations/objects/freetextobject.h"
#include "annotations/objects/shapeobjects.h"
#include "annotations/objects/textmarkobjects.h"
#include "annotations/xml/notetextcodec.h"
#include "annotations/xml/xmlvalues.h"

#include "markup.h"

using notexml::hex8;
using notexml::toHex;
using notexml::toInt;

namespace {

// The common attributes followed by the class's width under its own name.
void writeWithWidth(NoteObject& o, CMarkup& xml, const char* name, int width)
{
    // The writeAttributes methods of the classes below call this helper, so it must use
    // writeCommonAttributes and not call back into them.
    o.writeCommonAttributes(xml);
    xml.SetAttrib(name, width);
}

} // namespace

// For an embedded source the lowest and third bytes change places: "112233" gives 0xFF332211,
// otherwise 0xFF112233. The top byte is forced to FF in both cases. embeddedSource must therefore
// be set before the item is read.
uint32_t NoteObject::colorFromText(const std::string& text) const
{
    uint32_t v = toHex(text);
    if (embeddedSource)
        v = (v & 0xFF00FF00u) | ((v & 0xFFu) << 16) | ((v >> 16) & 0xFFu);
    return v | 0xFF000000u;
}

// A missing author or colour leaves the value the object already has, which lets readLegacyLinks
// preset the author. A missing page is not kept back in this way: it reads as 0.
void NoteObject::readOwnerAttributes(CMarkup& xml, const char* pageName, const char* authorName)
{
    page = toInt(xml.GetAttrib(pageName));
    const std::string authorText = xml.GetAttrib(authorName);
    if (!authorText.empty())
        author = wideToUtf8(decodeNoteText(authorText));
    id = xml.GetAttrib("id");
    const std::string colorText = xml.GetAttrib("Color");
    if (!colorText.empty())
        color = colorFromText(colorText);
}

void NoteObject::readItemAttributes(CMarkup& xml)
{
    readOwnerAttributes(xml, "Page", "Author");
    const std::string desc = xml.GetAttrib("DescText");
    // Only the description depends on the password, which must be set on the object before this
    // runs; author and title are just decoded.
    if (!desc.empty())
        description = qStringFromWide(password.empty() ? decodeNoteText(desc)
                                               : decipherNoteText(desc, password));
    const std::string titleText = xml.GetAttrib("Title");
    if (!titleText.empty())
        title = qStringFromWide(decodeNoteText(titleText));
    date = xml.GetAttrib("Date");
    if (date.empty())
        date = xml.GetAttrib("Time");
    // This comes after the "Time" fallback, so an item with only "Time" gets that value in both
    // fields.
    updateDate = xml.GetAttrib("UpdateDate");
    if (updateDate.empty())
        updateDate = date;
}

// Inside the item. "RC" children give the rectangles; without them, pairs of "PT" do, and the
// position goes back to the first child so that the points can be read again. The file's
// rectangles replace the factory's (a new sticky note starts with a placeholder icon square).
void NoteObject::readItemRects(CMarkup& xml)
{
    rects.clear();
    // The file's right and bottom edges lie inside the rectangle: l = 10 and r = 19 give width 10.
    // Reversed edges give size 0 instead of a negative one.
    auto inclusive = [](int l, int t, int r, int b) {
        return QRect(l, t, std::max(0, r - l + 1), std::max(0, b - t + 1));
    };
    // Here the position stays on the last "RC", so readPoints continues with the points that
    // follow it.
    if (xml.FindElem("RC")) {
        do {
            rects.push_back(inclusive(toInt(xml.GetAttrib("l")), toInt(xml.GetAttrib("t")),
                                      toInt(xml.GetAttrib("r")), toInt(xml.GetAttrib("b"))));
        } while (xml.FindElem("RC"));
        return;
    }
    // Two opposite corners make one rectangle: four points give two, and the odd one of five is
    // dropped.
    while (xml.FindElem("PT")) {
        const int x1 = toInt(xml.GetAttrib("x")), y1 = toInt(xml.GetAttrib("y"));
        if (!xml.FindElem("PT"))
            break;
        rects.push_back(inclusive(x1, y1, toInt(xml.GetAttrib("x")), toInt(xml.GetAttrib("y"))));
    }
    xml.ResetMainPos();
}

void NoteObject::readPoints(CMarkup& xml)
{
    while (xml.FindElem("PT"))
        points.emplace_back(double(toInt(xml.GetAttrib("x"))), double(toInt(xml.GetAttrib("y"))));
}

// An item without children returns before readItemRects clears rects, so the factory's rectangles
// stay. Otherwise the rectangles must be read before the points, because readItemRects leaves the
// position where readPoints has to start.
void NoteObject::readXml(CMarkup& xml)
{
    readItemAttributes(xml);
    if (!xml.IntoElem())
        return;
    readItemRects(xml);
    readPoints(xml);
    xml.OutOfElem();
}

void NoteObject::writeCommonAttributes(CMarkup& xml)
{
    xml.SetAttrib("ReadOnly", "0");
    xml.SetAttrib("Author", encodeNoteText(utf8ToWide(author)));
    xml.SetAttrib("id", id);
    xml.SetAttrib("Page", page);
    xml.SetAttrib("Type", getTypeText().toStdString());
    xml.SetAttrib("Date", date);
    xml.SetAttrib("UpdateDate", updateDate);
    xml.SetAttrib("Color", hex8(color));
    xml.SetAttrib("DescText", encodeNoteText(wideFromQString(description)));
    xml.SetAttrib("Title", encodeNoteText(wideFromQString(title)));
}

void NoteObject::writeAttributes(CMarkup& xml)
{
    writeCommonAttributes(xml);
}

void NoteObject::writeItemRects(CMarkup& xml)
{
    for (const QRect& r : rects) {
        xml.AddElem("RC");
        xml.SetAttrib("l", r.left());
        xml.SetAttrib("t", r.top());
        // The inverse of the inclusive edges in readItemRects: left 10 with width 10 is written as
        // r = 19.
        xml.SetAttrib("r", r.left() + r.width() - 1);
        xml.SetAttrib("b", r.top() + r.height() - 1);
    }
}

void NoteObject::writePoints(CMarkup& xml)
{
    for (const QPointF& p : points) {
        xml.AddElem("PT");
        // The cast drops the fraction, so a point at 12.7 comes back as 12.
        xml.SetAttrib("x", int(p.x()));
        xml.SetAttrib("y", int(p.y()));
    }
}

// Expects the item's element to be added and current. OutOfElem returns to it, which lets the
// overrides below add more attributes after this call.
void NoteObject::writeXml(CMarkup& xml)
{
    writeAttributes(xml);
    xml.IntoElem();
    writeItemRects(xml);
    writePoints(xml);
    xml.OutOfElem();
}

void UnderlineObject::writeAttributes(CMarkup& xml)
{
    // The attribute is "LineWidth" for this class, but "Width" for the three that follow.
    writeWithWidth(*this, xml, "LineWidth", width);
}

void WavyUnderlineObject::writeAttributes(CMarkup& xml)
{
    writeWithWidth(*this, xml, "Width", width);
}

void PenShapeObject::writeAttributes(CMarkup& xml)
{
    writeWithWidth(*this, xml, "Width", width);
}

void CurveBaseObject::writeAttributes(CMarkup& xml)
{
    writeWithWidth(*this, xml, "Width", width);
}

void AnnotationNote::readXml(CMarkup& xml)
{
    shapeType = toInt(xml.GetAttrib("ShapeType"));
    opacity = toInt(xml.GetAttrib("Opacity"));
    NoteObject::readXml(xml);
    // The icon's anchor is its lower left corner, one icon size below the rectangle's top; the
    // rectangle's own height is not used. The popup's place and size are reset to fixed values,
    // not read from the file.
    if (!rects.empty()) {
        const int s = iconPageSize();
        iconX = float(rects.front().left());
        iconY = float(rects.front().top() + s);
        popupOffsetX = popupOffsetY = s;
        popupWidth = 301;
        popupHeight = 141;
    } else if (!points.empty()) {
        // Reached with a single "PT", since two would have made a rectangle. Such a note has only
        // a position, so the opacity and shape read above are overridden.
        setPosition(QPoint(int(points.front().x()), int(points.front().y())));
        opacity = 100;
        shapeType = 2;
    }
}

void AnnotationNote::writeXml(CMarkup& xml)
{
    NoteObject::writeXml(xml);
    xml.SetAttrib("ShapeType", shapeType);
    xml.SetAttrib("Opacity", opacity);
}

void FreeTextObject::readPoints(CMarkup& xml)
{
    // Fills the existing control points in order. If the file has fewer, the remaining ones keep
    // their values.
    for (QPoint& p : ctrlPoints) {
        if (!xml.FindElem("PT"))
            return;
        p = QPoint(toInt(xml.GetAttrib("x")), toInt(xml.GetAttrib("y")));
    }
}

// Each attribute that is absent or empty leaves the field's default. NoteObject::readXml must come
// last: "BorderColor" and "Color" both set color, and a non-empty "Color" is meant to win. Unlike
// colorFromText, toHex here neither swaps bytes nor forces the top byte.
void FreeTextObject::readXml(CMarkup& xml)
{
    auto present = [&](const char* name, std::string& value) {
        value = xml.GetAttrib(name);
        return !value.empty();
    };
    std::string v;
    if (present("FontSize", v))
        fontSize = toInt(v);
    if (present("BorderColor", v))
        color = toHex(v);
    if (present("BorderWidth", v))
        borderWidth = toInt(v);
    if (present("BorderStyle", v))
        borderStyle = toInt(v);
    if (present("bkColor", v))
        bkColor = toHex(v);
    if (present("Anchor", v))
        anchorPosition = toInt(v);
    NoteObject::readXml(xml);
}

void FreeTextObject::writePoints(CMarkup& xml)
{
    for (const QPoint& p : ctrlPoints) {
        xml.AddElem("PT");
        xml.SetAttrib("x", p.x());
        xml.SetAttrib("y", p.y());
    }
}

void FreeTextObject::writeXml(CMarkup& xml)
{
    NoteObject::writeXml(xml);
    xml.SetAttrib("FontSize", fontSize);
    xml.SetAttrib("BorderColor", hex8(color));
    xml.SetAttrib("BorderWidth", borderWidth);
    xml.SetAttrib("BorderStyle", borderStyle);
    xml.SetAttrib("bkColor", hex8(bkColor));
    xml.SetAttrib("Anchor", anchorPosition);
}
