// MdiChild's export of the translation page into a PDF.
#include "document/mdichild.h"

// The page-to-PDF export is not wired yet: the page gets no success it did not have.
bool MdiChild::saveToPdf(MdiChild*, const QString&, const QString&, const QString&) {
    return false;
}
