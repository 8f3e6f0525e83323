#pragma once
// A file swapped for a FIFO after its path was checked: a hook for the open ahead of the window
// (setEngineOpenAheadHook) that runs between the check and the engine's open. Reading a FIFO
// nothing writes to waits without end.
#include "foundation/files/engineopen.h"

#include "eventwait.h"

#include <QFile>
#include <QString>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

// How many times swapForFifo ran.
inline std::atomic<int>& fifoSwaps() {
    static std::atomic<int> swaps{0};
    return swaps;
}

// Moves the file at path aside (its name with ".kept") and puts a FIFO in its place.
inline void swapForFifo(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    std::rename(name.constData(), (name + ".kept").constData());
    ::mkfifo(name.constData(), 0600);
    ++fifoSwaps();
}

// Lets an open that waits on the FIFO at path go (a writer that closes at once), so a test that
// finds one waiting fails instead of hanging.
inline void releaseFifoReader(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
}

// Runs start (which opens path ahead of the window) with the file swapped for a FIFO after its
// check, and waits for the ahead opens to end. True when they ended: false means the engine was
// left reading the FIFO (which is then let go, so the test fails instead of hanging). The swap
// count tells whether the hook ran.
template <typename Start>
bool settleWithFifoSwapped(const QString& path, Start&& start) {
    fifoSwaps() = 0;
    setEngineOpenAheadHook(&swapForFifo);
    start();
    const bool settled = settleEngineOpensAhead(kEventDeadlineMs);
    setEngineOpenAheadHook(nullptr);
    if (!settled)
        releaseFifoReader(path);
    return settled;
}

} // namespace testsupport
