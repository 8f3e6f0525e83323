#pragma once
// One call of the engine's save entry (278): pages of a document, or a PDF copy of it, written
// as a new file. The merge's conversions, the split and the page extraction fill the record the
// same way and differ only in these arguments. Blocks for the whole save; any thread; nothing
// throws.
#include <QByteArray>
#include <QString>
#include <cstdint>

struct SavePagesRequest {
    QString source;        // the document's path
    QString sourceSuffix;  // "." + the source's suffix as written
    QByteArray range;      // UTF-8 page-range text; empty passes no range (every page)
    QString target;        // the new file
    uint32_t operation = 0x40000002; // 0x40000002 pages of the range, 0x40000006 a PDF copy
    int (*progress)(int total, int done) = nullptr;
    uint32_t sizeField = 144; // the split writes 8 here
};

// True when the engine wrote the target.
bool saveDocumentPages(const SavePagesRequest& request);
