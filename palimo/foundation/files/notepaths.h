// Where a document's note file and its garbled-text repair work folder live.
//
// Locations derive from the document's content digest, so a moved or renamed document keeps
// them. Documents = Qt's writable documents location. Results are cleaned paths with "/". Free
// functions without state; failures give the empty text; nothing throws.
#pragma once

#include <QString>
#include <string>

// The note-file path of a document.
//   besideDocument false: "Documents/Vosk/palimo/note/<digest>.xml" (the folder is created on
//   every call); the digest is the whole-file MD5, or the document's base name (up to its first
//   ".") when it cannot be read.
//   besideDocument true: "<document folder>/<noteName>.xml"; when that file does not exist but
//   "<private temporary folder>/<noteName>/<noteName>.xml" does, the latter. noteName may come
//   from the cloud drive, so it is reduced to a safe base name first.
QString getNoteXmlPath(const QString& documentPath, bool besideDocument, const QString& noteName);

// The folder of the note files kept apart from their documents: "Documents/Vosk/palimo/note"
// (not created here).
QString noteFilesFolder();

// "Documents/Vosk/palimo/tounicode/<sample digest>", created on every call (it exists on return
// unless creation failed). The sample digest covers the first and last 8192 bytes (taken from the
// document's digests when they are known, documentdigest.h), with the same
// base-name fallback as above.
QString getToUnicodeDir(const QString& documentPath);

// The user's Documents folder as UTF-8 text (the start folder of the file dialogs); the empty
// string when the system names none.
std::string getPersonalFolderPath();
