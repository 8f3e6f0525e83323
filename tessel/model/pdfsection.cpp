/*
 * Turns a section into plain text and into XML. GetText joins the member lines, asking
 * NeedsBlankBetween at each seam. OutPutSectionXml writes the shared attributes, then lets the
 * type choose the children: a text section writes its whole member list, while the other known
 * types draw on the first member alone.
 */
#include "model/pdfsection.h"

#include "markupsink.h"
#include "model/pdfblock.h"
#include "model/pdftext.h"
#include "model/pdfword.h"
#include "model/textutil.h"
#include "model/xmlwrite.h"

namespace {

const char16_t* SectionTypeName(int32_t type) {
    switch (type) {
    case kPDFTypeText:
        return u"text";
    case kPDFTypeImage:
        return u"image";
    case kPDFTypeLine:
        return u"line";
    case kPDFTypeTable:
        return u"table";
    case kPDFTypeFormula:
        return u"formula";
    default:
        return u"";
    }
}

// Latin lines are joined with a blank, Chinese ones without.
bool NeedsBlankBetween(const CPDFText& prev, const CPDFText& next) {
    // A line without words gets no blank on either side, and the check keeps back() and front()
    // off an empty list.
    if (prev.m_words.empty() || next.m_words.empty())
        return false;
    return !ContainsChinese(prev.m_words.back()->m_text) &&
           !ContainsChinese(next.m_words.front()->m_text);
}

} // namespace

std::u16string CPDFSection::GetText() {
    m_sectionText.clear();
    CPDFText* prev = nullptr;
    for (CPDFBase* member : m_members) {
        auto* line = dynamic_cast<CPDFText*>(member);
        // Members that are not text lines leave prev alone, so the blank is decided between the
        // text lines around them.
        if (line == nullptr)
            continue;
        if (prev != nullptr && NeedsBlankBetween(*prev, *line))
            m_sectionText += u' ';
        m_sectionText += line->GetText();
        prev = line;
    }
    return m_sectionText;
}

void CPDFSection::OutPutFormulaXml(MarkupSink& xml) const {
    auto* formula = m_members.empty() ? nullptr : dynamic_cast<CPDFBlock*>(m_members[0]);
    // Starts inverted, so a formula without words writes (9999, 9999, 0, 0).
    CPDFRect box(9999.0, 9999.0, 0.0, 0.0);
    if (formula != nullptr) {
        for (CPDFWord* word : formula->innerWords) {
            word->OutPutXml(xml);
            // The first word replaces the start values, provided its coordinates lie between 0 and
            // 9999: (100, 200, 130, 215) gives exactly that box. The box is complete only after
            // the loop, hence "rect" follows the words.
            box.Union(word->rect);
        }
    }
    box.OutPutXml(xml);
}

void CPDFSection::OutPutSectionXml(MarkupSink& xml) {
    xml.StartElem("block");
    SetIntAttrib(xml, "id", id);
    SetIntAttrib(xml, "count", static_cast<int>(m_members.size()));
    SetBoolAttrib(xml, "con", m_con);
    SetTextAttrib(xml, "type", SectionTypeName(type));
    switch (type) {
    case kPDFTypeText:
        rect.OutPutXml(xml);
        font.OutPutXml(xml);
        for (CPDFBase* member : m_members)
            member->OutPutXml(xml);
        break;
    case kPDFTypeImage:
    case kPDFTypeLine:
    case kPDFTypeTable:
        if (!m_members.empty())
            m_members[0]->OutPutXml(xml);
        break;
    case kPDFTypeFormula:
        OutPutFormulaXml(xml);
        break;
    default:
        break;
    }
    xml.EndElem();
}
