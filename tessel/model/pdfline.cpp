#include "model/pdfline.h"

#include "markup.h"
#include "model/xmlwrite.h"

void CPDFLine::OutPutXml(CMarkup& xml) {
    xml.IntoElem();
    xml.AddElem("line");
    SetIntAttrib(xml, "id", id);
    SetBoolAttrib(xml, "horiz", horiz);
    rect.OutPutXml(xml);
    xml.OutOfElem();
}
