// Releasing engine documents off the GUI thread. Releasing a document waits for its running
// renders, so a closing page view hands it to a thread of its own; the threads outlive their
// views and the program joins them once after the event loop returned. Thread-safe.
#pragma once

// Starts a thread that releases doc (engine entry 136) and keeps it in the process-wide list.
// Null is ignored. Throws std::system_error when no thread can be started.
void releaseDocumentInBackground(void* doc);

// Joins every release thread started so far and empties the list.
void joinDocumentCloseThreads();
