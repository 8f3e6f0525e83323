// Shared safety helpers for paths: the per-user private temporary folder and the confinement of
// names that come from outside (a server, a page, an archive, a document's attachment).
//
// Use these everywhere such a name becomes a path; never re-write them per feature. All are free
// functions without state that report failure by the empty text or false; nothing throws.
#pragma once

#include <QString>

#include <initializer_list>

// The per-user private temporary folder: "<temporary location>/palimo-<uid>", created with mode
// 0700. Every cache, log and scratch file the program writes goes below it. An existing entry of
// that name that is not a folder owned by the user, or is a symbolic link, is refused, and a
// warning names the folder used instead: "palimo" in XDG_RUNTIME_DIR when that folder is the
// user's alone, else the first "palimo-<uid>-XXXXXX" beside it that is a folder of the user's
// with mode 0700 (one made by mkdtemp when there is none), so later starts of the user find the
// same folder; that choice holds for the rest of the process. Never a shared folder: the empty
// text only when no private folder can be made.
// On Windows "<temporary location>/palimo".
QString getPrivateTempDir();

// "ZekCache" inside the private temporary folder, created when missing: the converted copies of
// maker-format documents (merging) and extracted attachments live there until the program's
// clean-up at exit removes the folder. The empty text when it is unavailable.
QString zekCacheDir();

// Reduces a name from outside to a safe base name: everything up to the last "/" or "\" is
// dropped, and control characters are removed. Gives the empty text when nothing usable remains
// ("", ".", "..").
QString toSafeFileName(const QString& name);

// True when path lies inside folder (or is folder itself), judged on canonical forms: symbolic
// links are followed, and for a path that does not exist yet its deepest existing ancestor is
// resolved. False when folder does not exist.
bool isPathInsideFolder(const QString& path, const QString& folder);

// True when path lies inside one of folders as isPathInsideFolder judges; empty folders are
// skipped.
bool isPathInsideAnyFolder(const QString& path, std::initializer_list<QString> folders);

// Removes path only when it lies inside one of folders (isPathInsideAnyFolder). True when it
// does lie inside, whether or not the removal succeeded; false when it was left alone.
bool removeIfInside(const QString& path, std::initializer_list<QString> folders);

// folder joined with a relative name from outside (which may hold sub-folders, as archive entries
// do), cleaned. The empty text when the name is absolute or the result would leave folder.
QString resolvePathInFolder(const QString& folder, const QString& relativeName);

// Creates the folder path (and missing parents) with the last one owner-only (0700), and narrows
// an existing folder of the user's to 0700. False, with nothing changed, when path is a symbolic
// link or not a folder owned by the user. On Windows only created.
bool makeOwnerOnlyFolder(const QString& path);

// Creates path when missing, owner-only (0600), and narrows an existing file's wider mode; for
// files that hold tokens (SQLite gives a database's journal files the database's mode). A
// symbolic link is not followed. Nothing on Windows.
void keepFileOwnerOnly(const QString& path);
