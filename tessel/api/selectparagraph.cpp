/*
 * Decides for each pair of neighbouring selection lines whether they form one paragraph, and
 * builds the joined text. makeParagraphs cuts the text at CR LF and gives each piece its four
 * rectangle values; JoinSelectLines walks the pairs and asks JudgeSameParagraph, where the first
 * rule that applies decides. In the page-view build two globals carry facts from earlier pairs
 * into later ones, so pairs must be judged in reading order. The library build touches neither of
 * them.
 */
#include "selectparagraph.h"

#include "model/codepage.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace selectparagraph {

namespace {

// Twelve entries, seven distinct marks: the repeats are harmless.
const std::u16string kLineEndMarks = u"\u3002\uFF01\uFF1A.!:\u3002\uFF01\uFF1A\uFF0E\uFF01\uFF1A";

// Remembered by the page-view build across lines and calls.
int g_widestRight = 0;
// Joins in a row so far, back to 0 at a break. makeParagraphs does not reset it, so a run open at
// the end of one call counts in the next.
int g_joinRun = 0;

bool isBlank(char16_t c) { return c == u' ' || c == u'\u3000'; }

std::u16string trimLeft(const std::u16string& s) {
    size_t b = 0;
    while (b < s.size() && isBlank(s[b]))
        ++b;
    return s.substr(b);
}

std::u16string trimRight(const std::u16string& s) {
    size_t e = s.size();
    while (e > 0 && isBlank(s[e - 1]))
        --e;
    return s.substr(0, e);
}

std::u16string trim(const std::u16string& s) { return trimLeft(trimRight(s)); }

bool close(double a, double b, double tolerance) { return std::fabs(a - b) < tolerance; }

bool isCjk(char16_t c) { return c >= 0x4E00 && c <= 0x9FFF; }

bool isAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

struct Box {
    int left, top, right, bottom;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

Box boxOf(const int* r) { return Box{r[0], r[1], r[2], r[3]}; }

// Where the library build's reasoning goes during one makeParagraphs call on this thread.
thread_local TraceLine t_trace = nullptr;

void say(Build build, const char* text) {
    if (build == Build::Library && t_trace != nullptr)
        t_trace(text);
}

int sayResult(Build build, int result) {
    if (build == Build::Library && t_trace != nullptr)
        t_trace(("ret:" + std::to_string(result)).c_str());
    return result;
}

void sayInputs(const std::u16string& t1, const std::u16string& t2, const Box& a, const Box& b) {
    if (t_trace == nullptr)
        return;
    t_trace(Utf16ToUtf8(t1).c_str());
    t_trace(Utf16ToUtf8(t2).c_str());
    for (const Box& r : {a, b}) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "rect top:%d, left:%d, bottom:%d, right:%d width:%d height:%d", r.top, r.left,
                      r.bottom, r.right, r.width(), r.height());
        t_trace(line);
    }
}

// The page view's extra rule for lines that share their left edge: 0 (break) or -1 (undecided).
int sameLeftEdgeRule(const Box& a, const Box& b, const std::u16string& t1,
                     const std::u16string& t2) {
    // Undecided unless the left edges agree. Then the pair goes on to the shape rules only with
    // similar widths or an end mark, and with a mark, a first line reaching within 1000 of the
    // widest right edge, or a run already going. Widths 20000 and 10000 without a mark give 0.
    if (!close(a.left, b.left, 3000.0))
        return -1;
    const bool marked = judgeForceLineEnd(t1) || judgeForceLineEnd(t2);
    const bool shaped = close(a.width(), b.width(), 3000.0) || marked;
    const bool running = marked || a.right >= g_widestRight - 1000 || g_joinRun != 0;
    return shaped && running ? -1 : 0;
}

// Rules 9 to 14, after the page view's extra rule.
int judgeByShape(const Box& a, const Box& b, Build build) {
    if (close(a.width(), b.width(), 3000.0)) {
        const int result = a.width() > 205 ? 1 : 0;
        if (result)
            say(build, "width1 > 205");
        return sayResult(build, result);
    }
    // The first line stops more than 10000 short of the second although both start together, so it
    // did not break for lack of room.
    if (close(a.left, b.left, 3000.0) && a.right + 10000 < b.right)
        return sayResult(build, 0);
    if (a.right < 300 && b.right < 300 && b.left > 40) {
        say(build, "rect1->right < 300 && rect2->right < 300 && rect2->left > 40");
        return sayResult(build, 1);
    }
    if (a.left > 300 && b.left > 300 && a.right > 550) {
        say(build, "rect1->left > 300 && rect2->left > 300 && rect1->right > 550");
        return sayResult(build, 1);
    }
    if (a.right > 525 && b.left > 40) {
        say(build, "rect1->right > 525 && rect2->left > 40");
        return sayResult(build, 1);
    }
    return sayResult(build, 0);
}

} // namespace

// Looks at the very last character only, so a trailing blank hides a mark; JudgeSameParagraph
// passes trimmed text for that reason.
bool judgeForceLineEnd(const std::u16string& text) {
    return !text.empty() && kLineEndMarks.find(text.back()) != std::u16string::npos;
}

// True when the second rectangle starts where the first one ends, at the same height. The order of
// the arguments matters: swapped, the same two pieces normally fail.
bool IsSameLine(const int* r1, const int* r2) {
    return std::fabs(double(r1[2]) - r2[0]) < 1000 && std::fabs(double(r1[1]) - r2[1]) < 1000 &&
           std::fabs(double(r1[3]) - r2[3]) < 1000;
}

