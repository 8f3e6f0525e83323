// TextforAudioInfo: one paragraph to be read aloud, passed by value between the read-aloud
// worker's thread and the GUI thread through queued signals (registered as the meta-type
// "TextforAudioInfo" by registerTextforAudioInfo, which the player dialog calls).
#pragma once

#include <QMetaType>
#include <QRectF>
#include <QString>

struct TextforAudioInfo {
    QString conversionId; // the worker's conversion that produced it
    QString textPath;     // the paragraph XML it was read from
    int pageIndex = 0;    // position of its "Paragraphs" element in the file (0-based)
    int pageNum = 0;      // that element's "pageNum" attribute
    int paragraphIndex = 0; // position of its "Paragraph" in the page, skipped ones counted
    QRectF rect;          // the paragraph's "rect" (xMin, yMin, xMax, yMax), each times 100
    QString text;
};
Q_DECLARE_METATYPE(TextforAudioInfo)

// Idempotent; any thread.
void registerTextforAudioInfo();
