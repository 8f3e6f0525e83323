#include "model/pdfimage.h"

#include "markup.h"
#include "model/xmlwrite.h"

void CPDFImage::OutPutXml(CMarkup& xml) {
    xml.IntoElem();
    xml.AddElem("image");
    SetIntAttrib(xml, "id", id);
    SetTextAttrib(xml, "href", href);
    rect.OutPutXml(xml);
    if (!title.empty())
        WriteCaptionXml(xml, "title", title, titleRect);
    if (!titleEn.empty())
        WriteCaptionXml(xml, "titleEn", titleEn, titleEnRect);
    xml.OutOfElem();
}
