// The digests of an open document, taken once, from the descriptor the document was opened on,
// on a thread of their own: the whole-file MD5 that names the document's notes and cache files
// and makes its id (getFileMd5, getFileID), the sample digest of its repair folder
// (getToUnicodeDir) and the first bytes older versions named note files by. On a file system
// that answers slowly, reading a whole file takes seconds; the window must not wait for it.
//
// The GUI thread asks and is called back (whenDocumentDigest); the reading happens elsewhere.
// Once taken, getFileMd5 answers for the path from what was taken without reading the file again.
#pragma once

#include "foundation/files/fileidentity.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;

struct DocumentDigest {
    QString whole;   // getFileMd5's digest; empty when the file could not be read
    QString sample;  // the repair folder's sample digest; empty likewise
    QByteArray head; // the file's first 4096 bytes (fewer for a shorter file)
};

// The repair folder's sample (getToUnicodeDir) and the first bytes kept in DocumentDigest::head.
constexpr int kDocumentSampleBytes = 8192;
constexpr int kDocumentHeadBytes = 4096;

// The opener hands over fd (open for reading on path's regular file; owned from now on): path's
// digests are read from it once startDocumentDigest is called for path, and whenDocumentDigest
// waits for that instead of reading by path. Closed at once when the digests are already known
// for that file, being read, or another descriptor is held for path. stamp, when given, is fd's
// (taken where the file was opened, so that this thread need not ask the file system); a file
// other than the one digests are known of makes them unknown. GUI thread.
void holdDocumentDigest(const QString& path, int fd, const FileStamp* stamp = nullptr);
// The document at path is open in a window from now until documentClosed: the GUI thread takes
// its digests as those of the file it was opened on (knownDocumentDigest). GUI thread.
void documentOpened(const QString& path);
void documentClosed(const QString& path);
// Starts reading path's held descriptor on a thread of its own (closed when read); the callbacks
// waiting for the digests run once they are taken. Nothing when none is held. Any thread.
void startDocumentDigest(const QString& path);
// Calls done on the GUI thread with path's digests: at once when they are known and nobody who
// asked before still waits for them, else once taken, after those who asked before, and not at
// all once context is gone. A path no descriptor is held or read for is opened
// by its name and read on a thread of its own likewise (a regular file only; an empty digest
// when it cannot be read). GUI thread.
void whenDocumentDigest(QObject* context, const QString& path,
                        std::function<void(const DocumentDigest&)> done);
// path's digests when they are known and the file at path is still the one they were taken of
// (same file, size and modification time); any thread. On the GUI thread, the digests of a
// document open in a window (documentOpened) are those of the file it was opened on, without a
// look at the path (one would wait for a file system that answers slowly, behind the digest's
// own reads). With waitForRead, a held descriptor is read now and a read of them under way is
// waited for first, so that a caller about to read the file itself does not read it twice.
bool knownDocumentDigest(const QString& path, DocumentDigest* digest, bool waitForRead = false);
// whenDocumentDigest for one who needs the digests before the first page: a held descriptor is
// read now (still off the calling thread). GUI thread.
void needDocumentDigest(QObject* context, const QString& path,
                        std::function<void(const DocumentDigest&)> done);
// Whether a descriptor is held for path's digests or they are being read; any thread.
bool documentDigestUnderWay(const QString& path);
// Waits, at most timeoutMs, until no document's digests are being read, then runs the callbacks
// waiting for what was read; true when none is read any more. For the program's exit, which
// stores what waited for a document's id. GUI thread.
bool settleDocumentDigests(int timeoutMs);
// How many times a document's digests were read since the program started (each reads the
// whole file once); any thread.
int documentDigestsTaken();
