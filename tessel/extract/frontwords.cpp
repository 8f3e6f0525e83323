/*
 * Turns recognised front-matter lines into clean text and entries. A labelled line loses its head
 * in stripCueHead; joined keyword text goes through splitKeywords, which picks one separator and
 * appends one entry per piece. Both builds share the same private end test and splitter, and the
 * wrappers near the end differ only in whether the caller passes a language. The functions keep no
 * state between calls: they edit the string they are given or append to the caller's vector.
 */
#include "extract/frontwords.h"

#include "extract/cuewords.h"
#include "extract/textops.h"

#include <algorithm>

namespace EXTRACT_NS {

namespace {

constexpr size_t npos = std::u16string::npos;

// One code unit per entry, so membership is a search for a single unit. The last entry has to stay
// last: familyNames cuts it off by position for tessel's build.
constexpr std::u16string_view kFamilyNames =
    u"赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张孔曹严华金魏陶姜戚谢邹喻柏水窦章云苏潘葛"
    u"奚范彭郎鲁韦昌马苗凤花方俞任袁柳酆鲍史唐费廉岑薛雷贺倪汤滕殷罗毕郝邬安常乐于时傅皮卞齐康"
    u"伍余元卜顾孟平黄和穆萧尹姚邵湛汪祁毛禹狄米贝明臧计伏成戴谈宋茅庞熊纪舒屈项祝董梁杜阮蓝闵"
    u"席季麻强贾路娄危江童颜郭梅盛林刁钟徐邱骆高夏蔡田樊胡凌霍虞万支柯昝管卢莫经房裘缪干解应宗"
    u"丁宣贲邓郁单杭洪包诸左石崔吉钮龚程嵇邢滑裴陆荣翁荀羊於惠甄麴家封芮羿储靳汲邴糜松井段富巫"
    u"乌焦巴弓牧隗山谷车侯宓蓬全郗班仰秋仲伊宫宁仇栾暴甘钭厉戎祖武符刘景詹束龙叶幸司韶郜黎蓟薄"
    u"印宿白怀蒲邰从鄂索咸籍赖卓蔺屠蒙池乔阴郁胥能苍双闻莘党翟谭贡劳逄姬申扶堵冉宰郦雍舄璩桑桂"
    u"濮牛寿通边扈燕冀郏浦尚农温别庄晏柴瞿阎充慕连茹习宦艾鱼容向古易慎戈廖庾终暨居衡步都耿满弘"
    u"匡国文寇广禄阙东殴殳沃利蔚越夔隆师巩厍聂晁勾敖融冷訾辛阚那简饶空曾毋沙乜养鞠须丰巢关蒯相"
    u"查後荆红游竺权逯盖益桓公仉督晋楚闫法汝鄢涂钦归海岳帅缑亢况后有琴商牟佘佴伯赏墨哈谯笪年爱"
    u"阳言福南慈亚期";

bool isOpeningBracket(char16_t c) {
    return c == u'[' || c == u'【' || c == u'［';
}
bool isClosingBracket(char16_t c) {
    return c == u']' || c == u'】' || c == u'］';
}

void trimLeadingBlanks(std::u16string& text) {
    size_t i = 0;
    while (i < text.size() && isBlankUnit(text[i]))
        ++i;
    text.erase(0, i);
}

void trimTrailingBlanks(std::u16string& text) {
    while (!text.empty() && isBlankUnit(text.back()))
        text.pop_back();
}

bool hasIdeograph(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), isIdeograph);
}

// Takes ASCII A to Z and their full-width forms, 0xFF21 to 0xFF3A.
bool isCapital(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= 0xFF21 && c <= 0xFF3A);
}

// The first of two alternative separators that occurs at all.
char16_t pickSeparator(const std::u16string& text, std::u16string_view kinds) {
    // The order of kinds decides, not the position in text: for "a；b;c" with kinds ";；" the result
    // is ';', which leaves "a；b" as one piece. 0 stands for no separator, so callers can test the
    // result as a condition.
    for (char16_t c : kinds)
        if (text.find(c) != npos)
            return c;
    return 0;
}

