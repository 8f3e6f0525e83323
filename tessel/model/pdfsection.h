// CPDFSection: a reading unit of a page: a paragraph of text lines, or one image, ruling line,
// table or formula block. Its members belong to the page's m_basesWithTextLine.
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
};
