#include "model/pdftable.h"

#include "markup.h"
#include "model/pdfword.h"
#include "model/xmlwrite.h"

void CPDFTable::OutPutXml(CMarkup& xml) {
    xml.IntoElem();
    xml.AddElem("table");
    SetIntAttrib(xml, "id", id);
    SetTextAttrib(xml, "href", href);
    if (!titleCh.empty())
        WriteCaptionXml(xml, "titleCh", titleCh, titleChRect);
    if (!titleEn.empty())
        WriteCaptionXml(xml, "titleEn", titleEn, titleEnRect);
    rect.OutPutXml(xml);
    xml.IntoElem();
    xml.AddElem("words");
    for (CPDFWord* word : words)
        word->OutPutXml(xml);
    xml.OutOfElem();
    if (!hLines.empty())
        OutPutLinesXml(xml, hLines, true);
    if (!vLines.empty())
        OutPutLinesXml(xml, vLines, false);
    xml.OutOfElem();
}

void CPDFTable::OutPutLinesXml(CMarkup& xml, const std::vector<TableLine>& lines,
                               bool horizontal) {
    xml.IntoElem();
    xml.AddElem(horizontal ? "HLines" : "VLines");
    xml.IntoElem();
    for (const TableLine& line : lines) {
        xml.AddElem(horizontal ? "HLine" : "VLine");
        if (horizontal) {
            SetDoubleAttrib(xml, "xLeft", line.rect.x1);
            SetDoubleAttrib(xml, "xRight", line.rect.x2);
            SetDoubleAttrib(xml, "yPos", line.rect.y1);
        } else {
            SetDoubleAttrib(xml, "yTop", line.rect.y1);
            SetDoubleAttrib(xml, "yBottom", line.rect.y2);
            SetDoubleAttrib(xml, "xPos", line.rect.x1);
        }
        SetIntAttrib(xml, "type", line.type);
    }
    xml.OutOfElem();
    xml.OutOfElem();
}
