#include "model/pdfbase.h"

#include "model/xmlwrite.h"

void CPDFBase::OutPutXml(CMarkup& xml) {
    SetIntAttrib(xml, "id", id);
    rect.OutPutXml(xml);
}
