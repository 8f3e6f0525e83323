/*
 * Builds a JavaScript call from a name checked by pattern and a text that a trial JSON parse
 * either passes as it is or sends to be quoted.
 */
#include "web/pagescript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace pagescript {

namespace {
bool isScriptName(const QString& name) {
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*(\\.[A-Za-z_$][A-Za-z0-9_$]*)*$"));
    return pattern.match(name).hasMatch();
}

// A whole JSON value, tested by parsing it as the only element of an array.
bool isJsonValue(const QString& text) {
    QJsonParseError error;
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + QByteArray("]"), &error);
    // The count matters: 1,2 parses as two elements and a lone blank as none, so both are refused.
    return error.error == QJsonParseError::NoError && doc.array().size() == 1;
}
} // namespace

QString stringLiteral(const QString& text) {
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Cuts off the array's brackets: ["a"] leaves "a".
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

QString callbackCall(const QString& callbackName, const QString& text) {
    if (!isScriptName(callbackName.trimmed()))
        return QString();
    QString argument;
    if (!text.isEmpty())
        argument = isJsonValue(text) ? text : stringLiteral(text);
    // One arg call fills both places in a single pass, so %2 inside a text stays as written.
    return QStringLiteral("%1(%2)").arg(callbackName, argument);
}

} // namespace pagescript
