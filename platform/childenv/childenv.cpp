/*
 * Remembers what each variable held before the program first changed it, in one mutex-guarded
 * record that setOwn() fills and forChildren() replays over the environment it is given.
 */
#include "childenv.h"

#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <map>
#include <optional>
#include <string>

namespace {

struct Record {
    QMutex mutex;
    std::map<std::string, std::optional<QByteArray>> usersValues; // by name; none: unset
};

Record& record() {
    static Record r;
    return r;
}

} // namespace

namespace childenv {

void setOwn(const char* name, const QByteArray& value) {
    Record& r = record();
    QMutexLocker lock(&r.mutex);
    // Only the first call for a name records: a later one would find the program's own value and
    // save that as the user's. A variable set to nothing is stored as an empty value, so it is
    // later inserted again, not removed.
    if (r.usersValues.find(name) == r.usersValues.end())
        r.usersValues[name] = qEnvironmentVariableIsSet(name)
                                  ? std::optional<QByteArray>(qgetenv(name))
                                  : std::nullopt;
    qputenv(name, value);
}

QProcessEnvironment forChildren(QProcessEnvironment environment) {
    Record& r = record();
    QMutexLocker lock(&r.mutex);
    for (const auto& [name, users] : r.usersValues) {
        const QString key = QString::fromLocal8Bit(name.c_str());
        if (users)
            environment.insert(key, QString::fromLocal8Bit(*users));
        else
            environment.remove(key);
    }
    return environment;
}

} // namespace childenv
