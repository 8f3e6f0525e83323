// Display-formula recognition over the whole page vector of one call; each accepted region
// becomes a block of type 4 in its page's formula list.
#pragma once

#include <vector>

class CPDFPage;

void MakeFormula(std::vector<CPDFPage*>& pages);
