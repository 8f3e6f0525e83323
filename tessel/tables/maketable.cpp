#include "tables/maketable.h"

// Recognition itself is not built yet: the pages keep no tables and a header limit of 0.0,
// which moves no image into the running head.
void MakeTable(std::vector<CPDFPage*>& /*pages*/) {}
