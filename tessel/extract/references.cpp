// Reference lists: the body is read for citation marks up to the list's heading, the lines after
// it are cut into numbered entries, and both go to the item assembly.
#include "extract/extractlog.h"
#include "extract/layoutaccess.h"
#include "extract/referenceblock.h"
#include "extract/referenceitems.h"
#include "extract/runninglines.h"
#include "extract/textops.h"
#include "extract/workers.h"
#include "markup.h"

#include <algorithm>
#include <string>
#include <vector>

namespace EXTRACT_NS {

namespace {

// A real entry holds more than its bracketed number; a shorter one means the cut went wrong.
constexpr size_t kMinEntryLength = 11;

enum class PaperKind { Dissertation, Periodical };

bool liesBefore(TextPosition a, TextPosition b) {
    return a.pageNum < b.pageNum || (a.pageNum == b.pageNum && a.id < b.id);
}

// A page number alone: "12", "- 12 -", "— 12 —".
bool isPageNumberLine(std::u16string_view text) {
    size_t digits = 0;
    for (char16_t c : text) {
        if (isAsciiDigit(c))
            ++digits;
        else if (!isBlankUnit(c) && c != u'-' && c != 0x2013 && c != 0x2014)
            return false;
    }
    return digits >= 1 && digits <= 4;
}

// The page furniture among the lines after the heading: running heads, running footers and page
// numbers, which are no part of the list. A line that opens an entry is always the list's.
class PageFurniture {
public:
    PageFurniture(PaperKind kind, CMarkup& layout)
        : m_kind(kind), m_running(readRunningLines(layout)) {}

    // The document is positioned on the line's text element.
    bool passesOver(CMarkup& layout, TextPosition line, int32_t state, double pageHeight) {
        if (line.pageNum != m_page) {
            m_page = line.pageNum;
            m_passed.clear();
        }
        std::u16string text = textAttrib(layout, "text");
        text.erase(0, text.find_first_not_of(u" \u3000"));
        if (opensReferenceEntry(text))
            return false;
        ExtractRect rect;
        layout.ResetChildPos();
        if (layout.FindChildElem("rect"))
            readRect(layout, rect, line.pageNum, line.id);
        if (!isFurniture(text, line, state, rect, pageHeight))
            return false;
        m_passed.push_back(rect);
        return true;
    }

private:
    bool isFurniture(const std::u16string& text, TextPosition line, int32_t state,
                     const ExtractRect& rect, double pageHeight) const {
        if (m_running.contains(line))
            return true;
        // A second item of a running head: the author's name at the right, on the head's line.
        for (const ExtractRect& passed : m_passed)
            if (rect.yMin < passed.yMax && passed.yMin < rect.yMax)
                return true;
        if (m_kind == PaperKind::Periodical) {
            const bool band = inPageMarginBand(rect, pageHeight);
            return band && (line.id == 0 || isPageNumberLine(text));
        }
        // A dissertation's running head names the list; its page number stands alone.
        if (line.id == 0 && text.find(u"参考文献") != std::u16string::npos)
            return true;
        return state == kReferenceOpen && !text.empty() && text.size() <= 3 && text[0] >= u'1' &&
               text[0] <= u'9';
    }

    PaperKind m_kind;
    RunningLines m_running;
    int32_t m_page = 0;
    std::vector<ExtractRect> m_passed; // the furniture of the current page so far
};

// What the document says before the walk: how it writes words broken at a line-end hyphen, and
// which lines after the heading open entries, with their numbers.
struct ListEvidence {
    HyphenEvidence hyphens;
    std::vector<NumberedLine> numbers;
};

ListEvidence readListEvidence(CMarkup& layout, TextPosition heading) {
    ListEvidence evidence;
    TopLevelScope top(layout);
    if (!layout.FindElem("Pages"))
        return evidence;
    layout.IntoElem();
    while (layout.FindElem("Page")) {
        const int32_t pageNum = intAttrib(layout, "pageNum");
        layout.IntoElem();
        while (layout.FindElem("text")) {
            std::u16string text = textAttrib(layout, "text");
            evidence.hyphens.addLine(text);
            const TextPosition line{pageNum, intAttrib(layout, "id")};
            if (!liesBefore(heading, line))
                continue;
            text.erase(0, text.find_first_not_of(u" \u3000"));
            const int number = entryNumber(text);
            if (number >= 0)
                evidence.numbers.push_back({line, number});
        }
        layout.OutOfElem();
    }
    return evidence;
}

void scanCitationMarks(CMarkup& layout, std::vector<TextItem>& marks, float fontSize,
                       TextPosition line) {
    layout.IntoElem();
    if (layout.FindElem("words")) {
        layout.IntoElem();
        collectCitationMarks(layout, marks, fontSize, line);
        layout.OutOfElem();
    }
    layout.OutOfElem();
}

int32_t extractReferences(CMarkup& layout, std::vector<ReferenceItem>& references, PaperKind kind) {
    TextPosition heading;
    float fontSize = 0.0f;
    findReferenceList(layout, heading, fontSize);
    if (heading.isZero())
        return -1;
    // Both read the pages before the walk.
    PageFurniture furniture(kind, layout);
    const ListEvidence evidence = readListEvidence(layout, heading);
    TopLevelScope top(layout);
    if (!layout.FindElem("Pages")) {
        EXTRACT_NOTE("not find Pages node");
        return -1;
    }
    layout.IntoElem();
    std::vector<TextItem> marks;
    std::vector<TextItem> entries;
    TextItem open;
    ReferenceWalk walk;
    walk.hyphens = &evidence.hyphens;
    walk.numbers = &evidence.numbers;
    while (layout.FindElem("Page")) {
        const int32_t pageNum = intAttrib(layout, "pageNum");
        const double pageHeight = floatAttrib(layout, "OriHeight");
        layout.IntoElem();
        while (layout.FindElem("text")) {
            const TextPosition line{pageNum, intAttrib(layout, "id")};
            if (!liesBefore(heading, line))
                scanCitationMarks(layout, marks, fontSize, line);
            else if (!furniture.passesOver(layout, line, walk.state, pageHeight))
                collectReferenceLine(layout, entries, open, line, walk, fontSize, pageHeight);
        }
        layout.OutOfElem();
    }
    if (walk.state == kReferenceOpen)
        entries.push_back(open);
    for (const TextItem& entry : entries) {
        if (entry.text.size() < kMinEntryLength) {
            EXTRACT_NOTE(kind == PaperKind::Dissertation ? "提取出错" : "参考文献提取出错");
            return -1;
        }
    }
    assembleReferences(references, marks, entries);
    return 0;
}

} // namespace

int32_t extractDissertationReferences(CMarkup& layout, std::vector<ReferenceItem>& references) {
    return extractReferences(layout, references, PaperKind::Dissertation);
}

int32_t extractPeriodicalReferences(CMarkup& layout, std::vector<ReferenceItem>& references) {
    return extractReferences(layout, references, PaperKind::Periodical);
}

} // namespace EXTRACT_NS
