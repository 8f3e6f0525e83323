/*
 * Runs a function or a program in a forked child under limits on time and memory, and reports how
 * it ended. The child redirects its output and limits itself before it starts the work. Meanwhile
 * the parent polls it, and kills it when it outlives the deadline or holds too much resident
 * memory.
 */
#include "childrun.h"

#include "resourcelimits.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fuzz {
namespace {

// Runs in the child, after fork. When the log cannot be opened, output keeps going where the
// parent's goes.
void enterLimits(const Limits& limits, const std::string& logPath)
{
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log >= 0) {
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        close(log);
    }
    // This caps address space, by a multiple of memoryBytes; resident memory is watched by the
    // parent in waitFor().
    testsupport::limitThisProcess(kAddressSpaceFactor * limits.memoryBytes, limits.seconds);
}

// The process's resident memory now, from /proc (0 when it cannot be read).
size_t residentBytes(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/statm", int(pid));
    FILE* f = std::fopen(path, "r");
    if (!f)
        return 0;
    unsigned long long size = 0, resident = 0;
    const int read = std::fscanf(f, "%llu %llu", &size, &resident);
    std::fclose(f);
    // statm counts in pages: 25600 resident pages of 4096 bytes are 100 MB.
    return read == 2 ? size_t(resident) * size_t(sysconf(_SC_PAGESIZE)) : 0;
}

ChildEnd waitFor(pid_t pid, const Limits& limits)
{
    ChildEnd end;
    if (pid < 0)
        return end;
    // Five seconds of grace let the child's own time limit strike first; with a limit of 10 the
    // parent kills after 15.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds + 5);
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            return end;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Blocks until the killed child is reaped, so that no zombie is left.
            wait4(pid, &status, 0, &usage);
            end.kind = ChildEnd::TimedOut;
            return end;
        }
        // Sampled about every 5 ms, so a short peak can pass unnoticed here and still show in
        // peakBytes.
        if (residentBytes(pid) > limits.memoryBytes) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            end.kind = ChildEnd::OverMemory;
            end.peakBytes = size_t(usage.ru_maxrss) * 1024;
            return end;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Linux gives ru_maxrss in kilobytes.
    end.peakBytes = size_t(usage.ru_maxrss) * 1024;
    if (WIFEXITED(status)) {
        end.kind = ChildEnd::Exited;
        end.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // The child's own alarm is the time limit.
        end.kind = WTERMSIG(status) == SIGALRM ? ChildEnd::TimedOut : ChildEnd::Signalled;
        end.code = WTERMSIG(status);
    }
    return end;
}

} // namespace

ChildEnd runChild(const std::function<int()>& work, const Limits& limits,
                  const std::string& logPath)
{
    const pid_t pid = fork();
    if (pid == 0) {
        enterLimits(limits, logPath);
        // _exit skips the exit handlers and stdio buffers inherited from the parent. Only the low
        // 8 bits of the result arrive: 256 would read as 0.
        _exit(work());
    }
    return waitFor(pid, limits);
}

ChildEnd runProgram(const std::vector<std::string>& argv, const Limits& limits,
                    const std::string& logPath)
{
    // The pointers refer to argv's own strings. Its first entry must be the program's path, as
    // execv does not search PATH.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        enterLimits(limits, logPath);
        execv(args[0], args.data());
        // Reached only when execv fails; the caller sees an ordinary exit with code 127.
        _exit(127);
    }
    return waitFor(pid, limits);
}

std::string describe(const ChildEnd& end)
{
    switch (end.kind) {
    case ChildEnd::Exited:
        return "exit " + std::to_string(end.code);
    case ChildEnd::Signalled:
        return std::string("signal ") + std::to_string(end.code) + " (" + strsignal(end.code) + ")";
    case ChildEnd::TimedOut:
        return "hang";
    case ChildEnd::OverMemory:
        return "memory: killed past the limit at " + std::to_string(end.peakBytes >> 20) + " MB";
    case ChildEnd::NotStarted:
        break;
    }
    return "not started";
}

} // namespace fuzz
