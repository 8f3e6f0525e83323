// Peak memory of work done in a child process, for benchmarks whose figure is the memory one
// run needs: each iteration runs child() (returns the child's peak resident size in KiB, or -1
// when it failed), and the benchmark reports the largest peak (peak_MiB) and the time per page
// (ms_per_page).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace bench {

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
