// Waiting for an open document's digests (documentdigest.h). A document opened in a test is read
// for its digests only after its first picture, which an in-process test without the engine's
// callbacks never gets: a test that needs the digest, or what comes with it (the window's id and
// translation check, the notes, the recent row, the repair folder), asks for it here, which
// starts the read at once and runs the program's own waiters before returning.
#pragma once

#include "foundation/files/documentdigest.h"

#include <eventwait.h>

#include <QObject>
#include <QString>

namespace testsupport {

inline bool waitForDocumentDigest(const QString& path)
{
    QObject asker;
    bool taken = false;
    needDocumentDigest(&asker, path, [&taken](const DocumentDigest&) { taken = true; });
    return waitFor([&taken] { return taken; });
}

} // namespace testsupport