int JudgeSameParagraph(const SelectLine& line1, const SelectLine& line2, Build build) {
    const std::u16string t1 = trim(line1.text), t2 = trim(line2.text);
    const Box a = boxOf(line1.rect), b = boxOf(line2.rect);
    // Recorded before any rule can return, so first lines of pairs that break count too.
    if (build == Build::PageView && a.right > g_widestRight)
        g_widestRight = a.right;
    if (build == Build::Library)
        sayInputs(t1, t2, a, b);
    // With y running down, this means the second line lies above the first, as after a jump to the
    // next column: top 50000 against bottom 11000 breaks.
    if (double(a.top) > double(b.bottom) + 1300.0)
        return 0;
    if (IsSameLine(line1.rect, line2.rect))
        return 1;
    // Must follow the same-line test, so that a blank piece within one line still joins.
    if (t1.empty() || t2.empty())
        return 0;
    if (a.height() > 3 * ZFONTSIZENORMAL || b.height() > 3 * ZFONTSIZENORMAL) {
        say(build, "height1 > ZFONTSIZENORMAL * 3 || height2 < ZFONTSIZENORMAL * 3");
        return 0;
    }
    // The distance counts in both directions: from a bottom of 12000, a next top of 14099 passes,
    // while 14100 or an overlap of 2100 breaks.
    if (!close(a.bottom, b.top, 2100.0)) {
        say(build, "!Mirelo_DoubleCompare(rect1->bottom, rect2->top, ZFONTSIZENORMAL * 1.3)");
        return 0;
    }
    // An end mark alone does not break; the widths must differ as well, because a sentence can end
    // at the edge of a full line in mid-paragraph.
    if (std::fabs(double(a.width()) - b.width()) > 3000.0 && judgeForceLineEnd(t1)) {
        say(build, "judgeForceLineEnd(text1)");
        return 0;
    }
    // Only an indent to the right breaks here. A second line further left passes, as it does after
    // an indented first line.
    if (double(b.left) > double(a.left) + 1800.0)
        return 0;
    if (!close(a.height(), b.height(), 300.0))
        return sayResult(build, 0);
    if (build == Build::PageView && sameLeftEdgeRule(a, b, t1, t2) == 0)
        return 0;
    return judgeByShape(a, b, build);
}

// Empty pieces between separators are kept, so that pieces stay in step with the rectangles, but a
// final separator adds none: "a", CR LF, CR LF, "b", CR LF gives "a", "", "b".
std::vector<std::u16string> SplitText(const std::u16string& text, const std::u16string& sep) {
    std::vector<std::u16string> pieces;
    size_t at = 0;
    for (size_t next; (next = text.find(sep, at)) != std::u16string::npos; at = next + sep.size())
        pieces.push_back(text.substr(at, next - at));
    if (at < text.size())
        pieces.push_back(text.substr(at));
    return pieces;
}

std::u16string JoinSelectLines(const std::vector<SelectLine>& lines, Build build) {
    if (lines.empty())
        return std::u16string();
    std::u16string result = lines[0].text;
    for (size_t k = 1; k < lines.size(); ++k) {
        const std::u16string& prev = lines[k - 1].text;
        const std::u16string& cur = lines[k].text;
        const bool join = JudgeSameParagraph(lines[k - 1], lines[k], build) != 0;
        // Updated after the judgement, so the left-edge rule sees the run as it stood before this
        // pair.
        if (build == Build::PageView)
            g_joinRun = join ? g_joinRun + 1 : 0;
        if (!join) {
            result += u"\r\n" + cur;
            continue;
        }
        // Tested on the untrimmed text: a blank after the hyphen keeps it, as does a digit at the
        // start of the next line.
        bool dropHyphen = !prev.empty() && prev.back() == u'-' && !cur.empty() &&
                          isAsciiLetter(cur.front());
        if (build == Build::PageView && (trimRight(prev).empty() || trimLeft(cur).empty()))
            dropHyphen = true;
        if (dropHyphen) {
            result = trimRight(result);
            if (result.size() > 1)
                result.pop_back();
        }
        // Chinese text has no blanks between characters, so two ideographs meeting at the line
        // break are joined directly.
        const bool cjkPair = build == Build::PageView && !prev.empty() && !cur.empty() &&
                             isCjk(prev.back()) && isCjk(cur.front());
        if (!cjkPair)
            result += u' ';
        result += cur;
    }
    return result;
}

std::u16string makeParagraphs(const char16_t* text, const int* lineRects, int lineCount,
                              Build build, TraceLine trace) {
    if (!text || !lineRects || lineCount < 1)
        return std::u16string();
    // The destructor clears the sink on every way out, an exception included, so a later call
    // cannot trace to it.
    struct TraceDuringCall {
        explicit TraceDuringCall(TraceLine trace) { t_trace = trace; }
        ~TraceDuringCall() { t_trace = nullptr; }
    } during(trace);
    if (build == Build::PageView)
        g_widestRight = 0;
    const std::u16string whole(text);
    if (lineCount == 1)
        return whole;
    const std::vector<std::u16string> pieces = SplitText(whole, u"\r\n");
    // Bounds the reads from lineRects when the text has fewer lines than lineCount; pieces beyond
    // the rectangles are appended unjudged below.
    const size_t n = std::min(pieces.size(), size_t(lineCount));
    std::vector<SelectLine> lines;
    for (size_t k = 0; k < n; ++k)
        lines.push_back({pieces[k], lineRects + 4 * k});
    std::u16string result = JoinSelectLines(lines, build);
    for (size_t k = n; k < pieces.size(); ++k)
        result += pieces[k];
    return result;
}

} // namespace selectparagraph
