// Table recognition over the whole page vector of one call. It reads every page's words, paths
// and images, appends one CPDFTable per ruled table found on a page to that page's table list
// (which owns it) and sets every page's m_headerLimit. Reports nothing; null pages are passed
// over; throws only std::bad_alloc.
#pragma once

#include <vector>

class CPDFPage;

void MakeTable(std::vector<CPDFPage*>& pages);

class CTableDetector;
// The detector's header limits and tables handed to the pages of the same page numbers (the
// last step of MakeTable, for callers that run the detector themselves).
void HandTablesToPages(const CTableDetector& detector, const std::vector<CPDFPage*>& pages);