void appendKeyword(std::vector<TextItem>& keywords, std::u16string_view text,
                   const TextItem& block) {
    TextItem entry;
    entry.text.assign(text); // an overlong keyword stays empty
    // The place of a single keyword is not worked out; each entry cut from a block carries the
    // rectangles of the whole block.
    entry.rects = block.rects;
    keywords.push_back(std::move(entry));
}

// Entries before each separator; with `repairEach` every entry loses its blanks between
// ideographs, the last one always does.
void splitAt(std::vector<TextItem>& keywords, std::u16string text, char16_t sep,
             const TextItem& block, bool repairEach) {
    for (size_t at = text.find(sep); at != npos; at = text.find(sep)) {
        std::u16string entry = text.substr(0, at);
        if (repairEach)
            removeSpacesBetweenIdeographs(entry);
        appendKeyword(keywords, entry, block);
        // Skipping the blanks after a separator keeps them off the next entry, and when the
        // separator is itself a blank it stops a run of blanks from giving empty entries.
        size_t rest = at + 1;
        while (rest < text.size() && isBlankUnit(text[rest]))
            ++rest;
        text.erase(0, rest);
    }
    removeSpacesBetweenIdeographs(text);
    appendKeyword(keywords, text, block);
}

bool keywordsEnd(std::u16string_view line, int32_t language) {
    if (line.empty())
        return false;
    const char16_t first = line[0];
    if (first == u'[' || first == u'［' || first == u'■' || first == 0x3000)
        return true;
    // These cues end the block wherever they stand in the line, not only at its start.
    for (std::u16string_view cue : {u"作者简介", u"中图分类号", u"引用", u"DOI", u"ＤＯＩ", u"doi"})
        if (line.find(cue) != std::u16string_view::npos)
            return true;
    // Chinese keywords end at an English abstract head or at a line that starts with a capital and
    // holds no ideograph. A continuation such as "DNA测序" has ideographs and so stays in the block.
    if (language == 1)
        return matchAbstractHeadEn(line) > 0 || (isCapital(first) && !hasIdeograph(line));
    return language == 2 && isIdeograph(first);
}

// Separators are tried in the order semicolon, comma, blank, and only one kind is used per text.
// One that first occurs at index 0 does not count for semicolons and commas. splitAtBlanks is off
// for English keywords, where a blank belongs to the phrase: "machine learning" must stay one
// entry.
void splitKeywordText(std::vector<TextItem>& keywords, std::u16string text, const TextItem& block,
                      bool splitAtBlanks) {
    const size_t classNo = text.find(u"中图分类号");
    if (classNo != npos && classNo > 0)
        text.erase(classNo);
    const char16_t semicolon = pickSeparator(text, u";；");
    const char16_t comma = pickSeparator(text, u",，、");
    const char16_t blank = pickSeparator(text, u" \u3000");
    if (semicolon && text.find(semicolon) > 0) {
        trimTrailingBlanks(text);
        // Without this a closing semicolon would add an empty last entry.
        if (!text.empty() && (text.back() == u';' || text.back() == u'；'))
            text.pop_back();
        splitAt(keywords, text, semicolon, block, true);
    } else if (comma && text.find(comma) > 0) {
        trimTrailingBlanks(text);
        splitAt(keywords, text, comma, block, true);
    } else if (!comma && splitAtBlanks && blank) {
        trimTrailingBlanks(text);
        splitAt(keywords, text, blank, block, false);
    } else {
        removeSpacesBetweenIdeographs(text);
        appendKeyword(keywords, text, block);
    }
}

} // namespace

const std::u16string_view familyNames =
    kForHarrow ? kFamilyNames : kFamilyNames.substr(0, kFamilyNames.size() - 1);

bool isFamilyName(std::u16string_view text) {
    return !text.empty() && familyNames.find(text[0]) != std::u16string_view::npos;
}

