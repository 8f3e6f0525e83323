// Section building: a page's final element list cut into sections, one per non-text element and
// one per paragraph of consecutive text lines.
#pragma once

#include <string>
#include <vector>

class CPDFBase;
class CPDFSection;
class CPDFText;

// Appends the sections of lines (the page's final element list) to sections, which owns them;
// ids count from 0 in the order of appending. Members point into lines. Never throws except
// std::bad_alloc.
void MakeSections(const std::vector<CPDFBase*>& lines, std::vector<CPDFSection*>& sections);

enum LineJoin { kLineJoinNo = 0, kLineJoinGoOn = 1, kLineJoinLast = 2 };

// Whether b (the line after a) belongs to a's paragraph: kLineJoinNo, kLineJoinGoOn, or
// kLineJoinLast when the paragraph ends with b. Rebuilds the texts of both lines.
LineJoin JudgeLineJoin(CPDFText& a, CPDFText& b);

// The text, left-trimmed, is empty or ends with . 。 : ： ! or ?.
bool EndsWithSentencePunct(const std::u16string& text);

// Every section's rectangle covers its members; a text section's font is the member font
// (name and size) that covers the greatest total width, the first met on a tie.
void UpdateSectionGeometry(std::vector<CPDFSection*>& sections);
