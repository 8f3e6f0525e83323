/*
 * Keeps one process-wide record of cloud-drive values and guards each access to it with a single
 * mutex. The plain string accessors pass a pointer to the wanted field to read() or write(), while
 * the other functions take the lock themselves. The lock covers one call only, so two getters in a
 * row may see values from before and after another thread's change. The test clock shares the
 * mutex but lives outside the record.
 */
#include "accounts/hwcloudstate.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
struct Values {
    QString accessToken;
    QString userId;
    QString rootFolderId;
    QString appFolderId;
    QString localRoot;
    QString systemDbPath;
    QString userReadInfoDbPath;
    QString localFilesRoot;
    QDateTime lastRenewal;
    bool renewing = false;
    bool startupCheckFinished = false;
};

// Function-local statics are built on first use, so other static initialisers may call in early,
// and C++ makes that first construction thread-safe.
QMutex& guard() {
    static QMutex mutex;
    return mutex;
}

Values& values() {
    static Values v;
    return v;
}

// A test's clock; kept apart from the values, so reset() leaves it installed.
std::function<QDateTime()>& testClock() {
    static std::function<QDateTime()> clock;
    return clock;
}

// The returned copy is made before the lock is released, so no caller holds a reference into the
// shared record.
QString read(QString Values::*member) {
    QMutexLocker lock(&guard());
    return values().*member;
}

void write(QString Values::*member, const QString& value) {
    QMutexLocker lock(&guard());
    values().*member = value;
}
} // namespace

namespace HWCloudState {
QString accessToken() { return read(&Values::accessToken); }
void setAccessToken(const QString& token) { write(&Values::accessToken, token); }
QString userId() { return read(&Values::userId); }
void setUserId(const QString& id) { write(&Values::userId, id); }
QString rootFolderId() { return read(&Values::rootFolderId); }
void setRootFolderId(const QString& id) { write(&Values::rootFolderId, id); }
QString appFolderId() { return read(&Values::appFolderId); }
void setAppFolderId(const QString& id) { write(&Values::appFolderId, id); }
QString localRoot() { return read(&Values::localRoot); }
void setLocalRoot(const QString& path) { write(&Values::localRoot, path); }
QString systemDbPath() { return read(&Values::systemDbPath); }
void setSystemDbPath(const QString& path) { write(&Values::systemDbPath, path); }
QString userReadInfoDbPath() { return read(&Values::userReadInfoDbPath); }
void setUserReadInfoDbPath(const QString& path) { write(&Values::userReadInfoDbPath, path); }
QString localFilesRoot() { return read(&Values::localFilesRoot); }
void setLocalFilesRoot(const QString& path) { write(&Values::localFilesRoot, path); }

QDateTime lastRenewal() {
    QMutexLocker lock(&guard());
    return values().lastRenewal;
}
void setLastRenewal(const QDateTime& time) {
    QMutexLocker lock(&guard());
    values().lastRenewal = time;
}
bool beginRenewal() {
    QMutexLocker lock(&guard());
    // Test and set happen under one lock, so of two threads arriving together only one gets true.
    // Only the caller that got true should call endRenewal, or it would release another's claim.
    if (values().renewing)
        return false;
    values().renewing = true;
    return true;
}
void endRenewal() {
    QMutexLocker lock(&guard());
    values().renewing = false;
}
QDateTime now() {
    // The clock is copied under the lock but called after it is released. The mutex is not
    // recursive, so a clock that used one of these accessors would otherwise deadlock.
    std::function<QDateTime()> clock;
    {
        QMutexLocker lock(&guard());
        clock = testClock();
    }
    return clock ? clock() : QDateTime::currentDateTime();
}
void setClock(std::function<QDateTime()> clock) {
    QMutexLocker lock(&guard());
    testClock() = std::move(clock);
}
bool startupCheckFinished() {
    QMutexLocker lock(&guard());
    return values().startupCheckFinished;
}
void setStartupCheckFinished() {
    QMutexLocker lock(&guard());
    values().startupCheckFinished = true;
}

void reset() {
    QMutexLocker lock(&guard());
    // Replacing the whole record also clears the renewal claim and the startup-check flag, not
    // just the strings.
    values() = Values();
}
} // namespace HWCloudState
