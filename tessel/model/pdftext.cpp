#include "model/pdftext.h"

#include "api/logger.h"
#include "layout/wordspacing.h"
#include "markupsink.h"
#include "model/codepage.h"
#include "model/pdfword.h"
#include "model/textutil.h"
#include "model/xmlwrite.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>

CPDFText::CPDFText(const CPDFText& other)
    : CPDFTextBase(0), m_words(other.m_words) {
    id = other.id;
    rect = other.rect;
    font = other.font;
    m_text = other.m_text;
    m_textWords = other.m_textWords;
    m_textBuilt = other.m_textBuilt;
}

void CPDFText::AppendWords(std::vector<CPDFWord*> words) {
    m_words.insert(m_words.end(), words.begin(), words.end());
}

namespace {

// Gap texts with their counts. A line has few distinct gaps, so a short list searched in order
// beats a hash map built and torn down per line; a line with very many distinct gaps (a hostile
// file) moves on to the hash map so that the count stays linear.
class GapCounts {
public:
    explicit GapCounts(size_t gaps) { m_list.reserve(std::min(gaps, kListMax)); }

    // Counts key once more; the new count.
    int Add(const std::string& key) {
        if (m_map.empty()) {
            for (auto& entry : m_list)
                if (entry.first == key)
                    return ++entry.second;
            if (m_list.size() < kListMax) {
                m_list.emplace_back(key, 1);
                return 1;
            }
            for (auto& entry : m_list)
                m_map.emplace(std::move(entry.first), entry.second);
            m_list.clear();
        }
        return ++m_map[key];
    }

private:
    static constexpr size_t kListMax = 64;
    std::vector<std::pair<std::string, int>> m_list;
    std::unordered_map<std::string, int> m_map;
};

} // namespace

double CPDFText::SpacingStatistic(bool log) const {
    if (m_words.size() <= 2)
        return 0.0;
    // Gaps are counted by their three-decimal text, so 2.5001 and 2.4999 count as one gap (the
    // texts are short enough to stay out of the heap).
    GapCounts counts(m_words.size() - 1);
    std::string best;
    int bestCount = 0;
    char text[kFixed3Size];
    std::string key;
    for (size_t i = 1; i < m_words.size(); ++i) {
        const double gap = m_words[i]->rect.x1 - m_words[i - 1]->rect.x2;
        if (log)
            LogDebug("[D] [%s]#%d - space:%lf", "CPDFText::GetText", 204, gap);
        key.assign(text, FormatFixed3(text, gap));
        const int count = counts.Add(key);
        // Walking the line in order and replacing only on a strictly higher count keeps the
        // first gap of the line among equally frequent ones.
        if (count > bestCount) {
            best = key;
            bestCount = count;
        }
    }
    const double spacing = WStringToDouble(std::u16string(best.begin(), best.end()));
    return spacing < 1.1 || bestCount < 2 ? 0.0 : spacing;
}

void CPDFText::BuildText(bool log, bool reuse) {
    // With debug logging on the text is built every time, so the log shows each build.
    if (reuse && m_textBuilt && m_textWords == m_words && !LogDebugOn())
        return;
    m_textWords = m_words;
    m_textBuilt = true;
    m_text.clear();
    if (log) {
        LogDebug("[D] [%s]#%d - run here", "CPDFText::GetText", 186);
        LogDebug("[D] [%s]#%d - m_words.size():%d", "CPDFText::GetText", 191,
                 static_cast<int>(m_words.size()));
    }
    const double spacing = SpacingStatistic(log);
    if (m_words.empty())
        return;
    size_t length = m_words.size() - 1; // room for a blank between neighbours
    for (const CPDFWord* word : m_words)
        length += word->m_text.size();
    m_text.reserve(length);
    m_text = m_words[0]->m_text;
    if (log && LogDebugOn()) {
        LogDebug("[D] [%s]#%d - word text: %d, %s", "CPDFText::GetText", 238,
                 static_cast<int>(m_text.size()), Utf16ToUtf8(m_text).c_str());
        LogDebug("[D] [%s]#%d - ddspace:%lf", "CPDFText::GetText", 260, spacing);
    }
    for (size_t i = 1; i < m_words.size(); ++i) {
        m_text += GetSpace(*m_words[i - 1], *m_words[i], spacing);
        m_text += m_words[i]->m_text;
    }
}

const std::u16string& CPDFText::LoggedText(bool reuse) {
    BuildText(true, reuse);
    if (LogDebugOn())
        LogDebug("[D] [%s]#%d - m_text %s:", "CPDFText::GetText", 304, Utf16ToUtf8(m_text).c_str());
    return m_text;
}

const std::u16string& CPDFText::GetText() {
    return LoggedText(true);
}

