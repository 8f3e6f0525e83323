// Title of a dissertation, in two stages.
//
// The Chinese title follows the line that calls the work a dissertation (学位论文, 毕业论文) on
// the first two pages and runs while its lines keep their size; without such a line the
// largest run of equal lines on page 1 stands in. The English title is the last run of Latin
// lines larger than any earlier one between the Chinese title and the English abstract head.
#include "extract/cuewords.h"
#include "extract/frontwords.h"
#include "extract/layoutpages.h"
#include "extract/textops.h"
#include "extract/workers.h"

#include <algorithm>

namespace EXTRACT_NS {

namespace {

std::u16string ideographsOf(std::u16string_view text) {
    std::u16string out;
    for (char16_t c : text)
        if (isIdeograph(c))
            out += c;
    return out;
}

// The largest font of a line; false when a word has no fontInfo.
bool largestSize(const LayoutItem& item, float& size) {
    size = 0.0f;
    for (const LayoutWord& word : item.words) {
        if (!word.hasFontInfo)
            return false;
        size = std::max(size, word.size);
    }
    return true;
}

// The largest run of equal-size lines on page 1.
struct Candidate {
    std::u16string text;
    float size = 0.0f;
    ExtractRect rect;
    bool open = false;

    void take(const std::u16string& line, float s, const ExtractRect& r, bool onPage1) {
        if (onPage1 && s > size && !open) {
            text = line;
            size = s;
            rect = r;
            open = true;
        } else if (onPage1 && s == size && open) {
            text += line;
        } else {
            open = false;
        }
    }
};

struct ChineseTitle {
    int phase = 0; // 0 marker not seen, 1 after the marker, 2 complete
    std::u16string text;
    float size = 0.0f;
    double right = 0.0;
};

// Cuts a 题目 label and anything before it (the p ideographs ahead of the label and its own
// two), then anything up to a colon.
void cutTitleLabel(std::u16string& text, const std::u16string& ideographs) {
    const size_t p = ideographs.find(u"题目");
    if (p == 0 || p == 1) {
        size_t dropped = 0;
        size_t i = 0;
        while (i < text.size() && dropped < p + 2)
            dropped += isIdeograph(text[i++]) ? 1 : 0;
        text.erase(0, i);
    }
    size_t colon = text.find(u'：');
    if (colon == std::u16string::npos)
        colon = text.find(u':');
    if (colon != std::u16string::npos && colon + 1 < text.size())
        text.erase(0, colon + 1);
}

void takeTitleLine(ChineseTitle& title, TextItem& titleCh, const LayoutItem& item,
                   const std::u16string& text, float s) {
    const std::u16string ideographs = ideographsOf(text);
    if (title.phase == 0) {
        if (ideographs.size() >= 4 && (ideographs.find(u"学位论文") != std::u16string::npos ||
                                       ideographs.find(u"毕业论文") != std::u16string::npos))
            title.phase = 1;
        return;
    }
    if (title.size == 0.0f) {
        if (text.size() < 5)
            return;
        title.size = s;
        title.text = text;
        titleCh.rects.push_back(item.rect);
        title.right = item.rect.xMax;
        cutTitleLabel(title.text, ideographs);
        return;
    }
    if (s != title.size || ideographs.empty()) {
        title.phase = 2;
        return;
    }
    title.text += text;
    titleCh.rects.push_back(item.rect);
    if (title.right - 10.0 > item.rect.xMax)
        title.phase = 2;
    else
        title.right = item.rect.xMax;
}

// Stage 1: 0, or -1 for a line without rect or fontInfo or when no title was found.
int32_t chineseTitle(const std::vector<LayoutPage>& pages, TextItem& titleCh) {
    ChineseTitle title;
    Candidate candidate;
    for (const LayoutPage& page : pages) {
        if (page.pageNum >= 3 || title.phase == 2)
            break;
        for (const LayoutItem& item : page.items) {
            if (!item.isText())
                continue;
            float s = 0.0f;
            if (!item.hasRect || !largestSize(item, s))
                return -1;
            std::u16string text = item.text;
            repairLatinWordSpaces(item.words, text);
            if (!text.empty() && (text[0] == u'(' || text[0] == 0xFF08))
                continue;
            candidate.take(text, s, item.rect, page.pageNum == 1);
            if (title.phase != 2)
                takeTitleLine(title, titleCh, item, text, s);
        }
    }
    if (title.phase == 2) {
        title.text.erase(0, std::min(title.text.size(), title.text.find_first_not_of(u' ')));
        titleCh.text.assign(title.text); // 1024 units or more: the text stays empty
        return 0;
    }
    if (candidate.text.empty())
        return -1;
    titleCh.text.assign(candidate.text);
    titleCh.rects.push_back(candidate.rect);
    return 0;
}

struct EnglishTitle {
    float threshold = 12.5f;
    int phase = 0; // 0 none, 1 collecting, 2 closed
    std::u16string text;
    double right = 0.0;
};

bool endsWithHyphen(std::u16string_view text) {
    size_t end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return end > 0 && (text[end - 1] == u'-' || text[end - 1] == 0x2014);
}

// One line of a Latin title candidate (no ideograph, a letter, at least the threshold size).
void takeEnglishLine(EnglishTitle& title, TextItem& titleEn, const LayoutItem& item, float s) {
    bool start = false;
    if (s > title.threshold) {
        title.text.clear();
        titleEn.rects.clear();
        start = true;
    } else if (title.phase == 0) {
        start = true;
    } else if (title.phase == 1) {
        title.text += item.text;
        titleEn.rects.push_back(item.rect);
        if (item.rect.xMax < title.right - 10.0 && !endsWithHyphen(item.text))
            title.phase = 2;
        title.right = item.rect.xMax;
    }
    if (!start)
        return;
    title.text = item.text;
    titleEn.rects.push_back(item.rect);
    title.phase = 1;
    title.threshold = s;
    title.right = item.rect.xMax;
}

// Stage 2: 0, or -1 for a line without rect or fontInfo.
int32_t englishTitle(const std::vector<LayoutPage>& pages, const TextItem& titleCh,
                     TextItem& titleEn) {
    const TextPosition anchor =
        titleCh.rects.empty() ? TextPosition() : titleCh.rects.back().position();
    EnglishTitle title;
    bool done = false;
    for (const LayoutPage& page : pages) {
        if (page.pageNum > 10 || done)
            break;
        if (page.pageNum < anchor.pageNum)
            continue;
        for (const LayoutItem& item : page.items) {
            if (!item.isText() || (page.pageNum == anchor.pageNum && item.id < anchor.id))
                continue;
            if (!item.hasRectAndFirstFont())
                return -1;
            const float s = item.firstSize();
            if (s < title.threshold) {
                if (title.phase == 1)
                    title.phase = 2;
                continue;
            }
            const std::u16string& text = item.text;
            if (std::any_of(text.begin(), text.end(), isIdeograph) ||
                std::none_of(text.begin(), text.end(), isLatinLetter))
                continue;
            if (matchAbstractHeadEn(text) > 0) {
                done = true;
                break;
            }
            takeEnglishLine(title, titleEn, item, s);
        }
    }
    titleEn.text.assign(title.text); // 1024 units or more: the text stays empty
    return 0;
}

} // namespace

int32_t dissertationTitleOfPages(const std::vector<LayoutPage>& pages, TextItem& titleEn,
                                 TextItem& titleCh) {
    if (chineseTitle(pages, titleCh) != 0)
        return -1;
    return englishTitle(pages, titleCh, titleEn);
}

int32_t extractDissertationTitle(CMarkup& layout, TextItem& titleEn, TextItem& titleCh) {
    std::vector<LayoutPage> pages;
    if (!readLayoutPages(layout, pages)) {
        reportMissingPages();
        return -1;
    }
    return dissertationTitleOfPages(pages, titleEn, titleCh);
}

} // namespace EXTRACT_NS
