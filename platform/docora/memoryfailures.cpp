#include "memoryfailures.h"

#include <atomic>
#include <cstdlib>

namespace docora {
namespace {

thread_local bool t_allocationFailed = false;
thread_local long t_failures = 0;
std::atomic<long> g_failures{0};

// The size from which MuPDF's allocations fail; 0: none fails.
std::atomic<size_t> g_failFrom{0};

size_t failFrom() { return g_failFrom.load(std::memory_order_relaxed); }

void* noted(void* p)
{
    if (p == nullptr)
        t_allocationFailed = true;
    else if (t_allocationFailed)
        t_allocationFailed = false;
    return p;
}

void* countedMalloc(void*, size_t size)
{
    const size_t limit = failFrom();
    return noted(limit != 0 && size >= limit ? nullptr : std::malloc(size));
}

void* countedRealloc(void*, void* old, size_t size)
{
    const size_t limit = failFrom();
    return noted(limit != 0 && size >= limit ? nullptr : std::realloc(old, size));
}

void countedFree(void*, void* p) { std::free(p); }

} // namespace

void readFailingAllocations()
{
    const char* text = std::getenv("DOCORA_FAIL_ALLOCATIONS_FROM");
    g_failFrom = text != nullptr ? size_t(std::strtoull(text, nullptr, 10)) : size_t(0);
}

fz_alloc_context* countingAllocator()
{
    static fz_alloc_context allocator{nullptr, countedMalloc, countedRealloc, countedFree};
    return &allocator;
}

void noteMuError()
{
    if (!t_allocationFailed)
        return;
    t_allocationFailed = false;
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
