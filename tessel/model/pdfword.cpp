#include "model/pdfword.h"

#include "markupsink.h"
#include "markupwriter.h"
#include "model/codepage.h"
#include "model/textutil.h"
#include "model/xmlwrite.h"

namespace {

const char16_t* WordTypeName(int32_t wordType) {
    switch (wordType) {
    case kWordNormal:
        return u"normal";
    case kWordSup:
        return u"sup";
    case kWordSub:
        return u"sub";
    default:
        return u"";
    }
}

} // namespace

void CPDFWord::SetGlyphs(int32_t n, int32_t yA, int32_t yB, const int32_t* positions) {
    glyphCount = n < 0 ? 0 : n;
    charsYMin = ToLayoutUnits(yA);
    charsYMax = ToLayoutUnits(yB);
    glyphEdges.clear();
    if (positions == nullptr)
        return;
    glyphEdges.reserve(size_t(glyphCount) + 1);
    for (int32_t i = 0; i <= glyphCount; ++i)
        glyphEdges.push_back(ToLayoutUnits(positions[i]));
}

void CPDFWord::OutPutXml(MarkupSink& xml) {
    xml.StartElem("word");
    SetIntAttrib(xml, "id", id);
    SetTextAttrib(xml, "text", m_text);
    SetIntAttrib(xml, "count", count);
    SetTextAttrib(xml, "wordType", WordTypeName(wordType));
    rect.OutPutXml(xml);
    font.OutPutXml(xml);
    OutPutCharsXml(xml);
    xml.EndElem();
}

// The text of "char" i. A character outside the BMP takes two UTF-16 units: its first unit
// carries the whole character and its second an empty text, so the element count and the
// indexing stay per unit and no lone surrogate reaches the XML.
std::u16string_view CPDFWord::CharText(size_t i) const {
    if (i >= m_text.size())
        return std::u16string_view();
    const std::u16string_view text(m_text);
    const char16_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
        return text.substr(i, 2);
    if (IsLowSurrogate(c) && i > 0 && IsHighSurrogate(text[i - 1]))
        return std::u16string_view();
    return text.substr(i, 1); // a lone surrogate is written as U+FFFD
}

namespace {

// Each glyph's "char" element, through the writer itself when the sink is the streaming writer.
void WriteChar(MarkupSink& xml, const MarkupAttrib (&attribs)[2]) {
    xml.WriteElem("char", {attribs[0], attribs[1]});
}

void WriteChar(MarkupWriter& xml, const MarkupAttrib (&attribs)[2]) {
    xml.WriteLeaf("char", attribs);
}

// chars glyphs: charText(i) the text of glyph i.
template <class Sink, class CharText>
void WriteChars(Sink& xml, const CharText& charText, const std::vector<double>& edges, size_t chars) {
    char text[3 * 2]; // at most two UTF-16 units
    for (size_t i = 0; i < chars; ++i) {
        const std::u16string_view unit = charText(i);
        char* end = text;
        const char16_t c = unit.size() == 1 ? unit[0] : 0;
        if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) { // most glyphs of a CJK page
            text[0] = char(0xE0 | (c >> 12));
            text[1] = char(0x80 | ((c >> 6) & 0x3F));
            text[2] = char(0x80 | (c & 0x3F));
            end = text + 3;
        } else {
            end = EncodeUtf8(text, unit);
        }
        const std::string_view utf8(text, size_t(end - text));
        // An edge list shorter than n + 1 (a word built without SetGlyphs) writes 0.
        const Fixed3Text left(i < edges.size() ? edges[i] : 0.0);
        WriteChar(xml, {{"text", utf8}, left.attrib("left")});
    }
}

} // namespace

void CPDFWord::OutPutCharsXml(MarkupSink& xml) const {
    xml.StartElem("chars");
    SetDoubleAttrib(xml, "yMin", charsYMin);
    SetDoubleAttrib(xml, "yMax", charsYMax);
    SetDoubleAttrib(xml, "count", glyphCount);
    const size_t chars = glyphCount < 0 ? 0 : static_cast<size_t>(glyphCount) + 1;
    const auto charText = [this](size_t i) { return CharText(i); };
    if (auto* writer = dynamic_cast<MarkupWriter*>(&xml))
        WriteChars(*writer, charText, glyphEdges, chars);
    else
        WriteChars(xml, charText, glyphEdges, chars);
    xml.EndElem();
}
