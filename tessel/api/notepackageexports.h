// tessel's note-package export: the extractor's result XML file as an annotation package the
// reader lays over the document (extract/notepackage.h). Paths are narrow UTF-8 strings; the
// engine is not touched. Nothing here throws.
#pragma once

#include "api/tesselexports.h"

// 0 when the package was saved to notePackagePath; -1 when a path is null, the result file does
// not load or has no top-level "Extract" (no file is written then), or the save fails.
TESSEL_API int ZPDFAuxilirayReadingXml2ZekAnnotationXML(const char* resultXmlPath,
                                                        const char* notePackagePath);
