// Peak memory of work done in a child process, for benchmarks whose figure is the memory one
// run needs: each iteration runs child() (returns the child's peak resident size in KiB, or -1
// when it failed), and the benchmark reports the largest peak (peak_MiB) and the time per page
// (ms_per_page).
//
// ProgramPeakKiB runs a program through bench_peak_launcher (benchmarks that use it are given
// its path as BENCH_PEAK_LAUNCHER), so that the figure is the program's own and not this
// process's, which wait4 would otherwise fold into it.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

extern char** environ;

namespace bench {

// Runs args (program path, then its arguments) to its end and reads the peak resident size in
// KiB that it wrote to peakFile (which is then removed); -1 when it cannot start, exits with a
// status other than 0 or wrote no figure.
// cpuSeconds, when given, receives the processor time the launcher wrote after the peak (0
// when there is none); faults and systemSeconds the minor page faults and the system time it
// wrote after that.
inline long SpawnedPeakKiB(std::vector<std::string> args, const std::string& peakFile,
                           double* cpuSeconds = nullptr, long* faults = nullptr,
                           double* systemSeconds = nullptr) {
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    long kib = -1;
    long long cpuMicros = 0;
    long minorFaults = 0;
    long long systemMicros = 0;
    if (std::FILE* f = std::fopen(peakFile.c_str(), "r")) {
        if (std::fscanf(f, "%ld", &kib) != 1)
            kib = -1;
        else if (std::fscanf(f, "%lld %ld %lld", &cpuMicros, &minorFaults, &systemMicros) < 1)
            cpuMicros = 0;
        std::fclose(f);
    }
    if (cpuSeconds != nullptr)
        *cpuSeconds = double(cpuMicros) / 1e6;
    if (faults != nullptr)
        *faults = minorFaults;
    if (systemSeconds != nullptr)
        *systemSeconds = double(systemMicros) / 1e6;
    std::remove(peakFile.c_str());
    return kib;
}

// a / b, 0 when b is not positive.
inline double Ratio(double a, double b) {
    return b > 0 ? a / b : 0;
}

#ifdef BENCH_PEAK_LAUNCHER
// The peak resident size in KiB of command (program path, then its arguments) run to its end,
// or -1 when it cannot start or exits with a status other than 0. peakFile is scratch;
// cpuSeconds, when given, receives the program's processor time (user and system).
inline long ProgramPeakKiB(const std::vector<std::string>& command, const std::string& peakFile,
                           double* cpuSeconds = nullptr, long* faults = nullptr,
                           double* systemSeconds = nullptr) {
    std::vector<std::string> args{BENCH_PEAK_LAUNCHER, peakFile};
    args.insert(args.end(), command.begin(), command.end());
    return SpawnedPeakKiB(std::move(args), peakFile, cpuSeconds, faults, systemSeconds);
}

// What the child runs of one program added up to.
struct ChildFigures {
    double seconds = 0; // wall time
    double cpu = 0;     // processor time, user and system
    long peak = 0;      // KiB, the largest
    long faults = 0;    // minor page faults
    double system = 0;  // system time alone
};

// One child run of command to its end (scratch + ".peak" its peak file), its figures added to
// figures; false when it failed.
inline bool TimedChild(const std::vector<std::string>& command, const std::string& scratch,
                       ChildFigures& figures) {
    const auto start = std::chrono::steady_clock::now();
    double cpu = 0, system = 0;
    long faults = 0;
    const long kib = ProgramPeakKiB(command, scratch + ".peak", &cpu, &faults, &system);
    figures.seconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.cpu += cpu;
    figures.faults += faults;
    figures.system += system;
    figures.peak = std::max(figures.peak, kib);
    return kib >= 0;
}

// The text-line tool of an earlier build that TEXTLINE_BENCH_BEFORE names, or nullptr.
inline const char* EarlierTextLineProgram() {
    const char* before = std::getenv("TEXTLINE_BENCH_BEFORE");
    return before != nullptr && before[0] != '\0' ? before : nullptr;
}

// Runs ours and its anchor once per iteration as children (scratch as in TimedChild), ours first
// or, with alternate, first every other time; earlier (when not empty) runs third. Reports ours
// over the anchor as cpu_ratio, time_ratio, sys_ratio, fault_ratio and peak_ratio, both peaks
// (peak_MiB, <anchorName>_peak_MiB), and the earlier program's ratios prefixed before_.
inline void PairedChildRuns(benchmark::State& state, const std::vector<std::string>& ours,
                            const std::vector<std::string>& anchor, const std::string& anchorName,
                            const std::vector<std::string>& earlier, const std::string& scratch,
                            bool alternate) {
    ChildFigures ourRun, anchorRun, earlierRun;
    bool oursFirst = true;
    for (auto _ : state) {
        const auto runOurs = [&] { return TimedChild(ours, scratch, ourRun); };
        const auto runAnchor = [&] { return TimedChild(anchor, scratch, anchorRun); };
        const bool ok = oursFirst ? runOurs() && runAnchor() : runAnchor() && runOurs();
        oursFirst = !alternate || !oursFirst;
        if (!ok || (!earlier.empty() && !TimedChild(earlier, scratch, earlierRun))) {
            state.SkipWithError("child run failed");
            break;
        }
    }
    const auto report = [&](const std::string& prefix, const ChildFigures& run) {
        state.counters[prefix + "cpu_ratio"] = Ratio(run.cpu, anchorRun.cpu);
        state.counters[prefix + "time_ratio"] = Ratio(run.seconds, anchorRun.seconds);
        state.counters[prefix + "sys_ratio"] = Ratio(run.system, anchorRun.system);
        state.counters[prefix + "fault_ratio"] = Ratio(double(run.faults), double(anchorRun.faults));
        state.counters[prefix + "peak_ratio"] = Ratio(double(run.peak), double(anchorRun.peak));
    };
    report("", ourRun);
    state.counters["peak_MiB"] = double(ourRun.peak) / 1024.0;
    state.counters[anchorName + "_peak_MiB"] = double(anchorRun.peak) / 1024.0;
    if (!earlier.empty())
        report("before_", earlierRun);
}
#endif

template <class Child>
void MeasureChildPeak(benchmark::State& state, int pages, const Child& child, const char* failure) {
    long peak = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const long kib = child();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (kib < 0) {
            state.SkipWithError(failure);
            break;
        }
        peak = std::max(peak, kib);
    }
    state.counters["peak_MiB"] = double(peak) / 1024.0;
    state.counters["ms_per_page"] = 1000.0 * seconds / double(state.iterations()) / pages;
}

} // namespace bench
