/*
 * Converts between JSON text, Qt's JSON types and plain Qt maps, and picks word=value pairs out of
 * ordinary text. The writers wrap a value in a QJsonDocument and decode its UTF-8 bytes; the
 * readers parse the whole text and then work on the top-level object. Merging into a file goes
 * through the old content first and saves with saveFileWhole last, so members that the caller does
 * not name survive. The state kept between calls is a one-time type registration and a compiled
 * pattern.
 */
#include "foundation/files/jsontext.h"
#include "foundation/process/common.h"
#include "foundation/files/fileoperations.h"

#include <QFile>
#include <QJsonDocument>
#include <QMetaType>
#include <QRegularExpression>
#include <QSequentialIterable>


namespace {
// Registers QVector<QVariant> and its sequential view once, so consumers can iterate it.
void registerVariantVector() {
    // The initialiser of a function-local static runs once, on the first call, so later calls for
    // further arrays cost next to nothing.
    static const bool registered = [] {
        qRegisterMetaType<QVector<QVariant>>("QVector<QVariant>");
        return true;
    }();
    Q_UNUSED(registered);
}
} // namespace

QJsonObject getJsonObjectFromString(QString text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qCWarning(commonLogCategory).noquote()
            << "===> please check the string " + text + ".error is:" + error.errorString();
        // Callers cannot tell this empty object from the one a valid "{}" gives; the warning is
        // the sole trace of the failure.
        return QJsonObject();
    }
    return document.object();
}

QString getStringFromJsonObject(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

QString getCompactStringFromJsonObject(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString getStringFromJsonArray(const QJsonArray& array) {
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

std::vector<QString> jsonArrayToVector(const QJsonArray& array) {
    std::vector<QString> strings;
    for (const QJsonValue& value : array) {
        // toString() would turn a number into an empty text, hence the type check. Skipping shifts
        // positions: ["a",1,"b"] gives two strings, with "b" at index 1 instead of 2.
        if (value.isString())
            strings.push_back(value.toString());
        else
            qCWarning(commonLogCategory) << "QJsonArray contains non-string element.";
    }
    return strings;
}

QVariant jsonValueToVariant(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble();
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        // Must happen before the list leaves inside a variant, because the receiver can iterate it
        // only once the type is registered.
        registerVariantVector();
        QVector<QVariant> items;
        // Recursion keeps the nesting: [1,["a"]] becomes a vector holding the double 1 and a
        // variant with a second vector.
        for (const QJsonValue& item : value.toArray())
            items.append(jsonValueToVariant(item));
        return QVariant::fromValue(items);
    }
    case QJsonValue::Object: {
        QVariantMap map;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), jsonValueToVariant(it.value()));
        return map;
    }
    default:
        return QVariant();
    }
}

QMap<QString, QString> loadJsonStringMap(const QString& path) {
    QMap<QString, QString> map;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return map;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // Text that does not parse gives a null document, which is no object either, so broken JSON
    // ends here as well.
    if (!document.isObject())
        return map;
    const QJsonObject object = document.object();
    // {"a":"x","b":5} gives a = "x" and b = "". Passing such a map on to saveValuesToJsonFile
    // would therefore replace the 5 by an empty text.
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), it.value().toString());
    return map;
}

bool saveValuesToJsonFile(const QString& path, const QMap<QString, QString>& values) {
    QJsonObject object;
    QFile existing(path);
    // A missing file does not open; the merge then starts from an empty object and creates the
    // file.
    if (existing.open(QIODevice::ReadOnly)) {
        const QByteArray content = existing.readAll();
        existing.close();
        // A file of nothing but white space would fail to parse; it holds nothing to lose, so it
        // counts as an empty object.
        if (!content.trimmed().isEmpty()) {
            const QJsonDocument document = QJsonDocument::fromJson(content);
            // Overwriting a file we cannot read back would throw its content away.
            if (!document.isObject()) {
                qCWarning(commonLogCategory) << "not a JSON object, left unchanged:" << path;
                return false;
            }
            object = document.object();
        }
    }
    // insert replaces a member of the same name and leaves the others with their types:
    // {"a":1,"b":"x"} merged with b = "y" becomes {"a":1,"b":"y"}.
    for (auto it = values.begin(); it != values.end(); ++it)
        object.insert(it.key(), it.value());
    QString error;
    if (saveFileWhole(path, QJsonDocument(object).toJson(QJsonDocument::Indented), &error))
        return true;
    qCWarning(commonLogCategory) << "cannot write" << path << error;
    return false;
}

QMap<QString, QString> parseKeyValueText(const QString& text) {
    // The key is the run of word characters directly before "=", and the value takes the rest of
    // the line, further "=" included: "E=a=b" gives E = "a=b", while "E = a" with a space before
    // "=" does not match.
    static const QRegularExpression pair(QStringLiteral("(\\w+)=([^\\n\\r]*)"));
    QMap<QString, QString> map;
    auto matches = pair.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        map.insert(match.captured(1).trimmed(), match.captured(2).trimmed());
    }
    return map;
}

QString getYktSourceUrl(const QString& path) {
    return parseKeyValueText(readTextFile(path)).value(QStringLiteral("E"));
}

QString jsonStringLiteral(const QString& text) {
    // The compact array form is ["..."]; its element is the literal.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Drops the first and last byte, the brackets: for a"b the array ["a\"b"] has 8 bytes and the
    // middle 6 remain.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}
