// Joins the lines of a text selection into paragraphs.
//
// The page view receives a selection as text with CR LF after every line plus one rectangle per
// line (left, top, right, bottom in page units, y down). For each pair of neighbouring lines the
// joiner decides from the two rectangles and the characters at the line ends whether the second
// line continues the first one's paragraph (joined with a blank; a hyphen at the line end is
// dropped) or starts a new one (the line break stays).
//
// Two builds share these rules: tessel's exported joiner, which traces its reasoning line by
// line to the sink its caller gives (tessel's log at debug level), and the page view's, which is
// silent, remembers the widest right edge and a run of joins across calls, and adds one rule for
// lines with the same left edge. Neither writes to standard output.
// Not thread-safe in the page-view build (its two remembered values are process-wide).
#pragma once

#include <string>
#include <vector>

namespace selectparagraph {

enum class Build { Library, PageView };

constexpr int ZFONTSIZENORMAL = 1000;

struct SelectLine {
    std::u16string text;
    const int* rect; // left, top, right, bottom in the caller's array
};

// Receives the library build's reasoning, one line (without its line end) at a time.
using TraceLine = void (*)(const char* line);

// The joined paragraphs of `text` (lines separated by CR LF) with `lineCount` rectangles.
// Empty for null input, a count below 1, or an empty text; one line comes back unchanged. The
// library build's reasoning goes to trace during the call (null: nowhere).
std::u16string makeParagraphs(const char16_t* text, const int* lineRects, int lineCount,
                              Build build, TraceLine trace = nullptr);

std::vector<std::u16string> SplitText(const std::u16string& text, const std::u16string& sep);
std::u16string JoinSelectLines(const std::vector<SelectLine>& lines, Build build);
int JudgeSameParagraph(const SelectLine& line1, const SelectLine& line2, Build build);
bool IsSameLine(const int* rect1, const int* rect2);
bool judgeForceLineEnd(const std::u16string& text);

} // namespace selectparagraph
