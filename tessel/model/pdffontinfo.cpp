/*
 * Writes a font name as UTF-8 and its size as three-decimal text.
 */
#include "model/pdffontinfo.h"

#include "markupsink.h"
#include "model/xmlwrite.h"

void CPDFFontInfo::OutPutXml(MarkupSink& xml) const {
    const Utf8Text utf8(name);
    const Fixed3Text fontSize(size);
    xml.WriteElem("fontInfo", {{"name", utf8.view()}, fontSize.attrib("size")});
}
