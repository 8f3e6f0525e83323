/*
 * Writes a line's id, direction flag and rectangle as one element.
 */
#include "model/pdfline.h"

#include "markupsink.h"
#include "model/xmlwrite.h"

void CPDFLine::OutPutXml(MarkupSink& xml) {
    xml.StartElem("line");
    SetIntAttrib(xml, "id", id);
    SetBoolAttrib(xml, "horiz", horiz);
    rect.OutPutXml(xml);
    xml.EndElem();
}
