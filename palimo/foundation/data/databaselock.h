// DatabaseLock: the one process-wide lock of the database layer (DBMana).
//
// Re-entrant for the thread that owns it and for that thread only: the owner is recorded, so a
// thread holding select results can run further statements without waiting for itself, while
// every other thread waits until the owner has given back all of its holds. Never throws.
#pragma once

#include <QMutex>
#include <QWaitCondition>

class DatabaseLock {
public:
    static DatabaseLock& instance();

    // Waits until no other thread owns the lock, then adds one hold of the calling thread.
    void lock();
    // Gives one hold of the calling thread back; false (and nothing changes) when the calling
    // thread holds none.
    bool unlock();
    // Holds of the calling thread (0 when another thread or nobody owns the lock).
    int heldByCurrentThread() const;

private:
    mutable QMutex m_guard;
    QWaitCondition m_released;
    Qt::HANDLE m_owner = nullptr;
    int m_depth = 0;
};
