// One piece of work in a child process under a time and memory limit, and how it ended.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace fuzz {

struct Limits {
    unsigned seconds = 20;               // wall time per child
    size_t memoryBytes = size_t(1) << 30; // peak resident memory per child
};

struct ChildEnd {
    enum Kind { Exited, Signalled, TimedOut, OverMemory, NotStarted } kind = NotStarted;
    int code = 0;          // exit status or signal number
    size_t peakBytes = 0;  // peak resident memory
};

// Forks; the child applies the limits (an alarm, and an address-space cap of kAddressSpaceFactor
// times the memory limit, left off under AddressSanitizer, which gets a hard RSS limit through
// ASAN_OPTIONS instead), sends its output to logPath and runs work, whose result is its exit
// status. The parent watches the child's resident memory and kills it once that passes the
// memory limit (OverMemory), and kills it a little after the time limit. The cap is only a
// backstop far above the limit: a cap near it made MuPDF's huge allocations fail at once, so
// a file that makes the engine take and fill gigabytes went unseen.
constexpr size_t kAddressSpaceFactor = 16;
ChildEnd runChild(const std::function<int()>& work, const Limits& limits,
                  const std::string& logPath);

// The same for a program: argv[0] is the program's path.
ChildEnd runProgram(const std::vector<std::string>& argv, const Limits& limits,
                    const std::string& logPath);

// "signal 11", "exit 3", "over 20 s" ...
std::string describe(const ChildEnd& end);

} // namespace fuzz
