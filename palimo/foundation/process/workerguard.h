#pragma once
// workerguard: the top of the program's worker threads. An exception that leaves the body of a
// std::thread ends the whole program (std::terminate), and a worker's body can throw wherever it
// allocates (std::bad_alloc from Qt's and the standard containers). A worker runs its body, or
// each piece of work it takes, through run: what throws is caught, logged with the worker's
// name and turned into a failure the worker answers as it answers any other (a preview that
// could not be drawn, a print or a copy that failed).
//
// Any thread; nothing throws.
#include <functional>

namespace workerguard {

// Runs work on the calling thread. False when an exception left it (it is caught and logged
// under name); true otherwise.
bool run(const char* name, const std::function<void()>& work) noexcept;

// For tests: the next run under name throws std::bad_alloc from inside instead of doing its
// work, as an allocation failing there would. Once; a later call arms it again.
void throwInNextRunForTest(const char* name);

} // namespace workerguard
