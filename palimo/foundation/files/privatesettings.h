// The reader's settings store holds service settings such as the crash-upload token, so its
// file is kept readable by its owner only.
#pragma once

#include <QString>

class QSettings;
class QVariant;

// Makes the file at path owner-only: creates it empty with mode 0600 when it is missing (its
// folder is created when missing, as QSettings would; an existing folder is left as it is) and
// narrows an existing file's mode to its owner's bits. The contents are not touched. QSettings
// keeps the mode of the file it replaces when it writes, so the file stays private. False when
// the file cannot be made private (not a regular file, no permission); never throws.
bool makeFilePrivate(const QString& path);

// makeFilePrivate for the default settings store (QSettings() with the application's
// organisation and name, which must be set first). A failure is logged.
bool makeSettingsFilePrivate();

// Stores value under key unless settings already holds an equal one. Every write makes QSettings
// rewrite the whole file at its next sync (a lock file, a copy synced to disk, a rename: some
// milliseconds), and the start stores values that are the same at nearly every start.
void writeSettingIfChanged(QSettings& settings, const QString& key, const QVariant& value);
