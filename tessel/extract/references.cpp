// Reference lists: the body is read for citation marks up to the list's heading, the lines after
// it are cut into numbered entries, and both go to the item assembly.
#include "extract/extractlog.h"
#include "extract/layoutaccess.h"
#include "extract/referenceblock.h"
#include "extract/referenceitems.h"
#include "extract/workers.h"
#include "markup.h"

#include <string>

namespace EXTRACT_NS {

namespace {

// A real entry holds more than its bracketed number; a shorter one means the cut went wrong.
constexpr size_t kMinEntryLength = 11;

enum class PaperKind { Dissertation, Periodical };

bool liesBefore(TextPosition a, TextPosition b) {
    return a.pageNum < b.pageNum || (a.pageNum == b.pageNum && a.id < b.id);
}

// Lines after the heading that are no part of the list: running heads and page numbers of a
// dissertation, the first item of every page of an article.
bool isPassedOver(PaperKind kind, const CMarkup& layout, int32_t id, int32_t state) {
    if (kind == PaperKind::Periodical)
        return id == 0;
    const std::u16string text = textAttrib(layout, "text");
    if (id == 0 && text.find(u"参考文献") != std::u16string::npos)
        return true;
    return state == kReferenceOpen && !text.empty() && text.size() <= 3 && text[0] >= u'1' &&
           text[0] <= u'9';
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
    findReferencesPosition(layout, heading, fontSize);
    if (heading.isZero())
        return -1;
    TopLevelScope top(layout);
    if (!layout.FindElem("Pages")) {
        EXTRACT_NOTE("not find Pages node");
        return -1;
    }
    layout.IntoElem();
    std::vector<TextItem> marks;
    std::vector<TextItem> entries;
    TextItem open;
    int32_t state = 0;
    while (layout.FindElem("Page")) {
        const int32_t pageNum = intAttrib(layout, "pageNum");
        const double pageHeight = floatAttrib(layout, "OriHeight");
        layout.IntoElem();
        while (layout.FindElem("text")) {
            const TextPosition line{pageNum, intAttrib(layout, "id")};
            if (!liesBefore(heading, line))
                scanCitationMarks(layout, marks, fontSize, line);
            else if (!isPassedOver(kind, layout, line.id, state))
                collectReferenceLine(layout, entries, open, line, state, fontSize, pageHeight);
        }
        layout.OutOfElem();
    }
    if (state == kReferenceOpen)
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
