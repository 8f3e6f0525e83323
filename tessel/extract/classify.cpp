/*
 * Decides whether a layout document is Chinese or English and which kind of paper it is. The rules
 * for one page sit in LanguageScan and ChineseTypeScan; the CMarkup functions feed them pages read
 * on the spot, while PaperKindScan feeds them from a list that may still be growing, so both ways
 * reach the same decisions. Language always comes first, because it selects the type test: Chinese
 * papers are judged by their text, English ones by page count alone. In the scans 0 means
 * undecided, and the caller goes on to the next page.
 */
#include "extract/classify.h"

#include "extract/extractlog.h"
#include "extract/layoutaccess.h"
#include "extract/layoutpages.h"
#include "extract/textops.h"
#include "extract/workers.h"
#include "markup.h"
#include "model/codepage.h"

namespace EXTRACT_NS {

namespace {

constexpr size_t npos = std::u16string::npos;

// Walks back from `from` over blanks and tabs, stopping at index 0; true when it reaches a
// digit at index 1 or later.
bool digitBefore(const std::u16string& text, size_t from) {
    // from must be a valid index; callers pass the position of a mark less one, and only when the
    // mark is past index 0, so the subtraction cannot wrap. With "第3期" from is 1 and the digit
    // there counts; with "3期" the digit is at index 0 and does not.
    size_t i = from;
    while (i > 0 && (isBlankUnit(text[i]) || text[i] == u'\t'))
        --i;
    return i >= 1 && isDigitChar(text[i]);
}

// A digit on both sides of an opening parenthesis, blanks between allowed: 40(3), 40（ 3 ）.
bool digitsAroundParenthesis(const std::u16string& text) {
    if (text.size() < 3)
        return false;
    // The bounds guarantee a character on each side of the parenthesis. In "40(3)" k is 2, back
    // stays at 1 on '0' and ahead at 3 on '3', giving true; "(3)" has nothing before it and gives
    // false.
    for (size_t k = 1; k + 2 <= text.size(); ++k) {
        if (text[k] != u'(' && text[k] != 0xFF08)
            continue;
        size_t back = k - 1;
        while (back > 0 && isBlankUnit(text[back]))
            --back;
        size_t ahead = k + 1;
        while (ahead + 1 < text.size() && isBlankUnit(text[ahead]))
            ++ahead;
        if (isDigitChar(text[back]) && isDigitChar(text[ahead]))
            return true;
    }
    return false;
}

struct PageScan {
    int32_t result = 0;     // kind decided on this page, 0 none
    bool volumeTop = false; // a volume/issue line at the top of the page
    std::u16string lastText;
};

// The items of one page of a Chinese document.
PageScan scanChinesePage(const LayoutPage& page) {
    PageScan scan;
    float topY = 0.0f;
    bool ruleSeen = false;
    for (const LayoutItem& item : page.items) {
        const int32_t id = item.id;
        if (item.isLine) {
            // A line item with id 0 does not count as the rule below a page header.
            if (id != 0)
                ruleSeen = true;
            continue;
        }
        if (!item.isText())
            continue;
        // A volume line, then a rule, then more text is the pattern of a journal page header.
        // lastText is left at the text before this one.
        if (ruleSeen && scan.volumeTop) {
            scan.result = 1;
            break;
        }
        scan.lastText = item.text;
        const float yMax = item.hasRect ? float(item.rect.yMax) : 0.0f;
        // 0 stands for not set yet: the first text with id below 2 and a non-zero yMax fixes the
        // top of the page.
        if (id < 2 && topY == 0.0f)
            topY = yMax;
        // With topY at 50 a volume line counts down to yMax 70, and only while no rule has been
        // met.
        if (double(yMax) <= double(topY) + 20.0 && !ruleSeen && isVolumeIssueText(scan.lastText))
            scan.volumeTop = true;
        const std::u16string& t = scan.lastText;
        const size_t mark = t.find(u"文献标识码");
        if (page.pageNum == 1 && mark != npos && mark > 0) {
            scan.result = 1;
            break;
        }
        const size_t degree = t.find(u"学位论文");
        const size_t thesis = t.find(u"毕业论文");
        // Thesis words count on the first two pages only, and not at the very start of a text, so
        // find's 0 is treated like no match.
        if ((page.pageNum == 1 || page.pageNum == 2) &&
            ((degree != npos && degree > 0) || (thesis != npos && thesis > 0))) {
            scan.result = 2;
            break;
        }
        if (id <= 5 && isContentsHeadLine(t)) {
            scan.result = 2;
            break;
        }
    }
    return scan;
}

// The Page at the main position read as far as the classification looks at it.
LayoutPage classifiedPage(CMarkup& layout, int32_t readWithin) {
    LayoutPage page;
    page.pageNum = intAttrib(layout, "pageNum");
    // Beyond the limit the page keeps just its number and has no items; the scans look at the
    // number before they touch the items.
    if (page.pageNum <= readWithin)
        readLayoutPage(layout, page, Glyphs::NoWords);
    return page;
}

} // namespace

int32_t LanguageScan::addPage(const LayoutPage& page) {
    if (page.pageNum > kLanguageReadWithin)
        return 2;
    // Counts text items, not characters, and looks at the first one of each. The count carries
    // over: 6 items on page 1 and 4 on page 2 reach 10 at the end of page 2.
    for (const LayoutItem& item : page.items)
        if (item.isText() && !item.text.empty() && isIdeograph(item.text[0]))
            ++m_count;
    return m_count >= 10 ? 1 : 0;
}

int32_t languageOfPages(const std::vector<LayoutPage>& pages) {
    LanguageScan scan;
    for (const LayoutPage& page : pages)
        if (const int32_t language = scan.addPage(page))
            return language;
    return 2;
}

int32_t ChineseTypeScan::addPage(const LayoutPage& page) {
    // Page 51 makes the document a dissertation by length, unless an earlier page decided. Pages
    // 21 to 50 add nothing.
    if (page.pageNum > 50)
        return 2;
    if (page.pageNum > kTypeReadWithin)
        return 0;
    const PageScan scan = scanChinesePage(page);
    // The page's own finding is only provisional: a volume line as last text replaces even a 2,
    // and the second page with a volume line at its top, counted over the document, returns 1
    // ahead of both.
    int32_t result = scan.result;
    // A volume/issue line as the page's last text is the footer of a journal page.
    if (!scan.lastText.empty() && isVolumeIssueText(scan.lastText))
        result = 1;
    if (scan.volumeTop)
        ++m_volumePages;
    if (m_volumePages >= 2)
        return 1;
    return result;
}

// Call it repeatedly with the same list as it grows: the two indices remember how far each test
// has read, so entries already seen must not move. Once decided, further calls change nothing.
bool PaperKindScan::advance(const std::vector<LayoutPage>& pages, bool ended) {
    if (m_decided)
        return true;
    while (m_language == 0 && m_languageAt < pages.size())
        m_language = m_languageScan.addPage(pages[m_languageAt++]);
    if (m_language == 0 && ended)
        m_language = 2;
    if (m_language == 0)
        return false;
    // Page 51 settles an English document at once; with 50 or fewer the kind stays open until
    // ended is set.
    if (m_language == 2) {
        // The English type is the page count: more than 50 pages read as a dissertation.
        if (pages.size() > 50 || ended) {
            kind = pages.size() > 50 ? 2 : 1;
            m_decided = true;
        }
    } else {
        // The type test has its own index and starts again at the first page, although the
        // language test has already passed it.
        while (kind == 0 && m_typeAt < pages.size())
            kind = m_typeScan.addPage(pages[m_typeAt++]);
        m_decided = kind != 0 || ended;
    }
    // A long English document keeps kind 2 but gets code -2, whereas a Chinese dissertation gets
    // 0.
    if (m_decided)
        code = kind == 0 || (m_language == 2 && kind == 2) ? -2 : 0;
    return m_decided;
}

int32_t DocumentOfLanguage(CMarkup& layout) {
    // A scope object, so the returns inside the page loop are covered as well.
    TopLevelScope top(layout);
    if (!layout.FindElem("Pages")) {
        EXTRACT_INFO("DocumentOfLanguage", "not find Pages node");
        return -1;
    }
    layout.IntoElem();
    LanguageScan scan;
    // The decision is taken at page ends only; pages after 10 are not read.
    while (layout.FindElem("Page")) {
        const int32_t language = scan.addPage(classifiedPage(layout, kLanguageReadWithin));
        if (language != 0)
            return language;
    }
    return 2;
}

int32_t DocumentOfType(CMarkup& layout, int32_t language) {
    TopLevelScope top(layout);
    if (!layout.FindElem("Pages")) {
        EXTRACT_INFO("DocumentOfType", "not find Pages node");
        return -1;
    }
    layout.IntoElem();
    // Any value other than 2 takes the Chinese tests. For English, 50 pages give 1 and 51 give 2.
    if (language == 2) {
        int32_t pages = 0;
        while (layout.FindElem("Page"))
            ++pages;
        return pages > 50 ? 2 : 1;
    }
    ChineseTypeScan scan;
    while (layout.FindElem("Page")) {
        const int32_t kind = scan.addPage(classifiedPage(layout, kTypeReadWithin));
        if (kind != 0)
            return kind;
    }
    return 0;
}

bool isVolumeIssueText(std::u16string text) {
    // The marks are tried in a fixed order, and the first one found past index 0 settles the
    // answer, even when that is false. In "第12卷，学期" the 期 has no digit before it, so the 12 before
    // 卷 is never looked at.
    const size_t issue = text.find(u'期');
    if (issue != npos && issue > 0)
        return digitBefore(text, issue - 1);
    const size_t volume = text.find(u'卷');
    if (volume != npos && volume > 0)
        return digitBefore(text, volume - 1);
    const size_t vol = text.find(u"Vol.");
    const size_t no = text.find(u"No.");
    // These two need no digit, only some text in front of them.
    if ((vol != npos && vol > 0) || (no != npos && no > 0))
        return true;
    return digitsAroundParenthesis(text);
}

int32_t isCanBeExtractDoc(CMarkup& layout) {
    // The type test runs only after the language test gave 1, which requires Pages, so its -1
    // cannot slip through the comparison with 0.
    return DocumentOfLanguage(layout) == 1 && DocumentOfType(layout, 1) != 0 ? 0 : -1;
}

int32_t isCanBeExtract(std::string path) {
    CMarkup layout;
    if (!layout.Load(Utf16ToUtf8(multiByteToWide(std::move(path))))) {
        EXTRACT_INFO("isCanBeExtract", "打开目标xml文件失败");
        return -1;
    }
    return isCanBeExtractDoc(layout);
}

} // namespace EXTRACT_NS
