/*
 * Writes an image region as XML: id and href, then its rectangle, then the captions that hold text
 * with their rectangles.
 */
#include "model/pdfimage.h"

#include "markupsink.h"
#include "model/xmlwrite.h"

void CPDFImage::OutPutXml(MarkupSink& xml) {
    xml.StartElem("image");
    SetIntAttrib(xml, "id", id);
    SetTextAttrib(xml, "href", href);
    rect.OutPutXml(xml);
    if (!title.empty())
        WriteCaptionXml(xml, "title", title, titleRect);
    if (!titleEn.empty())
        WriteCaptionXml(xml, "titleEn", titleEn, titleEnRect);
    xml.EndElem();
}
