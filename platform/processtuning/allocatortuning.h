// The C library allocator set for long page-by-page work, called once at the start of a program
// that owns its process (palimo, runnel), never from a library.
//
// By default freed memory at the top of the heap above 128 KiB goes back to the system and
// blocks from 128 KiB up are mapped one by one, the limits then moving with what the program
// frees. Layout analysis builds and frees a page's working set (glyph records, XML) for every
// page, so each page handed its memory back and faulted it in again on the next. With fixed
// high limits the same memory serves page after page: up to 64 MiB of free heap stays with
// the process, and only blocks of 32 MiB and more are mapped apart.
#pragma once

#include <malloc.h>
#include <sys/resource.h>

namespace processtuning {

constexpr int kTrimThresholdBytes = 64 << 20;
constexpr int kMmapThresholdBytes = 32 << 20;

// For a program that reads whole documents page by page (runnel): a document-wide buffer (an
// embedded font file, a picture's stream) grows by doubling while it is read. In the heap every
// step copies it and leaves the old block behind, several MiB of the run's peak; mapped apart it
// grows in place and goes back whole when freed. A page's working set stays below this.
constexpr int kDocumentBufferBytes = 4 << 20;

// mapApartFrom: the size from which blocks are mapped apart.
inline void keepPageMemoryBetweenPages(int mapApartFrom = kMmapThresholdBytes) {
#ifdef M_TRIM_THRESHOLD
    mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes);
    mallopt(M_MMAP_THRESHOLD, mapApartFrom);
#endif
}

// Between two phases of a run, when the first has freed a working set the second does not take up
// again: with the high trim limit above, its free pages would stay resident to the end, holes
// among what is still held where the top of the heap cannot go back. Those pages go back here,
// the heap's layout unchanged.
inline void giveBackFreePages() {
    malloc_trim(0);
}

// For a program whose other threads allocate little next to its main thread (the reader: the
// render workers, the page consumer, the background readers), called once at the start, before
// any thread. By default each thread that allocates may get an arena of its own (up to eight per
// processor), and each keeps what it once held: the reader's threads left a 5 MiB arena
// resident after the start. The other threads share one arena here.
constexpr int kThreadArenas = 2; // the main thread's and one for all the others
// For a program that must keep going near its address-space limit (runnel under a cap): a new
// arena reserves 64 MiB of address space at once, and a thread whose arena cannot be made gets
// none at all, every one of its allocations then mapped and unmapped alone, a page's reading
// crawling for minutes. All threads share the main arena there, which grows by what it needs.
constexpr int kOneArena = 1;

inline void shareThreadArenas(int arenas = kThreadArenas) {
#ifdef M_ARENA_MAX
    mallopt(M_ARENA_MAX, arenas);
#endif
}

// One arena only where the process runs under an address-space cap. Without one, a thread that
// reads pages ahead of the thread laying them out allocates as much as the other, and on one
// arena the two waited on its lock many times a page: a run took half again to twice the
// processor time.
inline void shareThreadArenasWithinAddressSpace() {
    rlimit addressSpace{};
    const bool capped =
        getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY;
    shareThreadArenas(capped ? kOneArena : kThreadArenas);
}

} // namespace processtuning
