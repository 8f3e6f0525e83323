// Pairing citation marks with the entries they cite.
#include "extract/referenceitems.h"

#include <string>
#include <vector>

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

bool isRangeDash(char16_t c) {
    return c == u'-' || c == 0xFF0D || c == u'~' || c == 0xFF5E || c == 0x2013 || c == 0x2014;
}

// A range wider than this is no citation of every number in it.
constexpr int kMaxCitedRange = 100;

// The keys of the entries a mark cites: [3] cites [3]; [4,5] and [4],[5] cite [4] and [5];
// [1-3] and [1–3] cite [1], [2] and [3]. A mark whose text is not a list of numbers and ranges
// cites what it names before the first other character.
std::vector<std::u16string> citationKeys(std::u16string_view mark) {
    std::vector<int> numbers;
    bool range = false;
    size_t i = 1;
    while (i < mark.size()) {
        const char16_t c = mark[i];
        if (c >= u'0' && c <= u'9') {
            int value = 0;
            while (i < mark.size() && mark[i] >= u'0' && mark[i] <= u'9' && value < 100000)
                value = value * 10 + (mark[i++] - u'0');
            if (range && !numbers.empty() && value > numbers.back() &&
                value - numbers.back() <= kMaxCitedRange) {
                for (int n = numbers.back() + 1; n < value; ++n)
                    numbers.push_back(n);
            }
            numbers.push_back(value);
            range = false;
            continue;
        }
        if (isRangeDash(c))
            range = true;
        else if (c != u',' && c != 0xFF0C && c != u' ' && c != u']' && c != u'[')
            break;
        ++i;
    }
    std::vector<std::u16string> keys;
    for (int n : numbers) {
        std::u16string key = u"[";
        for (char c : std::to_string(n))
            key += static_cast<char16_t>(c);
        keys.push_back(key + u"]");
    }
    return keys;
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
    if (!marks.empty()) {
        for (TextItem& mark : marks)
            normaliseMark(mark);
        for (TextItem& entry : entries)
            normaliseEntryNumber(entry);
    }
    // The list is whole whatever the body cites: marks set in the body's own size are not
    // collected, so the marks found may cite only a few of the entries.
    std::vector<const TextItem*> citedBy(entries.size(), nullptr);
    for (const TextItem& mark : marks) {
        for (const std::u16string& key : citationKeys(mark.text.view())) {
            const TextItem* entry = citedEntry(entries, key);
            if (entry != nullptr && citedBy[size_t(entry - entries.data())] == nullptr)
                citedBy[size_t(entry - entries.data())] = &mark;
        }
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        ReferenceItem item;
        if (citedBy[i] == nullptr) {
            item.uponText.assign(u"null");
        } else {
            item.uponText = citedBy[i]->text;
            if (!citedBy[i]->rects.empty())
                item.uponRect = citedBy[i]->rects.front();
        }
        appendItem(references, item, entries[i]);
    }
}

} // namespace EXTRACT_NS
