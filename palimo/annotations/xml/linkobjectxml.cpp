// Reading and writing links in the note XML, the current form and the older "item" form.
#include "annotations/objects/linkobject.h"
#include "annotations/xml/notetextcodec.h"
#include "annotations/xml/xmlvalues.h"

#include "markup.h"

using notexml::hex8;
using notexml::toInt;

namespace {

QString utf8(const std::string& s)
{
    return QString::fromUtf8(s.data(), int(s.size()));
}

// The last non-empty child element named name of the main element.
QString lastChildData(CMarkup& xml, const char* name)
{
    QString value;
    // The search starts at the first child and the position is put back afterwards, so "text" and
    // "title" may stand in either order.
    xml.ResetChildPos();
    while (xml.FindChildElem(name)) {
        const std::string data = xml.GetChildData();
        if (!data.empty())
            value = utf8(data);
    }
    xml.ResetChildPos();
    return value;
}

} // namespace

// FindElem goes forward from the current position, so the rectangles, the "Item" targets and
// "MouseOverViewType" must come in this order. IntoElem is paired with OutOfElem to leave the
// caller on this item, ready to look for the next one.
void LinkObject::readXml(CMarkup& xml)
{
    showType = toInt(xml.GetAttrib("ShowType"));
    lineStyle = toInt(xml.GetAttrib("LineStyle"));
    readItemAttributes(xml);
    if (!xml.IntoElem())
        return;
    readItemRects(xml);
    while (xml.FindElem("Item")) {
        LinkTarget t;
        t.Type = utf8(xml.GetAttrib("Type"));
        t.SubType = utf8(xml.GetAttrib("Sub-Type"));
        t.Aim = utf8(xml.GetAttrib("Aim"));
        t.ID = toInt(xml.GetAttrib("ID"));
        t.Text = utf8(xml.GetAttrib("Text"));
        t.Title = utf8(xml.GetAttrib("Title"));
        targets.push_back(t);
    }
    if (xml.FindElem("MouseOverViewType")) {
        linkViewType = toInt(xml.GetAttrib("LinkViewType"));
        // This colour is signed decimal text, not hex: writeXml stores 0xFF0000FF as -16776961,
        // and the cast brings back the same bits.
        hoverColor = uint32_t(toInt(xml.GetAttrib("Color")));
    }
    xml.OutOfElem();
}

// The older form keeps its texts in child elements, and these do not go through decodeNoteText.
// The author may already be set from the enclosing set; readOwnerAttributes replaces it only with
// a non-empty one. A "desc" must stand before the rectangles, or the forward search for it passes
// them by.
void LinkObject::readLegacyItem(CMarkup& xml)
{
    showType = toInt(xml.GetAttrib("show-type"));
    lineStyle = toInt(xml.GetAttrib("line-style"));
    readOwnerAttributes(xml, "page", "author");
    if (!xml.IntoElem())
        return;
    while (xml.FindElem("desc")) {
        const std::string data = xml.GetData();
        if (!data.empty())
            description = utf8(data);
    }
    readItemRects(xml);
    while (xml.FindElem("item")) {
        LinkTarget t;
        t.Type = utf8(xml.GetAttrib("type"));
        t.SubType = utf8(xml.GetAttrib("sub-type"));
        t.Aim = utf8(xml.GetAttrib("aim"));
        t.ID = toInt(xml.GetAttrib("id"));
        t.Text = lastChildData(xml, "text");
        t.Title = lastChildData(xml, "title");
        targets.push_back(t);
    }
    if (xml.FindElem("mouseover")) {
        linkViewType = toInt(xml.GetAttrib("type"));
        hoverColor = uint32_t(toInt(xml.GetAttrib("color")));
    }
    xml.OutOfElem();
}

// No "UpdateDate" is written for a link, so reading it back gives updateDate the value of date.
void LinkObject::writeAttributes(CMarkup& xml)
{
    xml.SetAttrib("ShowType", showType);
    xml.SetAttrib("LineStyle", lineStyle);
    xml.SetAttrib("ReadOnly", "0");
    xml.SetAttrib("Author", encodeNoteText(utf8ToWide(author)));
    xml.SetAttrib("id", id);
    xml.SetAttrib("Page", page);
    xml.SetAttrib("Type", getTypeText().toStdString());
    xml.SetAttrib("Date", date);
    xml.SetAttrib("Color", hex8(color));
    xml.SetAttrib("DescText", encodeNoteText(wideFromQString(description)));
    xml.SetAttrib("Title", encodeNoteText(wideFromQString(title)));
}

// The caller has already added this link's element: the attributes go on it and the rest inside
// it, in the order readXml searches. With keep false that element would stay empty, which is why
// writeNotesXml tests keep before adding it.
void LinkObject::writeXml(CMarkup& xml)
{
    if (!keep)
        return;
    writeAttributes(xml);
    xml.IntoElem();
    writeItemRects(xml);
    writePoints(xml);
    for (const LinkTarget& t : targets) {
        xml.AddElem("Item");
        xml.SetAttrib("Type", t.Type.toStdString());
        xml.SetAttrib("Sub-Type", t.SubType.toStdString());
        xml.SetAttrib("Aim", t.Aim.toStdString());
        xml.SetAttrib("ID", t.ID);
        xml.SetAttrib("Text", t.Text.toStdString());
        xml.SetAttrib("Title", t.Title.toStdString());
    }
    xml.AddElem("MouseOverViewType");
    xml.SetAttrib("LinkViewType", linkViewType);
    xml.SetAttrib("Color", int(hoverColor));
    xml.OutOfElem();
}
