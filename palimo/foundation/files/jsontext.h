// JSON texts and values, flat JSON string files and key-value text.
//
// JSON produced here is the indented form of Qt's writer (four spaces, a line break at the end);
// pages parse it, so its form must not change. Free functions without state; nothing throws.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>
#include <vector>

// The object of a JSON text; empty for an array at the top level, and empty with a warning for
// text that does not parse.
QJsonObject getJsonObjectFromString(QString text);
QString getStringFromJsonObject(const QJsonObject& object);
// The same object on one line (the form replies to pages use).
QString getCompactStringFromJsonObject(const QJsonObject& object);
QString getStringFromJsonArray(const QJsonArray& array);
// The string elements in order; each other element is skipped with a warning.
std::vector<QString> jsonArrayToVector(const QJsonArray& array);
// Booleans, doubles (every number), strings, QVector<QVariant> for arrays, QVariantMap for
// objects, an invalid variant for null and undefined.
QVariant jsonValueToVariant(const QJsonValue& value);

// A flat JSON object of strings from a file; empty when unreadable or not an object. Members
// that are not strings read as the empty text.
QMap<QString, QString> loadJsonStringMap(const QString& path);
// Merges values (as strings) into the JSON object stored in path and writes it back whole
// (saveFileWhole). A file that does not hold a JSON object is left untouched (its content is not
// lost). False when nothing was written.
bool saveValuesToJsonFile(const QString& path, const QMap<QString, QString>& values);

// Every "word=value" pair of the text (value to the end of its line, trimmed); a later pair with
// the same key wins.
QMap<QString, QString> parseKeyValueText(const QString& text);
// The "E" value of a ".ykt" package's key-value text; empty when missing or unreadable.
QString getYktSourceUrl(const QString& path);

// text as one JSON string literal, quotes included ("a\"b" for a"b), for JSON and script texts
// written by hand.
QString jsonStringLiteral(const QString& text);
