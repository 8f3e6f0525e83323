// Table of contents of an article, built from its text: the abstract head, the first-level
// headings (numbered in Chinese articles, bold in English ones) set in a size between the body
// and the largest text, and the reference heading. All entries are first-level entries.
#include "extract/extractlog.h"
#include "extract/layoutaccess.h"
#include "extract/layoutpages.h"
#include "extract/referenceblock.h"
#include "extract/standardfontsize.h"
#include "extract/textops.h"
#include "extract/workers.h"
#include "markup.h"

#include <string>
#include <string_view>

namespace EXTRACT_NS {

namespace {

// Headings are set below this size; larger lines are titles.
constexpr float kMaxHeadingSize = 15.0f;
// Lines level with a page's first line belong to the running head.
constexpr double kHeaderMargin = 2.0;
// English articles keep their front matter in the first items of page 1.
constexpr int32_t kEnglishFrontItems = 5;

struct Line {
    TextPosition pos;
    std::u16string text;
    ExtractRect rect;
    float size = 0.0f;
    std::string font;
    bool mixedFonts = false;
};

bool samePosition(TextPosition a, TextPosition b) {
    return a.pageNum == b.pageNum && a.id == b.id;
}

// The first heading of a Chinese article is numbered 0, 1 or 一 (not 10, 12, ...).
bool isFirstHeadingNumber(std::u16string_view text) {
    if (text.empty())
        return false;
    const char16_t c = text[0];
    const bool first = c == u'0' || c == 0xFF10 || c == u'1' || c == 0xFF11 || c == u'一';
    return first && (text.size() < 2 || !isDigitChar(text[1]));
}

// English headings: after 1 to 8 the next one carries the next number (2 after 1, 1.2 after
// 1.1); after any other text anything goes.
bool followsInOrder(std::u16string_view text, std::u16string_view last, int32_t count) {
    if (count <= 2 || last.empty() || last[0] < u'1' || last[0] > u'8')
        return true;
    if (!text.empty() && text[0] == last[0] + 1)
        return true;
    return text.size() >= 2 && last.size() >= 2 && text[0] == last[0] && text[1] == last[1] + 1;
}

class CatalogWalk {
public:
    CatalogWalk(const std::vector<LayoutPage>& pages, std::vector<CatalogItem>& catalogs,
                TextPosition abstractPos, int32_t language, bool english)
        : m_pages(pages), m_catalogs(catalogs), m_abstractPos(abstractPos), m_language(language),
          m_english(english),
          m_where(english ? "extractPeriodicalCatalogs_En" : "extractPeriodicalCatalogs_Ch"),
          m_name(english ? "getPeriodicalCatalogs_En()" : "getPeriodicalCatalogs_Ch()") {}

    int32_t run();

private:
    int32_t walkPage(const LayoutPage& page);
    bool readFont(const LayoutItem& item, Line& line) const;
    void prepareAbstractEntry(const LayoutItem& item, const Line& line);
    void addReferenceHeading(const Line& line);
    void takeChineseLine(Line& line);
    void takeEnglishLine(Line& line);
    bool isHeadingSize(float size) const;
    bool continuesLastEntry(const Line& line) const;
    void restart(const Line& line);
    void appendEntry(const Line& line);

    const std::vector<LayoutPage>& m_pages;
    std::vector<CatalogItem>& m_catalogs;
    const TextPosition m_abstractPos;
    const int32_t m_language;
    const bool m_english;
    const char* const m_where;
    const char* const m_name;

