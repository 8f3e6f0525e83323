#include "tables/makeformula.h"

// Recognition itself is not built yet: no page gets a formula block.
void MakeFormula(std::vector<CPDFPage*>& /*pages*/) {}
