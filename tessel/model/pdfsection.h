// CPDFSection: a reading unit of a page: a paragraph of text lines, or one image, ruling line,
// table or formula block. Its members belong to the page's m_basesWithTextLine; destroying a
// section never destroys them. Nothing here throws except std::bad_alloc.
#pragma once

#include "model/pdftextbase.h"

#include <vector>

class CPDFSection : public CPDFTextBase {
public:
    std::vector<CPDFBase*> m_members; // in reading order, not owned
    std::u16string m_sectionText;
    bool m_con = false; // continues the text section before it

    explicit CPDFSection(int32_t sectionId) : CPDFTextBase(sectionId) {}

    // Replaces the member list by the given pointers, in their order.
    void SetMembers(std::vector<CPDFBase*> members) { m_members = std::move(members); }

    // Rebuilds m_sectionText and returns a copy: the member lines' texts, with one blank where
    // neither the last word of a line nor the first word of the next holds Chinese. Empty for a
    // non-text section.
    std::u16string GetText();

    // Appends "block" (id, count, con, type) under the current element with the children of
    // its type, and leaves the sink's open element as it was.
    void OutPutSectionXml(MarkupSink& xml);

private:
    void OutPutFormulaXml(MarkupSink& xml) const;
};
