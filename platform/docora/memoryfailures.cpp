#include "memoryfailures.h"

#include "mucontext.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace docora {
namespace {

thread_local bool t_allocationFailed = false;
thread_local long t_failures = 0;
std::atomic<long> g_failures{0};

// What an allocation reads before it takes the usual way (the C library's, only a failure
// noted): the threads whose latest allocation failed (the low half) and whether failures are
// asked for (kFailuresAsked). While it is 0 nothing else is read, no thread-local flag (a lookup
// costs a call in a shared library) and no failure setting: MuPDF allocates several times per
// glyph.
constexpr uint64_t kFailuresAsked = uint64_t(1) << 32;
std::atomic<uint64_t> g_checks{0};

// The size from which MuPDF's allocations fail; 0: none fails.
std::atomic<size_t> g_failFrom{0};
// Only those made under the font lock (FreeType's) fail.
std::atomic<bool> g_failInFontsOnly{false};

// The calling thread's latest allocation did not fail (or its failure was counted).
void clearFailed()
{
    if (t_allocationFailed) {
        t_allocationFailed = false;
        g_checks.fetch_sub(1, std::memory_order_relaxed);
    }
}

bool fails(size_t size)
{
    const size_t limit = g_failFrom.load(std::memory_order_relaxed);
    return limit != 0 && size >= limit &&
           (!g_failInFontsOnly.load(std::memory_order_relaxed) || holdsFontLock());
}

__attribute__((noinline)) void* noted(void* p)
{
    if (p == nullptr) {
        if (!t_allocationFailed) {
            t_allocationFailed = true;
            g_checks.fetch_add(1, std::memory_order_relaxed);
        }
    } else if (g_checks.load(std::memory_order_relaxed) != 0) {
        clearFailed();
    }
    return p;
}

__attribute__((noinline)) void* checkedMalloc(size_t size)
{
    return noted(fails(size) ? nullptr : std::malloc(size));
}

__attribute__((noinline)) void* checkedRealloc(void* old, size_t size)
{
    return noted(fails(size) ? nullptr : std::realloc(old, size));
}

void* countedMalloc(void*, size_t size)
{
    if (__builtin_expect(g_checks.load(std::memory_order_relaxed) != 0, 0))
        return checkedMalloc(size);
    void* p = std::malloc(size);
    return __builtin_expect(p != nullptr, 1) ? p : noted(p);
}

void* countedRealloc(void*, void* old, size_t size)
{
    if (__builtin_expect(g_checks.load(std::memory_order_relaxed) != 0, 0))
        return checkedRealloc(old, size);
    void* p = std::realloc(old, size);
    return __builtin_expect(p != nullptr, 1) ? p : noted(p);
}

void countedFree(void*, void* p) { std::free(p); }

} // namespace

void readFailingAllocations()
{
    const char* text = std::getenv("DOCORA_FAIL_ALLOCATIONS_FROM");
    g_failFrom = text != nullptr ? size_t(std::strtoull(text, nullptr, 10)) : size_t(0);
    const char* where = std::getenv("DOCORA_FAIL_ALLOCATIONS_IN");
    g_failInFontsOnly = where != nullptr && std::strcmp(where, "fonts") == 0;
    if (g_failFrom != 0)
        g_checks.fetch_or(kFailuresAsked, std::memory_order_relaxed);
    else
        g_checks.fetch_and(~kFailuresAsked, std::memory_order_relaxed);
}

fz_alloc_context* countingAllocator()
{
    static fz_alloc_context allocator{nullptr, countedMalloc, countedRealloc, countedFree};
    return &allocator;
}

void noteMuError()
{
    if ((g_checks.load(std::memory_order_relaxed) & ~kFailuresAsked) == 0 || !t_allocationFailed)
        return;
    clearFailed();
    noteOutOfMemory();
}

void noteOutOfMemory()
{
    ++t_failures;
    g_failures.fetch_add(1, std::memory_order_relaxed);
}

long memoryFailures(bool wholeProcess)
{
    return wholeProcess ? g_failures.load(std::memory_order_relaxed) : t_failures;
}

} // namespace docora
