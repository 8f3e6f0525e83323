/*
 * Reads single UTF-16 units of an element's text and writes its shared XML attributes and
 * children.
 */
#include "model/pdftextbase.h"

#include "model/xmlwrite.h"

char16_t CPDFTextBase::GetCharAt(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= m_text.size())
        return 0;
    return m_text[static_cast<size_t>(i)];
}

void CPDFTextBase::OutPutXml(MarkupSink& xml) {
    SetIntAttrib(xml, "id", id);
    SetTextAttrib(xml, "text", m_text);
    SetIntAttrib(xml, "count", count);
    // Child elements come after the attributes, which belong in the start tag that streamed output
    // writes first.
    rect.OutPutXml(xml);
    font.OutPutXml(xml);
}
