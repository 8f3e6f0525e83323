// The JSON replies of the online conversion dialog to its page, and the texts it builds from the
// page's arguments. Free functions without state (the MD5 comes from the process-wide cache);
// nothing throws.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// {"count", "defaultNo" (index of the last pair of typeName, 0 when none), "list": [{"type",
// "defaultpath"}]}.
QJsonObject convertInitInfo(const QList<QPair<QString, QString>>& defaults,
                            const QString& typeName);
// {"files": [{"filepath", "filesize" (0 when missing), "filename"}], "count"}; with a suffix, only
// files whose last suffix equals it (case ignored).
QJsonObject convertFileList(const QStringList& paths, const QString& suffix = QString());
// For an existing regular file: "result" true, "filePath" (absolute), "fileName", "suffix",
// "size", "lastModified" (local ISO 8601 without zone) and "md5"; otherwise "result" false with
// "filePath" as given, "size" 0 and the other texts empty.
QJsonObject convertFileInfo(const QString& path);
// The missing-file form of convertFileInfo, also for paths the page may not read.
QJsonObject convertMissingFileInfo(const QString& path);
// Deletes the file at path: {"errorNo", "errorInfo"}. errno maps to the codes: EBUSY and ETXTBSY
// -1, EACCES and EPERM -2, any other -3 with its number.
QJsonObject convertDeleteFile(const QString& path);
// The chooser's filter "<LIST> 文件 (*.a *.b)" of a comma-separated suffix list.
QString convertChooserFilter(const QString& suffixList);
// url (parsed leniently, its query kept) with each member of the query JSON added in key order:
// strings as they are, numbers in "g" form with 6 digits, booleans "true"/"false", anything else
// the compact JSON of the value taken as an object. Fully encoded.
QString convertUrlWithQuery(const QString& url, const QString& queryJson);
// The page's text for an error code of a conversion task.
QString convertErrorMessage(int code);
// JSON text for the page: indented, or compact.
QString convertJsonText(const QJsonObject& object, bool compact = false);
