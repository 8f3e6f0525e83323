/*
 * Writes a table as XML: captions, rectangle and words, then the lines through OutPutLinesXml,
 * which serves both directions. Each StartElem is paired with an EndElem, so "words" is closed
 * before the line groups open and they become its siblings.
 */
#include "model/pdftable.h"

#include "markupsink.h"
#include "model/pdfword.h"
#include "model/xmlwrite.h"

void CPDFTable::OutPutXml(MarkupSink& xml) {
    xml.StartElem("table");
    SetIntAttrib(xml, "id", id);
    SetTextAttrib(xml, "href", href);
    if (!titleCh.empty())
        WriteCaptionXml(xml, "titleCh", titleCh, titleChRect);
    if (!titleEn.empty())
        WriteCaptionXml(xml, "titleEn", titleEn, titleEnRect);
    rect.OutPutXml(xml);
    xml.StartElem("words");
    for (CPDFWord* word : words)
        word->OutPutXml(xml);
    xml.EndElem();
    if (!hLines.empty())
        OutPutLinesXml(xml, hLines, true);
    if (!vLines.empty())
        OutPutLinesXml(xml, vLines, false);
    xml.EndElem();
}

void CPDFTable::OutPutLinesXml(MarkupSink& xml, const std::vector<TableLine>& lines,
                               bool horizontal) {
    xml.StartElem(horizontal ? "HLines" : "VLines");
    for (const TableLine& line : lines) {
        xml.StartElem(horizontal ? "HLine" : "VLine");
        // A line is reduced to its extent and one position, taken from the left or top edge. A
        // horizontal line with rect (50, 100, 550, 101) gives xLeft 50, xRight 550 and yPos 100;
        // its y2 is not written.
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
        xml.EndElem();
    }
    xml.EndElem();
}
