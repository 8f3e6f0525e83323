/*
 * Counts one owner thread's holds under a mutex that is held only briefly; waiting releases it, so
 * the owner can still get into unlock.
 */
#include "foundation/data/databaselock.h"

#include <QThread>

DatabaseLock& DatabaseLock::instance() {
    static DatabaseLock lock;
    return lock;
}

void DatabaseLock::lock() {
    QMutexLocker guard(&m_guard);
    const Qt::HANDLE me = QThread::currentThreadId();
    if (m_depth > 0 && m_owner == me) {
        ++m_depth;
        return;
    }
    // Tested again after each wake-up, since another woken thread may have taken the lock first.
    while (m_depth > 0)
        m_released.wait(&m_guard);
    m_owner = me;
    m_depth = 1;
}

bool DatabaseLock::unlock() {
    QMutexLocker guard(&m_guard);
    if (m_depth == 0 || m_owner != QThread::currentThreadId())
        return false;
    if (--m_depth == 0) {
        m_owner = nullptr;
        m_released.wakeAll();
    }
    return true;
}

int DatabaseLock::heldByCurrentThread() const {
    QMutexLocker guard(&m_guard);
    return m_owner == QThread::currentThreadId() ? m_depth : 0;
}
