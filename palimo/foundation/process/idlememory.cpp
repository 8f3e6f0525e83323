/*
 * Trims the heap once input has paused. An event filter on the application restarts a clock at
 * each input event, while a repeating timer compares that clock with the quiet time and the free
 * heap with its size at the last pass.
 */
#include "foundation/process/idlememory.h"

#include <QCoreApplication>
#include <QEvent>

#include <malloc.h>

IdleMemory* IdleMemory::install(QCoreApplication* app, int quietMs, int checkMs) {
    return new IdleMemory(app, quietMs, checkMs);
}

IdleMemory::IdleMemory(QCoreApplication* app, int quietMs, int checkMs)
    : QObject(app), m_quietMs(quietMs) {
    m_sinceInput.start();
    m_check.setInterval(checkMs);
    connect(&m_check, &QTimer::timeout, this, &IdleMemory::giveBack);
    app->installEventFilter(this);
    m_check.start();
}

bool IdleMemory::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        m_sinceInput.restart();
        break;
    default:
        break;
    }
    // The filter only observes; the event goes on to its receiver.
    return QObject::eventFilter(watched, event);
}

void IdleMemory::giveBack() {
    if (m_sinceInput.elapsed() < m_quietMs)
        return;
    // Memory given back still counts as free: only a change since then is worth a pass.
    const std::size_t free = mallinfo2().fordblks;
    // The sizes are unsigned, so the smaller is taken from the larger to avoid wrapping. With 10
    // MiB at the last pass, 13 MiB now is too small a change, but 15 MiB leads to a trim.
    const std::size_t change =
        free > m_freeGivenBack ? free - m_freeGivenBack : m_freeGivenBack - free;
    if (free <= kKeptBytes || change <= kKeptBytes)
        return;
    malloc_trim(0);
    m_freeGivenBack = free;
    emit givenBack();
}
