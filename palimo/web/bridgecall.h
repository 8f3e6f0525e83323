// BridgeCall: one call of a page through the bridge, with its arguments read by position.
// Absent arguments read as empty, 0 or false, so no method reads past the list.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantList>

struct BridgeCall {
    int browserId = 0;
    qlonglong frameId = 0;
    QString method;
    QVariantList arguments;

    int count() const { return arguments.size(); }
    QString str(int i) const { return arguments.value(i).toString(); }
    int toInt(int i) const { return arguments.value(i).toInt(); }
    bool toBool(int i) const { return arguments.value(i).toBool(); }
    float toFloat(int i) const { return arguments.value(i).toFloat(); }
    // An object argument (a page object, or JSON text of one); empty otherwise.
    QJsonObject object(int i) const;
};
