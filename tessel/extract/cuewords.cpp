/*
 * Recognises the wording that opens an abstract or a keyword list and measures it. The four
 * matchers each pass their own table to one shared template, which compares exact UTF-16 units, so
 * a new spelling, letter case or spacing needs its own entry. The header's extern declarations
 * also give these const tables external linkage.
 */
#include "extract/cuewords.h"

namespace EXTRACT_NS {

// Bracketed forms must precede the bare ones: "[摘要]" yields 4, whereas 摘要, found at index 1, would
// yield 2.
const std::array<std::u16string_view, 19> abstractHeadsCh = {
    u"[提要]",
    u"[提 要]",
    u"[摘要]",
    u"[摘 要]",
    u"\u3010摘要\u3011",
    u"\uFF3B摘 要\uFF3D",
    u"内容提要",
    u"内容摘要",
    u"研究目标",
    u"摘要",
    u"提要",
    u"摘 要",
    u"提 要",
    u"摘\u3000要",
    u"摘  要",
    u"摘\u200A要",
    u"摘   要",
    u"中文摘要",
    u"中 文 摘 要",
};

const std::array<std::u16string_view, 5> abstractHeadsEn = {
    u"ABSTRACT",
    u"Abstract",
    u"Summary",
    u"\uFF33\uFF55\uFF4D\uFF4D\uFF41\uFF52\uFF59",       // Summary, full-width
    u"\uFF21\uFF42\uFF53\uFF54\uFF52\uFF41\uFF43\uFF54", // Abstract, full-width
};

// The forms with a colon come before the bare ones, so "关键词:" measures 4, not 3.
const std::array<std::u16string_view, 9> keyWordHeadsCh = {
    u"[关键词]",   u"\u3010关键词\u3011", u"\uFF3B关键词\uFF3D", u"关键词:",
    u"[关 键 词]", u"关 键 词 :",         u"关 键 词",           u"关键词",
    u"关键字",
};

// Full-width letters: K U+FF2B, e U+FF45, y U+FF59, w U+FF57, W U+FF37, o U+FF4F, r U+FF52,
// d U+FF44, s U+FF53.
const std::array<std::u16string_view, 20> keyWordHeadsEn = {
    u"KEY WORDS",
    u"Key words",
    u"Key Words",
    u"Key  Words",
    u"\uFF2B\uFF45\uFF59\u3000\uFF57\uFF4F\uFF52\uFF44\uFF53",
    u"\uFF2B\uFF45\uFF59 \uFF57\uFF4F\uFF52\uFF44\uFF53",
    u"\uFF2B\uFF45\uFF59\u3000\uFF37\uFF4F\uFF52\uFF44\uFF53",
    u"\uFF2B\uFF45\uFF59 \uFF37\uFF4F\uFF52\uFF44\uFF53",
    u"Keywords",
    u"KeyWords",
    u"KEYWORDS",
    u"\uFF2B\uFF45\uFF59\uFF57\uFF4F\uFF52\uFF44\uFF53",
    u"\uFF2B\uFF45\uFF59\uFF37\uFF4F\uFF52\uFF44\uFF53",
    u"Key  words",
    u"KEY  WORDS",
    u"\uFF2B\uFF45\uFF59\uFF57o\uFF52\uFF44\uFF53",
    u"\uFF2B\uFF45 \uFF59 \uFF57\uFF4F\uFF52\uFF44\uFF53",
    u"\uFF2B\uFF45 \uFF59 \uFF57o\uFF52\uFF44\uFF53",
    u"Keyword",
    u"Key  word",
};

// A longer label stands before its own prefix, as 论文作者姓名 before 论文作者.
const std::array<std::u16string_view, 14> authorLabels = {
    u"学生姓名",   u"作者姓名",   u"研究生姓名",     u"申请人姓名", u"论文作者姓名",
    u"论文作者",   u"姓名",       u"学位申请人姓名", u"学位申请人", u"研究生",
    u"博士研究生", u"硕士研究生", u"作者",           u"申请人",
};

const std::u16string_view blankChars = u" \u3000\t\r\n\f\v";

namespace {

template <size_t N>
int32_t matchHead(const std::array<std::u16string_view, N>& table, std::u16string_view text) {
    for (std::u16string_view entry : table) {
        if (entry.size() > text.size())
            continue;
        const size_t at = text.find(entry);
        // The result leaves out a tolerated leading unit: " 摘要" gives 2, though the head ends at
        // index 3. In 中文摘要 the entry 摘要 sits at index 2 and is refused, so the search reaches the
        // longer entry.
        if (at == 0 || at == 1)
            return static_cast<int32_t>(entry.size());
    }
    return 0;
}

} // namespace

int32_t matchAbstractHeadCh(std::u16string_view text) {
    return matchHead(abstractHeadsCh, text);
}
int32_t matchAbstractHeadEn(std::u16string_view text) {
    return matchHead(abstractHeadsEn, text);
}
int32_t matchKeyWordHeadCh(std::u16string_view text) {
    return matchHead(keyWordHeadsCh, text);
}
// Keywords is listed before Keyword, so the plural measures 8, not 7.
int32_t matchKeyWordHeadEn(std::u16string_view text) {
    return matchHead(keyWordHeadsEn, text);
}

} // namespace EXTRACT_NS
