#include "model/pdffontinfo.h"

#include "markupsink.h"
#include "model/xmlwrite.h"

void CPDFFontInfo::OutPutXml(MarkupSink& xml) const {
    xml.StartElem("fontInfo");
    SetTextAttrib(xml, "name", name);
    SetDoubleAttrib(xml, "size", size);
    xml.EndElem();
}
