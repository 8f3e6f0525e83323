// Text blocks: text lines stacked one under the other with the same left edge, the units that
// the reading order arranges.
#pragma once

#include <vector>

class CPDFBlock;
class CPDFImage;
class CPDFTable;
class CPDFText;

// Appends the blocks of textLines (in list order) to blocks, ids counting from 0; each block's
// members are its lines and its rectangle covers them. A line joins the block of the line
// before it when it starts at least 5.0 lower, its top lies within min(15, height) of that
// line's bottom, its left edge within three times that of the line's, no later line meets the
// grown block, and the grown block is not blocked by a finished block, a table or an image.
// The blocks are owned by the list; the lines stay owned by theirs. Never throws except
// std::bad_alloc.
void MakeBlocks(const std::vector<CPDFText*>& textLines, std::vector<CPDFBlock*>& blocks,
                const std::vector<CPDFTable*>& tables, const std::vector<CPDFImage*>& images);
