/*
 * Translates between enumeration values and their key names through QMetaEnum, so a new enumerator
 * needs no change here.
 */
#include "tools/convert/taskcommon.h"

#include <QMetaEnum>

QString TaskCommon::typeName(int type) {
    // valueToKey() returns null for an unknown value, which fromLatin1() turns into an empty
    // string.
    return QString::fromLatin1(QMetaEnum::fromType<TaskType>().valueToKey(type));
}

int TaskCommon::typeFromName(const QString& name, bool* ok) {
    bool found = false;
    const QByteArray key = name.toLatin1();
    // An empty name skips the lookup and leaves found false.
    const int value = name.isEmpty() ? -1
                                     : QMetaEnum::fromType<TaskType>().keyToValue(key.constData(),
                                                                                  &found);
    if (ok)
        *ok = found;
    return found ? value : -1;
}

QString TaskCommon::errorName(int code) {
    return QString::fromLatin1(QMetaEnum::fromType<ErrorCode>().valueToKey(code));
}

void TaskCommon::registerMetaTypes() {
    qRegisterMetaType<TaskCommon::TaskType>("TaskCommon::TaskType");
    qRegisterMetaType<TaskCommon::ErrorCode>("TaskCommon::ErrorCode");
}
