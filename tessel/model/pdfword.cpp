#include "model/pdfword.h"

#include "markupsink.h"
#include "markupwriter.h"
#include "model/codepage.h"
#include "model/glyphedgesink.h"
#include "model/markuptee.h"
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

// The text of glyph i (charText(i)) as UTF-8 into text (room for two UTF-16 units); its end.
template <class CharText>
char* GlyphUtf8(char* text, const CharText& charText, size_t i) {
    const std::u16string_view unit = charText(i);
    const char16_t c = unit.size() == 1 ? unit[0] : 0;
    if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) { // most glyphs of a CJK page
        text[0] = char(0xE0 | (c >> 12));
        text[1] = char(0x80 | ((c >> 6) & 0x3F));
        text[2] = char(0x80 | (c & 0x3F));
        return text + 3;
    }
    return EncodeUtf8(text, unit);
}

// chars glyphs, each a "char" element: charText(i) the text of glyph i. An edge list shorter
// than n + 1 (a word built without SetGlyphs) writes 0.
template <class CharText>
void WriteChars(MarkupSink& xml, const CharText& charText, const std::vector<double>& edges,
                size_t chars) {
    char text[3 * 2]; // at most two UTF-16 units
    for (size_t i = 0; i < chars; ++i) {
        const std::string_view utf8(text, size_t(GlyphUtf8(text, charText, i) - text));
        const Fixed3Text left(i < edges.size() ? edges[i] : 0.0);
        xml.WriteElem("char", {{"text", utf8}, left.attrib("left")});
    }
}

// The same through the streaming writer, which builds the part of the lines that all glyphs
// share once.
template <class CharText>
void WriteChars(MarkupWriter& xml, const CharText& charText, const std::vector<double>& edges,
                size_t chars) {
    char text[3 * 2];
    char left[kFixed3Size];
    const auto row = [&](size_t i, std::string_view& utf8, std::string_view& value) {
        utf8 = std::string_view(text, size_t(GlyphUtf8(text, charText, i) - text));
        const double edge = i < edges.size() ? edges[i] : 0.0;
        value = std::string_view(left, size_t(FormatFixed3(left, edge) - left));
    };
    xml.WriteLeafRun("char", "text", "left", chars, row);
}

// The same through a tee: the file's writer in one run; the other sink the edges as numbers
// when it takes them so, else a glyph at a time with the same values.
template <class CharText>
void WriteChars(MarkupTee& tee, const CharText& charText, const std::vector<double>& edges,
                size_t chars) {
    if (auto* glyphs = dynamic_cast<GlyphEdgeSink*>(&tee.other())) {
        WriteChars(tee.writer(), charText, edges, chars);
        glyphs->GlyphLefts(edges.data(), edges.size(), chars);
        return;
    }
    char text[3 * 2];
    char left[kFixed3Size];
    MarkupSink& other = tee.other();
    const auto row = [&](size_t i, std::string_view& utf8, std::string_view& value) {
        utf8 = std::string_view(text, size_t(GlyphUtf8(text, charText, i) - text));
        const double edge = i < edges.size() ? edges[i] : 0.0;
        value = std::string_view(left, size_t(FormatFixed3(left, edge) - left));
        other.WriteElem("char", {{"text", utf8}, {"left", value, true}});
    };
    tee.writer().WriteLeafRun("char", "text", "left", chars, row);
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
    else if (auto* tee = dynamic_cast<MarkupTee*>(&xml))
        WriteChars(*tee, charText, glyphEdges, chars);
    else
        WriteChars(xml, charText, glyphEdges, chars);
    xml.EndElem();
}