void CPDFText::ComputeMainFont() {
    double total = 0.0;
    double count = 0.0;
    // Names in order of first appearance, so that a tie keeps the first name met. The names are
    // the words' own: the words outlive this call. A line has a few fonts: they are kept here
    // without an allocation, any more in the list after them.
    struct Weight {
        const std::u16string* name;
        double weight;
    };
    constexpr size_t kKept = 8;
    Weight kept[kKept];
    size_t used = 0;
    std::vector<Weight> more;
    // Four characters at a time, inline: the words of a line of ideographs ask it for each
    // character, of font names some dozens long.
    const auto same = [](const std::u16string& a, const std::u16string& b) {
        const size_t n = a.size();
        if (n != b.size())
            return false;
        const char16_t* p = a.data();
        const char16_t* q = b.data();
        size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            uint64_t x;
            uint64_t y;
            std::memcpy(&x, p + i, sizeof x);
            std::memcpy(&y, q + i, sizeof y);
            if (x != y)
                return false;
        }
        for (; i < n; ++i)
            if (p[i] != q[i])
                return false;
        return true;
    };
    Weight* last = nullptr; // the entry of the word before: the next word's font, most often
    for (const CPDFWord* word : m_words) {
        const double n = static_cast<double>(word->m_text.size());
        const double weight = n * word->font.size;
        total += weight;
        count += n;
        const std::u16string& name = word->font.name;
        if (last == nullptr || !same(*last->name, name)) {
            last = nullptr;
            for (size_t i = 0; i < used && last == nullptr; ++i)
                if (same(*kept[i].name, name))
                    last = &kept[i];
            for (size_t i = 0; i < more.size() && last == nullptr; ++i)
                if (same(*more[i].name, name))
                    last = &more[i];
            if (last == nullptr) {
                if (used < kKept) {
                    kept[used] = Weight{&name, 0.0};
                    last = &kept[used++];
                } else {
                    more.push_back(Weight{&name, 0.0});
                    last = &more.back();
                }
            }
        }
        last->weight += weight;
    }
    const Weight* best = nullptr;
    for (size_t i = 0; i < used; ++i)
        if (best == nullptr || kept[i].weight > best->weight)
            best = &kept[i];
    for (const Weight& entry : more)
        if (best == nullptr || entry.weight > best->weight)
            best = &entry;
    if (best != nullptr)
        font.name = *best->name;
    font.size = total / (count == 0.0 ? 1.0 : count);
}

void CPDFText::OutPutFontRunsXml(MarkupSink& xml) const {
    xml.StartElem("fonts");
    int start = 0;
    size_t i = 0;
    while (i < m_words.size()) {
        const CPDFFontInfo& runFont = m_words[i]->font;
        int end = start;
        for (; i < m_words.size() && m_words[i]->font.name == runFont.name &&
               m_words[i]->font.size == runFont.size;
             ++i)
            end += static_cast<int>(m_words[i]->m_text.size());
        xml.StartElem("font");
        SetTextAttrib(xml, "name", runFont.name);
        SetDoubleAttrib(xml, "size", runFont.size);
        SetIntAttrib(xml, "start", start);
        SetIntAttrib(xml, "end", end);
        xml.EndElem();
        start = end;
    }
    xml.EndElem();
}

void CPDFText::OutPutXml(MarkupSink& xml) {
    const std::u16string& text = LoggedText(false);
    xml.StartElem("text");
    SetIntAttrib(xml, "id", id);
    SetIntAttrib(xml, "count", static_cast<int>(m_words.size()));
    SetTextAttrib(xml, "text", text);
    rect.OutPutXml(xml);
    xml.StartElem("mainFont");
    SetTextAttrib(xml, "name", font.name);
    SetDoubleAttrib(xml, "size", font.size);
    xml.EndElem();
    OutPutFontRunsXml(xml);
    xml.EndElem();
}

void CPDFText::OutPutXmlWithWords(MarkupSink& xml) {
    BuildText(false, false);
    xml.StartElem("text");
    SetIntAttrib(xml, "id", id);
    SetIntAttrib(xml, "count", static_cast<int>(m_words.size()));
    SetTextAttrib(xml, "text", m_text);
    rect.OutPutXml(xml);
    xml.StartElem("words");
    const bool logWords = LogDebugOn(); // each word's text is converted only for the log
    for (CPDFWord* word : m_words) {
        word->OutPutXml(xml);
        if (logWords)
            LogDebug("[D] [%s]#%d - wordText: %d, %s", "CPDFText::OutPutXmlWithWords", 542,
                     static_cast<int>(word->m_text.size()), Utf16ToUtf8(word->m_text).c_str());
    }
    xml.EndElem();
    xml.EndElem();
}
