// Pairing citation marks with the entries they cite.
#include "extract/referenceitems.h"

namespace EXTRACT_NS {

namespace {

constexpr size_t npos = std::u16string::npos;

char16_t asciiForm(char16_t c) {
    if (c == 0xFF3B)
        return u'[';
    if (c == 0xFF3D)
        return u']';
    if (c >= 0xFF10 && c <= 0xFF19)
        return static_cast<char16_t>(u'0' + (c - 0xFF10));
    return c;
}

void normaliseMark(TextItem& mark) {
    std::u16string text = mark.text.str();
    for (char16_t& c : text)
        c = asciiForm(c);
    mark.text.assign(text);
}

// Only the entry's number, up to its first closing bracket, is normalised.
void normaliseEntryNumber(TextItem& entry) {
    std::u16string text = entry.text.str();
    for (char16_t& c : text) {
        const bool closing = c == u']' || c == 0xFF3D;
        c = asciiForm(c);
        if (closing)
            break;
    }
    entry.text.assign(text);
}

// [3] stays [3]; [3,5], [3-5] and [3],[4] give [3]: only a mark's first number is linked.
std::u16string citationKey(std::u16string_view mark) {
    const size_t cut = mark.find_first_of(u",-\uFF0C\uFF0D~", 1);
    if (cut == npos)
        return std::u16string(mark);
    std::u16string key = u"[" + std::u16string(mark.substr(1, cut - 1));
    if (key.back() != u']')
        key += u']';
    return key;
}

const TextItem* citedEntry(const std::vector<TextItem>& entries, std::u16string_view key) {
    for (const TextItem& entry : entries) {
        const size_t at = entry.text.view().find(key);
        if (at == 0 || at == 1)
            return &entry;
    }
    return nullptr;
}

void appendItem(std::vector<ReferenceItem>& references, ReferenceItem& item,
                const TextItem& entry) {
    item.text = entry.text;
    item.rects.insert(item.rects.end(), entry.rects.begin(), entry.rects.end());
    parseReferenceDetail(item);
    references.push_back(item);
}

} // namespace

void assembleReferences(std::vector<ReferenceItem>& references, std::vector<TextItem>& marks,
                        std::vector<TextItem>& entries) {
    if (marks.empty()) {
        for (const TextItem& entry : entries) {
            ReferenceItem item;
            item.uponText.assign(u"null");
            appendItem(references, item, entry);
        }
        return;
    }
    for (TextItem& mark : marks)
        normaliseMark(mark);
    for (TextItem& entry : entries)
        normaliseEntryNumber(entry);
    for (const TextItem& mark : marks) {
        ReferenceItem item;
        item.uponText = mark.text;
        if (!mark.rects.empty())
            item.uponRect = mark.rects.front();
        // A mark that cites nothing (a bracketed number in a formula, say) is passed over; the
        // marks after it still cite their entries.
        const TextItem* entry = citedEntry(entries, citationKey(mark.text.view()));
        if (entry != nullptr)
            appendItem(references, item, *entry);
    }
}

} // namespace EXTRACT_NS
