/*
 * Turns one argument into a JSON object, trying a variant map, then a stored QJsonObject, then its
 * text parsed as JSON.
 */
#include "web/bridgecall.h"

#include <QJsonDocument>

QJsonObject BridgeCall::object(int i) const {
    const QVariant value = arguments.value(i);
    if (value.type() == QVariant::Map)
        return QJsonObject::fromVariantMap(value.toMap());
    if (value.canConvert<QJsonObject>() && value.userType() == qMetaTypeId<QJsonObject>())
        return value.toJsonObject();
    // Malformed text or a JSON array ends as an empty object.
    return QJsonDocument::fromJson(value.toString().toUtf8()).object();
}
