/*
 * Adds an element's id and rectangle to the open element.
 */
#include "model/pdfbase.h"

#include "model/xmlwrite.h"

void CPDFBase::OutPutXml(MarkupSink& xml) {
    // Attribute first: the next call appends a child element.
    SetIntAttrib(xml, "id", id);
    rect.OutPutXml(xml);
}
