// The engine's count of the times its work ran out of memory.
//
// MuPDF catches many of its own failed allocations and carries on without what it was making
// (a picture, a font, a form's drawing), so an entry's result could look whole although part of
// a page was lost for lack of memory, like a page that is damaged. Every such failure is counted
// here, on the thread it happened and in the whole process, so that a reader of pages (entry
// 367) tells a page short of memory from a damaged one. Never throws.
#pragma once

#include <mupdf/fitz.h>

#include <cstddef>
#include <new>

namespace docora {

// The allocator MuPDF's contexts use: the C library's, noting for the calling thread whether its
// latest allocation failed.
fz_alloc_context* countingAllocator();

// Reads DOCORA_FAIL_ALLOCATIONS_FROM (on every engine start, entry 204): while it holds a number
// of bytes, every MuPDF allocation of at least that many fails, a test's way to run out of
// memory at a known place. With DOCORA_FAIL_ALLOCATIONS_IN=fonts only the font machine's
// (FreeType's, made under the engine's font lock) fail.
void readFailingAllocations();

// From MuPDF's error callback: an error thrown right after the thread's allocation failed is a
// memory failure, counted once.
void noteMuError();

// A failed allocation of the engine's own (std::bad_alloc).
void noteOutOfMemory();

// Runs f where no C++ exception may pass (inside MuPDF's frames): false when it threw, a failed
// allocation counted.
template <class F> bool runWithinMuPdf(F&& f) noexcept
{
    try {
        f();
        return true;
    } catch (const std::bad_alloc&) {
        noteOutOfMemory();
    } catch (...) {
    }
    return false;
}

// The memory failures so far on the calling thread, or (wholeProcess) on every thread.
long memoryFailures(bool wholeProcess);

} // namespace docora
