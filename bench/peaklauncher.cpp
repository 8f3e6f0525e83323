// Runs a program and writes its peak resident size in KiB, then the processor time it used
// (user and system, in microseconds), its minor page faults and its system time alone (in
// microseconds), to a file:
//
//   bench_peak_launcher <peak file> <program> [arguments...]
//
// A child's peak as wait4 reports it includes the memory of the process that spawned it (exec
// keeps the larger of the two), so a benchmark that has grown to hundreds of MiB cannot measure
// its child directly. This launcher is small: what it adds to the figure is its own few hundred
// KiB. The program's standard output goes to /dev/null. Exit status: the program's, or 127.
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 3)
        return 127;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[2], &actions, nullptr, argv + 2, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return 127;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status))
        return 127;
    std::FILE* peak = std::fopen(argv[1], "w");
    const long long cpuMicros =
        (long long)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL +
        usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
    const long long systemMicros =
        (long long)usage.ru_stime.tv_sec * 1000000LL + usage.ru_stime.tv_usec;
    if (peak == nullptr ||
        std::fprintf(peak, "%ld %lld %ld %lld\n", usage.ru_maxrss, cpuMicros, usage.ru_minflt,
                     systemMicros) < 0 ||
        std::fclose(peak) != 0)
        return 127;
    return WEXITSTATUS(status);
}