    float m_maxSize = 0.0f;
    float m_bodySize = 0.0f;
    TextPosition m_refPos;
    int32_t m_count = 0;        // entries counted; the next one gets count + 1
    float m_headingSize = 0.0f; // first-level headings
    std::string m_headingFont;
    int32_t m_lastHead = 0; // id of the line that last made or extended an entry
    double m_headerLimit = 0.0;
    CatalogItem m_abstract; // held back until a heading starts the outline
};

int32_t CatalogWalk::run() {
    findStandardFontSize(m_pages, m_maxSize, m_bodySize);
    EXTRACT_INFOF(m_where, "文中出现最大字号为：%lf , 文中正文字号大小为: %lf", double(m_maxSize),
                  double(m_bodySize));
    float referenceFontSize = 0.0f;
    findReferencesPosition(m_pages, m_refPos, referenceFontSize);
    EXTRACT_INFOF(m_where, "%s start", m_name);
    for (const LayoutPage& page : m_pages) {
        if (m_english && m_refPos.pageNum != 0 && page.pageNum > m_refPos.pageNum)
            break;
        m_lastHead = 0;
        const int32_t result = walkPage(page);
        if (result < 0)
            return result;
    }
    EXTRACT_INFOF(m_where, "%s end", m_name);
    return 0;
}

int32_t CatalogWalk::walkPage(const LayoutPage& page) {
    for (const LayoutItem& item : page.items) {
        if (!item.isText())
            continue;
        Line line;
        line.pos = {page.pageNum, item.id};
        if (m_english && page.pageNum == 1 && line.pos.id < kEnglishFrontItems)
            continue;
        line.text = item.text;
        if (!item.hasRect) {
            EXTRACT_INFO(m_where, "not find rect node!");
            return -1;
        }
        line.rect = item.rect;
        if (samePosition(line.pos, m_abstractPos)) {
            prepareAbstractEntry(item, line);
            continue;
        }
        if (m_count == 0 && m_abstractPos.pageNum != 0)
            continue; // nothing before the abstract belongs to the outline
        if (samePosition(line.pos, m_refPos)) {
            addReferenceHeading(line);
            return 0; // the rest of the page is the list itself
        }
        if (line.pos.id == 0)
            m_headerLimit = line.rect.yMax + kHeaderMargin;
        if (line.rect.yMin <= m_headerLimit)
            continue;
        if (!readFont(item, line)) {
            EXTRACT_INFO(m_where, "not find fontInfo node!");
            return -1;
        }
        if (m_english)
            takeEnglishLine(line);
        else
            takeChineseLine(line);
    }
    return 0;
}

// Size and font name of the line; false when a word the worker reads has no fontInfo. In a
// Chinese article the first word that does not begin with a blank decides; in an English one
// the first word, and a later word in another font makes the line mixed.
bool CatalogWalk::readFont(const LayoutItem& item, Line& line) const {
    bool first = true;
    for (const LayoutWord& word : item.words) {
        if (!m_english && !word.text.empty() && isBlankUnit(word.text[0]))
            continue;
        if (!word.hasFontInfo)
            return false;
        if (first) {
            line.size = word.size;
            line.font = word.fontName.str();
            first = false;
            if (!m_english)
                return true;
        } else if (word.fontName.str() != line.font) {
            line.mixedFonts = true;
        }
    }
    return true;
}

// The right edge of the word that completes the head's first two characters, so that the entry
// covers the head and not the abstract text after it; lineEnd when the words never get there.
double abstractHeadEnd(const LayoutItem& item, double lineEnd) {
    size_t total = 0;
    for (const LayoutWord& word : item.words) {
        total += word.text.size();
        if (total >= 2)
            return word.hasRect ? word.rect.xMax : lineEnd;
    }
    return lineEnd;
}

void CatalogWalk::prepareAbstractEntry(const LayoutItem& item, const Line& line) {
    m_count += 1;
    m_abstract = CatalogItem();
    m_abstract.text.assign(m_language == 1 ? u"摘 要" : u"Abstract");
    m_abstract.rect = line.rect;
    m_abstract.rect.xMax = abstractHeadEnd(item, line.rect.xMax);
    m_abstract.nodeID = m_count;
}

void CatalogWalk::addReferenceHeading(const Line& line) {
    m_count += 1;
    Line heading = line;
    if (!heading.text.empty() && (heading.text.back() == 0xFF1A || heading.text.back() == u':'))
        heading.text.pop_back();
    appendEntry(heading);
}

bool CatalogWalk::isHeadingSize(float size) const {
    return m_bodySize <= size && size < m_maxSize && size < kMaxHeadingSize;
}

// A heading wrapped onto the next line: same size and font, not wider.
bool CatalogWalk::continuesLastEntry(const Line& line) const {
    if (m_lastHead == 0 || line.pos.id != m_lastHead + 1 || m_catalogs.empty())
        return false;
    const CatalogItem& last = m_catalogs.back();
    return line.size == m_headingSize && last.rect.xMax >= line.rect.xMax &&
           m_headingFont == line.font && last.text.size() + line.text.size() < Text1024::kCapacity;
}

// A heading in a larger size than the ones taken so far: those were not first-level headings.
void CatalogWalk::restart(const Line& line) {
    m_catalogs.clear();
    m_count = 0;
    if (m_abstractPos.pageNum != 0) {
        m_catalogs.push_back(m_abstract);
        m_count = 1;
    }
    m_headingSize = line.size;
    m_headingFont = line.font;
}

void CatalogWalk::appendEntry(const Line& line) {
    CatalogItem item;
    item.text.assign(line.text);
    item.rect = line.rect;
    item.nodeID = m_count;
    m_catalogs.push_back(item);
}

void CatalogWalk::takeChineseLine(Line& line) {
    if (!isHeadingSize(line.size))
        return;
    line.text.erase(0, line.text.find_first_not_of(u" \u3000"));
    if (!isChapterNumberHead(line.text)) {
        // Only one line continues an entry: lastHead stays on the heading.
        if (continuesLastEntry(line) && !line.text.empty() && isIdeograph(line.text[0]))
            m_catalogs.back().text.append(line.text);
        return;
    }
    if (m_count == 1 && !isFirstHeadingNumber(line.text))
        return;
    if (line.size > m_headingSize)
        restart(line);
    if (line.size != m_headingSize)
        return;
    if (m_headingSize == m_bodySize && m_headingFont != line.font)
        return;
    if (!m_catalogs.empty() &&
        !isNextHeadingNumber(line.text, m_catalogs.back().text.view(), m_count))
        return;
    EXTRACT_INFOF(m_where, "当前行是一级目录。成功提取目录%d条", m_count);
    m_count += 1;
    appendEntry(line);
    m_lastHead = line.pos.id;
}

void CatalogWalk::takeEnglishLine(Line& line) {
    if (!isHeadingSize(line.size) || line.mixedFonts)
        return;
    line.text.erase(0, line.text.find_first_not_of(u" \u3000"));
    if (line.font.find("Bold") == std::string::npos)
        return;
    if (line.size > m_headingSize && m_catalogs.size() < 2)
        restart(line);
    if (line.size != m_headingSize || m_headingFont != line.font)
        return;
    if (continuesLastEntry(line)) {
        m_catalogs.back().text.append(line.text);
        m_lastHead = line.pos.id; // a heading may run over several lines
        return;
    }
    const std::u16string_view last =
        m_catalogs.empty() ? std::u16string_view() : m_catalogs.back().text.view();
    if (!followsInOrder(line.text, last, m_count))
        return;
    m_count += 1;
    appendEntry(line);
    m_lastHead = line.pos.id;
}

} // namespace

int32_t extractPeriodicalCatalogs_Ch(const std::vector<LayoutPage>& pages,
                                     std::vector<CatalogItem>& catalogs, TextPosition abstractPos,
                                     int32_t language) {
    return CatalogWalk(pages, catalogs, abstractPos, language, false).run();
}

int32_t extractPeriodicalCatalogs_En(const std::vector<LayoutPage>& pages,
                                     std::vector<CatalogItem>& catalogs, TextPosition abstractPos,
                                     int32_t language) {
    return CatalogWalk(pages, catalogs, abstractPos, language, true).run();
}

int32_t extractPeriodicalCatalogs_Ch(CMarkup& layout, std::vector<CatalogItem>& catalogs,
                                     TextPosition abstractPos, int32_t language) {
    return onLayoutPages(layout, [&](const std::vector<LayoutPage>& pages) {
        return extractPeriodicalCatalogs_Ch(pages, catalogs, abstractPos, language);
    });
}

int32_t extractPeriodicalCatalogs_En(CMarkup& layout, std::vector<CatalogItem>& catalogs,
                                     TextPosition abstractPos, int32_t language) {
    return onLayoutPages(layout, [&](const std::vector<LayoutPage>& pages) {
        return extractPeriodicalCatalogs_En(pages, catalogs, abstractPos, language);
    });
}

} // namespace EXTRACT_NS
