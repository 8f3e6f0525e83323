// The searchable-PDF writer behind entries 107-115: a new PDF document built page by page with
// MuPDF. Each page's content stream holds invisible text runs (render mode 3, the built-in CJK
// font with UTF-16 codes) and JPEG pictures; the finished document goes to the caller's
// std::ostream in one write at the end.
//
// Writers and their pages are named by opaque handles that are never reused; every operation
// on an unknown handle, or on a page that is not the writer's open one, does nothing. A writer
// is used by one thread at a time (MuPDF objects of one thread's context).
#pragma once

#include <iosfwd>

namespace docora {

void* createPdfWriter(std::ostream* out);
// Ends an open page, writes and frees the writer; false when nothing could be written.
bool finishPdfWriter(void* writer);
void setPdfPendingSize(void* writer, double width, double height);
void* addPdfPage(void* writer);
void endPdfPage(void* writer, void* page);
void setPdfTextMatrix(void* writer, void* page, const double m[6]);
void setPdfFontSize(void* writer, void* page, double size);
// spacing: length - 1 extra advances after each unit, or nullptr. A run the font sets narrower
// than width (> 0) is stretched horizontally to it.
void drawPdfTextRun(void* writer, void* page, double x, double y, const char16_t* text,
                    int length, const double* spacing, double width = 0);
void drawPdfJpeg(void* writer, void* page, const unsigned char* jpeg, size_t length,
                 const double dest[4]);

} // namespace docora
