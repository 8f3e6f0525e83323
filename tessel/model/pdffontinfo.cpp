#include "model/pdffontinfo.h"

#include "markup.h"
#include "model/xmlwrite.h"

void CPDFFontInfo::OutPutXml(CMarkup& xml) const {
    xml.IntoElem();
    xml.AddElem("fontInfo");
    SetTextAttrib(xml, "name", name);
    SetDoubleAttrib(xml, "size", size);
    xml.OutOfElem();
}
