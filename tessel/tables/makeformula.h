// Display-formula recognition over the whole page vector of one call. Each accepted region
// becomes a CPDFBlock of type 4 appended to its page's formula list, which owns it; ids run
// 0, 1, 2 ... per page, and a region lying mostly inside a table of its page is skipped without
// taking an id. Blocks already in the list stay. Reports nothing; throws only std::bad_alloc.
#pragma once

#include <vector>

class CPDFPage;

void MakeFormula(std::vector<CPDFPage*>& pages);
