/*
 * Queues messages until open() is called, then emits each directly.
 */
#include "shell/start/messagegate.h"

#include <utility>

void MessageGate::deliver(const QString& message) {
    if (m_open.load())
        emit messageAvailable(message);
    else
        m_waiting.append(message);
}

void MessageGate::open() {
    if (m_open.exchange(true))
        return;
    // Moved out first, so the queue is already empty while slots run.
    const QStringList waiting = std::exchange(m_waiting, QStringList());
    for (const QString& message : waiting)
        emit messageAvailable(message);
}
