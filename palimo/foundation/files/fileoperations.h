// Folder and file operations shared by the whole program.
//
// Free functions without state; failures are reported by results (false, the empty text) or,
// where there is no result, by nothing having been done. Nothing throws. Only copyPath logs (one
// warning line per copied file).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QImage;

// True when the folder exists; otherwise, with create, the result of creating it with all
// missing parents; otherwise false.
bool ensureDirExists(const QString& path, bool create);
// True only for an existing regular file (a folder gives false).
bool isFileExist(const QString& path);
// The whole file as text (byte-order marks honoured, else UTF-8); empty when unreadable.
QString readTextFile(const QString& path);

// Replaces the file at path by data, whole or not at all: the bytes go into an unnamed file in
// its folder (savetarget::Save), are forced to disk, and only then take the old file's place,
// whose permission bits the new file keeps when it was the user's (a new file gets 0666 less the
// umask). On any failure (a full disk, a read-only folder) the old file stays as it was, nothing
// is left behind, the result is false and *error (when given) holds the system's reason. What is
// at path decides how the data goes there (see savetarget.h): a FIFO or character device of the
// user's is written into, another user's is refused, as are a folder or socket, and a symbolic
// link is replaced itself, never written through. Every file the program writes whole goes
// through here or through savetarget::Save.
bool saveFileWhole(const QString& path, const QByteArray& data, QString* error = nullptr);
// The content of the file source saved at target by saveFileWhole's rules, read and written in
// pieces; *error as there (or that source cannot be read).
bool saveFileCopyWhole(const QString& source, const QString& target, QString* error = nullptr);
// The picture encoded in format (by the suffix of path when null, PNG when it has none; quality
// as QImage::save takes it) and saved at path by saveFileWhole's rules. False, with the reason in
// *error, when it cannot be encoded in that format or not be saved.
bool savePictureWhole(const QImage& picture, const QString& path, const char* format = nullptr,
                      int quality = -1, QString* error = nullptr);
// Moves the file from to to without following or writing into anything at to: nothing or a
// symbolic link may be there (a link is replaced itself); anything else refuses and stays. The
// one way the program renames a file (see savetarget::moveFile); *error as saveFileWhole's.
bool moveFileNoFollow(const QString& from, const QString& to, QString* error = nullptr);
// Why a save failed, in words for the user, from the errno it failed with.
QString saveErrorText(int code);

// Empties a folder of its visible files and sub-folders; with removeSelf also removes the folder,
// which quietly fails when hidden entries remain. Nothing happens for a missing folder.
void clearDirectory(const QString& path, bool removeSelf);
// clearDirectory without removeSelf, then removes the folder; the result of that removal.
bool removeDirectory(const QString& path);
// Removes the folder's visible entries whose names match the wild-card patterns, descending into
// matching sub-folders (a sub-folder itself goes only when it became empty).
void deleteDirContents(const QString& path, const QStringList& nameFilters);

// Copies one file. Backslashes in target become "/"; source equal to target (as text) is true
// without copying; a missing source is false; with overwrite an existing target is replaced
// whole by saveFileWhole's rules (a FIFO or device is written into, a folder refuses, a failure
// keeps the old file), without it an existing target makes the result false and stays
// unchanged. A new copy is saved by the same rules: a link that names nothing is replaced.
bool copyFileToPath(const QString& source, QString target, bool overwrite);
// Copies one file by saveFileWhole's rules and gives the copy the current time as modification
// time (OFD documents keep the source's time). False when a file is at target (it stays), the
// copy failed or its time could not be set (the copy stays).
bool copyFileAndTouch(const QString& source, const QString& target);
// Copies a folder tree into the existing target folder, replacing files of the same name.
void copyPath(const QString& sourceFolder, const QString& targetFolder);
