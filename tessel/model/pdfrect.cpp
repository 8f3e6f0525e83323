/*
 * Compares rectangles with a tolerance and writes them as XML.
 */
#include "model/pdfrect.h"

#include "markupsink.h"
#include "model/textutil.h"
#include "model/xmlwrite.h"

#include <algorithm>

// Not transitive: left edges 0 and 3 match, as do 3 and 6, but 0 and 6 do not, so it cannot define
// groups or keys.
bool CPDFRect::operator==(const CPDFRect& other) const {
    const double tol = 4.0;
    return Mirelo_DoubleCompare(x1, other.x1, tol) && Mirelo_DoubleCompare(y1, other.y1, tol) &&
           Mirelo_DoubleCompare(x2, other.x2, tol) && Mirelo_DoubleCompare(y2, other.y2, tol);
}

void CPDFRect::OutPutXml(MarkupSink& xml) const {
    const Fixed3Text xMin(x1), yMin(y1), xMax(x2), yMax(y2);
    xml.WriteElem("rect", {xMin.attrib("xMin"), yMin.attrib("yMin"), xMax.attrib("xMax"),
                           yMax.attrib("yMax")});
}
