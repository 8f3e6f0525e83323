// CPDFBlock: a group of page elements: a text block of lines, a formula block (type 4) or a
// column block of the reading-order step. Its three lists only refer to elements owned elsewhere.
#pragma once

#include "model/pdftextbase.h"

#include <vector>

class CPDFWord;

class CPDFBlock : public CPDFTextBase {
public:
    std::vector<CPDFBase*> members;    // a text block's lines; the only list written to XML
    std::vector<CPDFWord*> innerWords; // the words of a formula block
    std::vector<CPDFBase*> elements;   // what a column block gathers (AddElement)

    // Starts with the inverted rectangle (999, 999, 0, 0), which it reads until something joins.
    explicit CPDFBlock(int32_t blockId);
    // Takes id, rect, font, text and the three pointer lists; type and count are 0 on the copy
    // (whoever copies a formula block sets type 4 again).
    CPDFBlock(const CPDFBlock& other);
    CPDFBlock& operator=(const CPDFBlock&) = delete;

    // Appends the element pointer to elements and grows rect to cover the element's rect (Cover).
    void AddElement(CPDFBase* element);

    // Grows rect to cover r. While rect is still the start rectangle, r becomes it whole: a
    // union with the start would keep 999 as an edge of an element lying past it (on a page
    // taller or wider than 999 points), and every such block would reach back to 999.
    void Cover(const CPDFRect& r);

    // Appends "block" (id) with "rect" and the element of every member, in order.
    void OutPutXml(MarkupSink& xml) override;
};
