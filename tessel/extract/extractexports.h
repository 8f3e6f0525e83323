// tessel's extraction exports: bibliographic information of a PDF as result XML, and the
// content test that says whether a text-line XML file suits the extractor. Built into tessel
// only (harrow carries exports of its own). Paths are narrow UTF-8 strings. Nothing here throws.
#pragma once

#include "api/tesselexports.h"

// Analyses startPage..endPage of pdfPath into text-line XML in memory (saved as
// "pdf_resutl.xml" in the current folder when saveLayout is non-zero, whatever the outcome),
// extracts the fields of fieldBits (1 title, 2 authors, 4 abstract, 8 keywords, 16 references,
// 32 catalogs, 64 links) and saves the result document to outXmlPath, also when nothing was
// found. -1 or -2 from the layout step (the document does not open / is scanned, tested only
// with formulaFlag 1); else the extractor's 0, -1 or -2; -1 when the result cannot be saved.
TESSEL_API int ZPDF2AuxiliaryReadingXml(const char* pdfPath, const char* outXmlPath, int fieldBits,
                                        int startPage, int endPage, int saveLayout,
                                        int formulaFlag);

// 0 when the text-line XML file is a Chinese paper (periodical article or dissertation) the
// extractor works on; -1 otherwise, also for a file that does not load or a null path. A test
// of the content, not a permission.
TESSEL_API int isExtractionAllowed(const char* layoutXmlPath);
