// The copies of a document the user asks for (saved under another name, saved with its notes)
// are written on a thread of their own: on a file system that answers slowly a whole file takes
// seconds to read, and the window must not wait for it. The GUI thread starts a copy and is
// called back with its result.
#pragma once

#include <functional>

class QObject;

// Runs work on a thread of its own; work owns what it needs (it may outlive whoever asked).
// done gets work's result on the GUI thread once it has ended, once, and not at all once context
// is gone. GUI thread.
void runBackgroundCopy(QObject* context, std::function<bool()> work,
                       std::function<void(bool saved)> done);
// Whether a copy started by runBackgroundCopy still runs; any thread.
bool backgroundCopyRunning();
// Waits at most ms for the copies still running, so that a copy asked for just before the end
// is finished and the engine is not stopped under one; false when one still runs. From then on
// no result is handed to the GUI thread. For the program's end, GUI thread.
bool settleBackgroundCopies(int ms);
