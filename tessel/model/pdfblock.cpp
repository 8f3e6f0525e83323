#include "model/pdfblock.h"

#include "markupsink.h"
#include "model/xmlwrite.h"

CPDFBlock::CPDFBlock(int32_t blockId) : CPDFTextBase(blockId) {
    rect = CPDFRect(999, 999, 0, 0);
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
    rect.Union(element->rect);
}

void CPDFBlock::OutPutXml(MarkupSink& xml) {
    xml.StartElem("block");
    SetIntAttrib(xml, "id", id);
    rect.OutPutXml(xml);
    for (CPDFBase* member : members)
        member->OutPutXml(xml);
    xml.EndElem();
}
