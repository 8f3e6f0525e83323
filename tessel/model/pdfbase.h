// CPDFBase: the root of the page elements (words, text lines, blocks, sections, images, ruling
// lines, tables, formula blocks).
//
// Elements live on the heap and each belongs to exactly one owning list of its page (see
// CPDFPage), which destroys it through the virtual destructor. Every other list of element
// pointers, in a page or inside an element, only refers; destroying an element never destroys
// the elements it points to.
#pragma once

#include "model/pdfrect.h"

#include <cstdint>

class MarkupSink;

// Element type codes (CPDFBase::type).
enum PDFElementType : int32_t {
    kPDFTypeText = 0,    // words, text lines, text blocks, sections
    kPDFTypeImage = 1,   // CPDFImage
    kPDFTypeLine = 2,    // CPDFLine, a ruling line
    kPDFTypeTable = 3,   // CPDFTable
    kPDFTypeFormula = 4, // a CPDFBlock holding a display formula
};

class CPDFBase {
public:
    int32_t id = 0; // unique only within one list of one page
    int32_t type = kPDFTypeText;
    CPDFRect rect;

    CPDFBase(int32_t elementId, int32_t elementType) : id(elementId), type(elementType) {}
    CPDFBase(int32_t elementId, int32_t elementType, double x1, double y1, double x2, double y2)
        : id(elementId), type(elementType), rect(x1, y1, x2, y2) {}
    CPDFBase(int32_t elementId, int32_t elementType, const CPDFRect& r)
        : id(elementId), type(elementType), rect(r) {}
    CPDFBase(const CPDFBase&) = default;
    CPDFBase& operator=(const CPDFBase&) = default;
    virtual ~CPDFBase() = default;

    // Writes the element under the sink's open element (a document's current element) and
    // leaves it open, so a document stays positioned as before; the same elements whether the
    // sink is a document or a streaming writer. This base form adds no element: it sets "id"
    // on the open element and appends its "rect".
    virtual void OutPutXml(MarkupSink& xml);
};
