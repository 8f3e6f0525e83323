// Document identity and digests, small identity values, and the MIME-type tables.
//
// Digest texts are 32 lower-case hexadecimal characters. All functions are free and keep no
// state except getFileMd5's one-entry cache, which is guarded by a lock (any thread may call).
// Failures give false or the empty text; nothing throws.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;

// What tells one file from another at a path: device, inode, size and modification time. A
// file changed, or another put in the path's place, has another stamp.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    long modifiedNanoseconds = 0;

    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};
// The stamp of the file open on fd, or of path's file (links followed); false when it cannot
// be had.
bool fileStampOf(int fd, FileStamp* stamp);
bool fileStampOf(const QString& path, FileStamp* stamp);

// Opens path for reading without waiting for a writer and keeps the descriptor only when it is
// a regular file: a FIFO or a device put in a document's place would hold a blocking open, or
// the reads after it, until something writes. The descriptor (blocking, close-on-exec) is the
// caller's; -1 when path is no readable regular file.
int openRegularFile(const QString& path);

// calcFileMd5 over the file open on fd, read by position (its offset is left alone); false,
// digest untouched, when a read fails.
bool calcFdMd5(int fd, QString& digest, int sampleBytes);
// Up to size bytes of fd at offset into bytes; false when a read fails (a short result is the
// file's end).
bool readFdAt(int fd, qint64 offset, qint64 size, QByteArray& bytes);
// The whole file open on fd (as long as it was when the read began), from its start, handed to
// each piece by piece; false when a read fails.
bool readFdWhole(int fd, const std::function<void(const QByteArray& piece)>& each);

// MD5 of a file into digest. sampleBytes -1 digests the whole file; n > 0 digests the first n
// bytes followed by the last n bytes (a file shorter than n is digested once, whole; a file
// between n and 2n bytes has its overlap digested twice). False, digest untouched, when the file
// cannot be opened for reading or is no regular file (openRegularFile).
bool calcFileMd5(const QString& path, QString& digest, int sampleBytes);

// Whole-file digest; the empty text when the file cannot be opened. A document whose digests
// were taken (documentdigest.h) is answered from them while the file at path is the one they
// were taken of, without reading it (a read of them under way is waited for). Either way the
// last (path, digest) pair is cached by exact path text and never expires: a file changed under
// the same path keeps its old digest until another path is asked for.
QString getFileMd5(const QString& path);

// The whole digest of the file at path as it stands now, and that file's stamp: from the
// document's digests when they were taken of that very file, else read afresh, never from
// getFileMd5's cache, which may hold an earlier file's. False when the file cannot be read or
// changed while its digest was had.
bool currentFileMd5(const QString& path, QString* digest, FileStamp* stamp);

// getFileMd5's answer when it needs no read and no wait: from the document's digests or the
// cache; false while a read of the digests is under way or when the file would have to be read.
bool knownFileMd5(const QString& path, QString* digest);
// getFileMd5's answer for the GUI thread, which never reads the file: done is called with it at
// once when known (knownFileMd5) or when path is no regular file (the empty text), else once
// the document's digests are read on a thread of their own (a held descriptor is read now); not
// at all once context is gone. GUI thread.
void whenFileMd5(QObject* context, const QString& path, std::function<void(const QString&)> done);
// whenFileMd5 for the document id (getFileID).
void whenFileID(QObject* context, const QString& path, std::function<void(const QString&)> done);

// The document id: MD5 of the UTF-8 bytes of (path + getFileMd5(path)), the path text unchanged.
// The empty text, with an information line, when path is not an existing regular file.
QString getFileID(const QString& path);
// The same id for a whole-file digest already taken, without reading the file or, when fileMd5
// is not empty, looking at it.
QString getFileID(const QString& path, const QString& fileMd5);

// "zek" for "zq" and "wem" (any case); the suffix unchanged otherwise.
QString normalizeZekSuffix(const QString& suffix);

// Cloud file type of a MIME type: "pdf", "zek", "folder"; the empty text otherwise (including
// "application/octet-stream").
QString getCloudFileTypeByMime(const QString& mimeType);
// getCloudFileTypeByMime, else the file name's text after its last "." (empty without a ".").
QString getCloudFileType(const QString& mimeType, const QString& fileName);
// File-dialog filter for a MIME type; "All files (*.*)" for any unknown type.
QString getFileFilterForMime(const QString& mimeType);

// A new random UUID: 36 lower-case characters 8-4-4-4-12, no braces.
QString createUuidString();
// The computer's name (the host name on Linux); never empty when the system knows one.
QString getComputerName();
// Milliseconds since 1970-01-01 UTC.
qint64 currentMSecsSinceEpoch();
