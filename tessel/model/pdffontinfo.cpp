#include "model/pdffontinfo.h"

#include "markupsink.h"
#include "model/xmlwrite.h"

void CPDFFontInfo::OutPutXml(MarkupSink& xml) const {
    const Utf8Text utf8(name);
    xml.WriteElem("fontInfo", {{"name", utf8.view()}, {"size", Fixed3Text(size).view()}});
}
