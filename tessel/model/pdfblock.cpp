/*
 * Grows a block's rectangle as elements join and writes the block with its members; the first
 * rectangle to join replaces a start value that marks the block as empty.
 */
#include "model/pdfblock.h"

#include "markupsink.h"
#include "model/xmlwrite.h"

namespace {

const CPDFRect kStartRect(999, 999, 0, 0);

// Compares exactly, since CPDFRect's own operator== tolerates differences below 4.0 and could
// mistake a nearby rectangle for the start value.
bool IsStartRect(const CPDFRect& r) {
    return r.x1 == kStartRect.x1 && r.y1 == kStartRect.y1 && r.x2 == kStartRect.x2 &&
           r.y2 == kStartRect.y2;
}

} // namespace

CPDFBlock::CPDFBlock(int32_t blockId) : CPDFTextBase(blockId) {
    rect = kStartRect;
}

CPDFBlock::CPDFBlock(const CPDFBlock& other)
    : CPDFTextBase(other.id), members(other.members), innerWords(other.innerWords),
      elements(other.elements) {
    rect = other.rect;
    font = other.font;
    m_text = other.m_text;
}

void CPDFBlock::AddElement(CPDFBase* element) {
    elements.push_back(element);
    Cover(element->rect);
}

void CPDFBlock::Cover(const CPDFRect& r) {
    if (IsStartRect(rect))
        rect = r;
    else
        rect.Union(r);
}

void CPDFBlock::OutPutXml(MarkupSink& xml) {
    xml.StartElem("block");
    SetIntAttrib(xml, "id", id);
    rect.OutPutXml(xml);
    for (CPDFBase* member : members)
        member->OutPutXml(xml);
    xml.EndElem();
}
