// Table recognition over the whole page vector of one call. It reads every page's words, paths
// and images, fills each page's table list and sets its m_headerLimit.
#pragma once

#include <vector>

class CPDFPage;

void MakeTable(std::vector<CPDFPage*>& pages);
