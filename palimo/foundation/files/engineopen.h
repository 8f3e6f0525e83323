// Opening a document through the engine by its UTF-16 path with a fresh open context.
#pragma once

#include "foundation/files/fileidentity.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>

class QObject;

// The reader's usual open flags (bit 0 always set; the engine reads the rest).
constexpr uint32_t kEngineOpenFlags = 0x40101;

// An open document's page count and every page's size in page units, rotation applied (an
// empty size for a page the engine could not size).
struct EnginePages {
    int count = 0;
    QVector<QSize> sizes;
};
// Reads them from the engine (entries 9, 135 and 36), which may read the file.
EnginePages readEnginePages(void* document);

struct EngineOpen {
    void* document = nullptr; // null when the open failed
    void* context = nullptr;  // always set; its error code and text describe a failed open
    int fd = -1; // the descriptor the engine read, when the open kept it; the caller's
    // Read with an open ahead, on its thread: page objects kept in compressed object streams
    // are read from the file on first use, which the window's thread must not wait for.
    bool pagesRead = false;
    EnginePages pages;
    // The stamp of fd's file, taken with an open ahead on its thread (stamped).
    bool stamped = false;
    FileStamp stamp;
};

// Where a path given for an open leads, as looked at once, off the GUI thread where a file
// system may answer slowly: its absolute canonical path (empty when nothing is there) and
// whether that is a regular file the user may read.
struct FoundPath {
    QString canonical;
    bool isFile = false;
    bool readable = false;
};
// Looks at path now, on the calling thread.
FoundPath lookAtDocumentPath(const QString& path);
// Looks at path on a thread of its own and calls done on the GUI thread with what it found;
// not at all once context is gone. The canonical path found (as an open ahead's) is remembered
// for knownCanonicalPath. GUI thread.
void findDocumentPath(const QString& path, QObject* context,
                      std::function<void(const FoundPath&)> done);
// Runs look on a thread of its own, counted with the opens ahead the program's end waits for
// (settleEngineOpensAhead), then the function it returned on the GUI thread, told whether
// context is still there. GUI thread.
void lookOffGuiThread(QObject* context, std::function<std::function<void(bool)>()> look);
// findDocumentPath for paths asked one after another, answered in the order asked: a look that
// ends early waits for those of the paths before it. GUI thread; done is not called once
// context is gone, nor after the queue is gone.
class DocumentPathsInOrder {
public:
    void find(const QString& path, QObject* context, std::function<void(const FoundPath&)> done);

private:
    struct Look {
        bool looked = false;
        FoundPath found;
        std::function<void(const FoundPath&)> done;
    };
    QList<std::shared_ptr<Look>> m_looks;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
// path's canonical path: path itself when a look made off this thread found it to be one, else
// looked at now (QFileInfo::canonicalFilePath). GUI thread.
QString knownCanonicalPath(const QString& path);

// Opens path (entry 274) with a new context (entry 6) carried in the option block; the engine
// opens the path once and refuses anything but a regular file (code 2) without waiting. Both
// handles belong to the caller: close the document with entry 7 or 136 and release the context
// with entry 8, also after a failed open once its error has been read. With keepDescriptor a
// regular file is opened here and the engine reads that descriptor, which the result keeps
// (fd), for reading the same file later (its digests). Never throws.
EngineOpen openEngineDocument(const QString& path, uint32_t flags = kEngineOpenFlags,
                              bool keepDescriptor = false);
// Closes the document when there is one (entry 7), releases the context (entry 8) and closes a
// kept descriptor.
void closeEngineOpen(const EngineOpen& opened);

// Opening ahead. An open that waits (the command line's document waits for the window to be
// built) can have the engine's part done meanwhile on a thread of its own; the GUI thread then
// takes the result instead of opening the file itself. All three are called on the GUI thread.
// Starts opening path with the usual flags; nothing when path is already being opened ahead.
// Where the path leads is looked at on the open's thread (engineOpenAheadFound), and the engine
// opens the file by that canonical path. The file is opened once, on the open's thread (an open
// of a slow file system waits), and only a regular file the user can read is handed to the
// engine (a FIFO would hold the open until someone writes): the engine reads that descriptor, so
// a file put in the path's place meanwhile never reaches it.
void openEngineDocumentAhead(const QString& path);
// The ahead open of path (or of another path that led to path, once it has ended), waited for
// when it is still running (a regular file's open ends by itself), and handed over with both
// handles and the descriptor (fd); an empty EngineOpen (no context) when none was started for
// path or path was no regular file.
EngineOpen takeEngineDocumentOpenedAhead(const QString& path);
// Where path led (lookAtDocumentPath, on the open's thread) when an ahead open of path has
// ended; false while it runs or when none was started for path.
bool engineOpenAheadFound(const QString& path, FoundPath* found);
// Runs done on the GUI thread once the ahead open of path has ended: at once when it has, or
// when none runs for path; not at all once context is gone. So that the GUI thread takes the
// open without waiting for a file system that answers slowly.
void whenEngineDocumentOpenedAhead(const QString& path, QObject* context,
                                   std::function<void()> done);
// Gives up the ahead open of path, or of every path when path is empty, that nobody took,
// without waiting: a finished one is closed at once, a running one closes itself when done.
void dropEngineDocumentsOpenedAhead(const QString& path = QString());
// A test's hook, run on an ahead open's thread between the check of the path and the engine's
// open (with the path); null, the default, for none.
using EngineOpenAheadHook = void (*)(const QString& path);
void setEngineOpenAheadHook(EngineOpenAheadHook hook);
// Waits at most ms for the ahead opens still running (taken or dropped ones close themselves)
// to end, so the engine is not stopped under one; false when one was still running. For the
// program's end, after the last window.
bool settleEngineOpensAhead(int ms);
