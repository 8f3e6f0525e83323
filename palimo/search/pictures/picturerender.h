#pragma once
// Engine access of the picture list: opening the document the way the list does, the size of
// its first page, and one picture cut from a rendering of its page.
//
// Any thread (each caller uses its own document handle, or the page view's on the GUI thread).
// Results are images, never pixmaps, so workers may use them. Nothing throws.
#include "readingaids/info/analysisrecords.h"

#include <QImage>
#include <QSize>
#include <QString>

// Opens the document by path (entry 274, no open context); null when it cannot be opened.
// Close it with entry 7.
void* openPictureDocument(const QString& path);

// The size of page 1 in page units; 0 × 0 when the path is empty or does not open.
QSize firstPageSize(const QString& documentPath);

// Writes picture index (0-based, as the page-image result numbers them) of page (1-based) of the
// document at documentPath to target, as the document holds it: its own pixels, turned by
// rotation (0, 90, 180, 270) to stand as on the page; the suffix of target names the format (a
// JPEG picture saved as ".jpg" keeps its own bytes). False when the document does not open or
// has no such picture; then nothing is written.
bool saveEmbeddedPicture(const QString& documentPath, int page, int index, int rotation,
                         const QString& target);

// Renders the picture's page (entry 360 at scale percent and dpi) and cuts the picture out of
// it; the engine's buffer is freed (365) once copied. An empty image when the render fails or
// the page has no size.
QImage renderPicture(void* document, const PictureInfo& picture, float scale, int dpi);