// n counts the opening bracket as well: for "[摘要]：本文" and n = 4 the bracket goes first, the
// remaining 3 units "摘要]" next, then the colon, leaving "本文".
void stripCueHead(std::u16string& text, int32_t n) {
    trimLeadingBlanks(text);
    if (!text.empty() && isOpeningBracket(text[0])) {
        text.erase(0, 1);
        --n;
    }
    // n can be negative after the bracket is taken off; cast to size_t unclamped it would erase
    // the whole text.
    text.erase(0, std::min<size_t>(text.size(), static_cast<size_t>(std::max(n, 0))));
    size_t i = 0;
    while (i < text.size() && (isBlankUnit(text[i]) || text[i] == u':' || text[i] == u'：'))
        ++i;
    text.erase(0, i);
    // A closing bracket at index 1 to 4 is taken as the end of the head, and all up to it goes. An
    // opening bracket met first means the pair belongs to the text, which is then left alone.
    const size_t scan = std::min<size_t>(text.size(), 5);
    for (size_t k = 0; k < scan; ++k) {
        if (isOpeningBracket(text[k]))
            return;
        if (isClosingBracket(text[k])) {
            if (k >= 1)
                text.erase(0, k + 1);
            return;
        }
    }
}

void removeSpacesBetweenIdeographs(std::u16string& text) {
    while (text.size() > 1 && isBlankUnit(text.back()))
        text.pop_back();
    // Only a single blank with an ideograph on both sides is removed; in a run of two or more,
    // each blank has another blank beside it and stays.
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        if (isBlankUnit(text[i]) && isIdeograph(text[i - 1]) && isIdeograph(text[i + 1]))
            text.erase(i, 1);
    }
}

// Each word is looked for after the one before it, so that a short word is not found inside an
// earlier one ("in" in "Learning").
void repairLatinWordSpaces(const std::vector<LayoutWord>& words, std::u16string& text) {
    size_t from = 0;
    for (const LayoutWord& word : words) {
        if (word.text.size() < 2 || !isLatinLetter(word.text[0]))
            continue;
        size_t at = text.find(word.text, from);
        if (at == npos)
            continue;
        // For "DeepLearning" with the words "Deep" and "Learning", the second is found at 4 after
        // a 'p', so a space goes in at 4. The increment moves at along with the shifted word, so
        // the next search starts behind it, at 13.
        if (at >= 3 && isLatinLetter(text[at - 1]))
            text.insert(at++, 1, u' ');
        from = at + word.text.size();
    }
}

#if EXTRACT_FOR_HARROW
bool isKeywordsEnd(std::u16string_view line) {
    return keywordsEnd(line, 1);
}

void splitKeywords(std::vector<TextItem>& keywords, std::u16string text, const TextItem& block) {
    splitKeywordText(keywords, std::move(text), block, true);
}
#else
bool isKeywordsEnd(std::u16string_view line, int32_t language) {
    return keywordsEnd(line, language);
}

void splitKeywords(std::vector<TextItem>& keywords, std::u16string text, const TextItem& block,
                   int32_t language) {
    splitKeywordText(keywords, std::move(text), block, language == 1);
}
#endif

// Scans from the end, passing over words that begin with a digit, so a trailing "3" does not set
// the size.
float keywordBlockSize(const LayoutItem& line) {
    for (auto it = line.words.rbegin(); it != line.words.rend(); ++it)
        if (it->text.empty() || !isAsciiDigit(it->text[0]))
            return it->size;
    return line.firstSize();
}

// The return value is 0 on every path; an empty name is what tells that nothing was taken.
int32_t nameAfterCue(std::u16string_view line, Text1024& name, int32_t cueLength) {
    std::u16string kept;
    int32_t ideographs = 0;
    size_t start = cueLength <= 0 ? 0 : npos;
    for (char16_t c : line) {
        // Dropping everything but ideographs and plain spaces first means a colon or bracket
        // around the label does not disturb the count of its ideographs.
        if (!isIdeograph(c) && c != u' ')
            continue;
        kept += c;
        if (isIdeograph(c) && ++ideographs == cueLength && start == npos)
            start = kept.size();
    }
    name.clear();
    if (start == npos)
        return 0;
    std::u16string result;
    std::u16string word;
    for (size_t i = start; i < kept.size(); ++i) {
        if (kept[i] != u' ') {
            word += kept[i];
            continue;
        }
        if (word.empty())
            continue;
        // The blank that joins a word to the name counts towards the limit: "张" and then " 三" make
        // 1 + 2 = 3 units, which still fits.
        if (result.size() + word.size() >= 4)
            break;
        result += word;
        word.assign(1, u' ');
    }
    name.assign(result); // at most 3 units
    return 0;
}

void clearNameEntry(TextItem& entry) {
    entry.clear();
}

} // namespace EXTRACT_NS
