#include "memoryfailures.h"

#include "mucontext.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace docora {
namespace {

thread_local bool t_allocationFailed = false;
thread_local long t_failures = 0;
std::atomic<long> g_failures{0};
// Threads whose latest allocation failed: while none has, a successful allocation looks up no
// thread-local flag (a lookup costs a call in a shared library, on every MuPDF allocation).
std::atomic<int> g_pendingFailures{0};

// The size from which MuPDF's allocations fail; 0: none fails.
std::atomic<size_t> g_failFrom{0};
// Only those made under the font lock (FreeType's) fail.
std::atomic<bool> g_failInFontsOnly{false};

// The calling thread's latest allocation did not fail (or its failure was counted).
void clearFailed()
{
    if (t_allocationFailed) {
        t_allocationFailed = false;
        g_pendingFailures.fetch_sub(1, std::memory_order_relaxed);
    }
}

bool fails(size_t size)
{
    const size_t limit = g_failFrom.load(std::memory_order_relaxed);
    return limit != 0 && size >= limit &&
           (!g_failInFontsOnly.load(std::memory_order_relaxed) || holdsFontLock());
}

void* noted(void* p)
{
    if (p == nullptr) {
        if (!t_allocationFailed) {
            t_allocationFailed = true;
            g_pendingFailures.fetch_add(1, std::memory_order_relaxed);
        }
    } else if (g_pendingFailures.load(std::memory_order_relaxed) != 0) {
        clearFailed();
    }
    return p;
}

void* countedMalloc(void*, size_t size)
{
    // The usual case first, with nothing to note: no failures asked for, none pending.
    if (g_failFrom.load(std::memory_order_relaxed) == 0 &&
        g_pendingFailures.load(std::memory_order_relaxed) == 0) {
        void* p = std::malloc(size);
        return p ? p : noted(nullptr);
    }
    return noted(fails(size) ? nullptr : std::malloc(size));
}

void* countedRealloc(void*, void* old, size_t size)
{
    return noted(fails(size) ? nullptr : std::realloc(old, size));
}

void countedFree(void*, void* p) { std::free(p); }

} // namespace

void readFailingAllocations()
{
    const char* text = std::getenv("DOCORA_FAIL_ALLOCATIONS_FROM");
    g_failFrom = text != nullptr ? size_t(std::strtoull(text, nullptr, 10)) : size_t(0);
    const char* where = std::getenv("DOCORA_FAIL_ALLOCATIONS_IN");
    g_failInFontsOnly = where != nullptr && std::strcmp(where, "fonts") == 0;
}

fz_alloc_context* countingAllocator()
{
    static fz_alloc_context allocator{nullptr, countedMalloc, countedRealloc, countedFree};
    return &allocator;
}

void noteMuError()
{
    if (g_pendingFailures.load(std::memory_order_relaxed) == 0 || !t_allocationFailed)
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
