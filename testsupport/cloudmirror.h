// The cloud drive's local mirror table (hwcloudinfo) for tests, made empty in a database file.
// Header-only, for test programs that link palimo_core.
#pragma once

#include "foundation/data/dbmana.h"

#include <QString>

namespace testsupport {

// Drops any earlier hwcloudinfo of db and creates it empty, with the program's columns.
inline bool createCloudMirror(const QString& db) {
    return DBMana::exec(QStringLiteral("DROP TABLE IF EXISTS hwcloudinfo"), db) &&
           DBMana::exec(
               QStringLiteral("CREATE TABLE hwcloudinfo (id varchar PRIMARY KEY, fileName varchar, "
                              "parentFolder varchar, size varchar, editedByMeTime varchar, sha256 "
                              "varchar, description varchar, mimeType varchar, type varchar, "
                              "filePath varchar, noteID varchar, editedNoteByMeTime varchar, "
                              "lastReadPosInfo varchar)"),
               db);
}

} // namespace testsupport
