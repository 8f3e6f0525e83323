/*
 * Turns the text of a JSON object into header pairs and sets them on a request; conversion and
 * filtering happen in rawHeadersFromJson(), so applyRawHeaders() passes on only what it accepted.
 */
#include "tools/convert/rawheaders.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>

namespace {

bool isSafeHeaderText(const QByteArray& text) {
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

} // namespace

QList<QPair<QByteArray, QByteArray>> rawHeadersFromJson(const QString& json,
                                                        RawHeaderNumbers numbers) {
    QList<QPair<QByteArray, QByteArray>> headers;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject())
        return headers;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // As text, 42 gives "42" and 1234567 gives "1.23457e+06". toObject() is empty for arrays,
        // booleans and null, so these give "{}".
        const QJsonValue value = it.value();
        QByteArray text;
        if (value.isString())
            text = value.toString().toUtf8();
        else if (value.isDouble() && numbers == RawHeaderNumbers::AsText)
            text = QByteArray::number(value.toDouble(), 'g', 6);
        else
            text = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
        const QByteArray name = it.key().toUtf8();
        // Only the offending member is skipped; the others still become headers.
        if (name.isEmpty() || !isSafeHeaderText(name) || !isSafeHeaderText(text))
            continue;
        headers.append({name, text});
    }
    return headers;
}

void applyRawHeaders(QNetworkRequest& request, const QString& json, RawHeaderNumbers numbers) {
    // Header names ignore case, so of two keys differing only in case the later one wins.
    for (const auto& header : rawHeadersFromJson(json, numbers))
        request.setRawHeader(header.first, header.second);
}
