#include "extract/layoutaccess.h"

#include "extract/cuewords.h"
#include "extract/extractlog.h"
#include "extract/harrow.h"
#include "extract/layoutpages.h"
#include "markup.h"
#include "model/codepage.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>
#include <system_error>

namespace EXTRACT_NS {

namespace {

// The start of the number: blanks skipped, one '+' accepted (from_chars takes only '-').
const char* numberStart(std::string_view text, const char* end) {
    const char* p = text.data();
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    if (p + 1 < end && *p == '+' && p[1] != '-' && p[1] != '+')
        ++p;
    return p;
}

} // namespace

int32_t intFromText(std::string_view text) {
    const char* end = text.data() + text.size();
    int32_t value = 0;
    const auto res = std::from_chars(numberStart(text, end), end, value);
    return res.ec == std::errc() ? value : 0;
}

namespace {

// A number as the page XML writes every one ("-12.345": three decimals) whose thousandths stay
// below 2^24, into value; false for any other text. The thousandths and 1000 are then exact
// floats, so their quotient, rounded once, is the float nearest the decimal, as from_chars
// gives it, for a fraction of its cost: the page XML holds a number for every glyph.
bool fixed3FromText(std::string_view text, float& value) {
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p < end && *p == '-';
    p += negative ? 1 : 0;
    // One to five digits, the point, three digits.
    const char* const point = end - 4;
    if (end - p < 5 || point - p > 5 || *point != '.')
        return false;
    uint32_t thousandths = 0;
    const auto addDigits = [&thousandths](const char* from, const char* to) {
        for (; from < to; ++from) {
            const uint32_t digit = uint32_t(*from - '0');
            if (digit > 9)
                return false;
            thousandths = thousandths * 10 + digit;
        }
        return true;
    };
    if (!addDigits(p, point) || !addDigits(point + 1, end) || thousandths >= (1u << 24))
        return false;
    const float magnitude = float(thousandths) / 1000.0f;
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

float floatFromText(std::string_view text) {
    float fast = 0.0f;
    if (fixed3FromText(text, fast))
        return fast;
    const char* end = text.data() + text.size();
    float value = 0.0f;
    const auto res = std::from_chars(numberStart(text, end), end, value);
    if (res.ec != std::errc() || !std::isfinite(value))
        return 0.0f;
    return value;
}

int32_t intAttrib(const CMarkup& doc, const char* name) {
    return intFromText(doc.GetAttrib(name));
}

float floatAttrib(const CMarkup& doc, const char* name) {
    return floatFromText(doc.GetAttrib(name));
}

float floatChildAttrib(const CMarkup& doc, const char* name) {
    return floatFromText(doc.GetChildAttrib(name));
}

std::u16string textAttrib(const CMarkup& doc, const char* name) {
    return Utf8ToUtf16(doc.GetAttrib(name));
}

TopLevelScope::TopLevelScope(CMarkup& doc) : m_doc(doc) {
    m_doc.ResetPos();
}

TopLevelScope::~TopLevelScope() {
    m_doc.ResetPos();
}

int32_t getPageSize(CMarkup& layout, float& oriWidth, float& oriHeight) {
    oriWidth = 0.0f;
    oriHeight = 0.0f;
    TopLevelScope top(layout);
    if (!layout.FindElem("Pages")) {
        EXTRACT_INFO("getPageSize", "not find Pages node");
        return -1;
    }
    layout.IntoElem();
    if (layout.FindElem("Page")) {
        oriHeight = floatAttrib(layout, "OriHeight");
        oriWidth = floatAttrib(layout, "OriWidth");
    }
    return 0;
}

void readRect(const CMarkup& layout, ExtractRect& rect, int32_t pageNum, int32_t id) {
    rect.xMin = floatChildAttrib(layout, "xMin");
    rect.xMax = floatChildAttrib(layout, "xMax");
    rect.yMin = floatChildAttrib(layout, "yMin");
    rect.yMax = floatChildAttrib(layout, "yMax");
    rect.pageNum = pageNum;
    rect.id = id;
}

std::string floatToUtf8(float value) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    return std::string(buf, res.ptr);
}

std::u16string floatToText(float value) {
    const std::string narrow = floatToUtf8(value);
    return std::u16string(narrow.begin(), narrow.end());
}

int32_t Harrow::getAbstractPosition(CMarkup& layout, int32_t lang) {
    std::vector<LayoutPage> pages;
    if (!readLayoutPages(layout, pages, Glyphs::NoWords)) {
        EXTRACT_INFO("Harrow::getAbstractPosition", "not find Pages node");
        return -1;
    }
    getAbstractPosition(pages, lang);
    return 0;
}

void Harrow::getAbstractPosition(const std::vector<LayoutPage>& pages, int32_t lang) {
    abstractCount = 0;
    bool foundCh = false;
    bool foundEn = false;
    // The stop test runs between pages only: both heads are looked for on the whole page where
    // the first one was found.
    for (const LayoutPage& page : pages) {
        if (lang == 2 ? foundEn : foundCh && foundEn)
            break;
        for (const LayoutItem& item : page.items) {
            if (!item.isText())
                continue;
            std::u16string text = item.text;
            text.erase(0, text.find_first_not_of(u" \u3000"));
            if (!foundCh && matchAbstractHeadCh(text)) {
                foundCh = true;
                abstractPosCh = {page.pageNum, item.id};
                abstractCount = abstractCount == 0 ? 1 : 2;
            }
            if (!foundEn && matchAbstractHeadEn(text)) {
                foundEn = true;
                abstractPosEn = {page.pageNum, item.id};
                abstractCount = abstractCount == 0 ? 1 : 2;
            }
        }
    }
}

int32_t getPageSize(const std::vector<LayoutPage>& pages, float& oriWidth, float& oriHeight) {
    oriWidth = pages.empty() ? 0.0f : pages.front().oriWidth;
    oriHeight = pages.empty() ? 0.0f : pages.front().oriHeight;
    return 0;
}

} // namespace EXTRACT_NS
