/*
 * Turns a request held in Qt types into the engine's C record and makes one call with it.
 */
#include "tools/shared/savepages.h"

#include <docora.h>

bool saveDocumentPages(const SavePagesRequest& request) {
    // The strings stay alive until the engine returns, as the record's pointers require.
    const std::u16string source = request.source.toStdU16String();
    const std::u16string suffix = request.sourceSuffix.toStdU16String();
    const std::u16string target = request.target.toStdU16String();
    DocoraSaveRec rec{};
    // Taken from the request instead of sizeof, since callers pass different values.
    rec.size = request.sizeField;
    // The pointer stays valid because the request outlives the call.
    rec.range = request.range.isEmpty() ? nullptr : request.range.constData();
    rec.operation = request.operation;
    rec.source = source.c_str();
    rec.sourceSuffix = suffix.c_str();
    rec.target = target.c_str();
    rec.progress = request.progress;
    return docora_278(&rec) != 0;
}
