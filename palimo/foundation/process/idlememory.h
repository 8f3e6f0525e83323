// IdleMemory: gives the allocator's free memory back to the system while the user leaves the
// program alone.
//
// The reader keeps the memory it frees (allocatortuning.h: up to 64 MiB of free heap stays with
// the process), so that rendering and scrolling reuse page-sized buffers instead of faulting
// fresh memory in for every page. What start-up, a burst of work or the results of a background
// analysis freed would otherwise stay with the process for as long as the user reads.
//
// GUI thread; one per program, a child of the application.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstddef>

class QCoreApplication;

class IdleMemory : public QObject {
    Q_OBJECT
public:
    static constexpr int kQuietMs = 3000;
    static constexpr int kCheckMs = 1000;
    // Free memory the allocator may keep, and the change in it that is worth a pass.
    static constexpr std::size_t kKeptBytes = 4u << 20;

    // Watches app's input. Every checkMs, once quietMs have passed without a key, click, wheel
    // turn or mouse move (counted from this call), the free memory goes back when it changed by
    // more than kKeptBytes since it last did.
    static IdleMemory* install(QCoreApplication* app, int quietMs = kQuietMs,
                               int checkMs = kCheckMs);

signals:
    // The free memory was offered back.
    void givenBack();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IdleMemory(QCoreApplication* app, int quietMs, int checkMs);
    void giveBack();

    const int m_quietMs;
    QTimer m_check;
    QElapsedTimer m_sinceInput;
    std::size_t m_freeGivenBack = 0; // the allocator's free memory at the last pass
};
