#include "mucontext.h"

#include "enginelog.h"
#include "memoryfailures.h"

#include <atomic>

#include <sched.h>
#include <time.h>

namespace docora {
namespace {

// MuPDF takes one of its locks several times per glyph (font keep/drop, glyph advances, the
// allocator) and nearly never finds it held: text reading spent more time in the lock callback
// than in any of MuPDF's own text functions. The free path is one compare-and-swap to take and
// a store to give back; a thread that finds the lock held (held briefly: the longest is a
// glyph's rendering) spins a little, then yields, then naps, out of line.
//
// MuPDF may take a lock its own thread holds: a FreeType allocation (under the font lock) that
// fails makes the scavenging allocator evict the store, and a font evicted there is dropped,
// which takes the font lock again. A plain lock waited for itself there for ever; a nested take
// by the holder only counts, as MuPDF allows its locks to be recursive. The lock keeps its
// holder's id, so only a take that finds the lock held asks whether the taker holds it.
//
// Each lock is its holder (null while free) and the holder's takes beyond its first, which only
// the holder touches; apart, so that a lock's index is all its address needs.
struct Locks {
    std::atomic<const void*> holders[FZ_LOCK_MAX];
    long nested[FZ_LOCK_MAX];
} g_locks; // one base address for both

// The calling thread's id for the locks, the same whether MuPDF calls them from the thread's
// own context or from the base context (FreeType's allocations, on any thread): the thread
// pointer, one register read, which differs between live threads; elsewhere the address of a
// thread-local byte without a destructor, which needs no first-use guard.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__aarch64__))
inline const void* threadId() { return __builtin_thread_pointer(); }
#else
thread_local char t_lockId;
inline const void* threadId() { return &t_lockId; }
#endif

__attribute__((noinline)) void lockHeld(int lock, const void* taker, const void* holder)
{
    if (holder == taker) {
        ++g_locks.nested[lock];
        return;
    }
    std::atomic<const void*>& h = g_locks.holders[lock];
    for (unsigned tries = 0;; ++tries) {
        while (h.load(std::memory_order_relaxed) != nullptr) {
            if (tries < 64) {
#if defined(__x86_64__) || defined(__i386__)
                __builtin_ia32_pause();
#endif
            } else if (tries < 256) {
                sched_yield();
            } else {
                const timespec nap{0, 50 * 1000};
                nanosleep(&nap, nullptr);
            }
            ++tries;
        }
        holder = nullptr;
        if (h.compare_exchange_weak(holder, taker, std::memory_order_acquire,
                                    std::memory_order_relaxed))
            return;
    }
}

void lockFn(void*, int lock)
{
    const void* taker = threadId();
    const void* holder = nullptr;
    if (!g_locks.holders[lock].compare_exchange_strong(holder, taker, std::memory_order_acquire,
                                                       std::memory_order_relaxed))
        lockHeld(lock, taker, holder);
}

__attribute__((noinline)) void nestedGiveBack(int lock) { --g_locks.nested[lock]; }

void unlockFn(void*, int lock)
{
    if (__builtin_expect(g_locks.nested[lock] != 0, 0))
        return nestedGiveBack(lock); // out of line: the usual release is a compare and a store
    g_locks.holders[lock].store(nullptr, std::memory_order_release);
}

// The calling thread's context as mu() reads it: a plain pointer, which needs no first-use
// guard (the record below, with its destructor, does); null until the clone is made and after
// the thread's end dropped it.
thread_local fz_context* t_context = nullptr;

struct ThreadContext {
    fz_context* ctx = nullptr;
    ~ThreadContext()
    {
        fz_drop_context(ctx);
        ctx = nullptr; // a late call on this thread clones afresh instead of using the dropped one
        t_context = nullptr;
    }
};

thread_local ThreadContext t_thread;

void warningFn(void*, const char* message) { logLine(4, "mupdf warning: %s", message); }
void errorFn(void*, const char* message)
{
    // Called as the error is thrown, whoever catches it: MuPDF goes on without what it was
    // making, so a failed allocation is counted here or nowhere.
    noteMuError();
    logLine(3, "mupdf error: %s", message);
}

fz_context* baseContext()
{
    // Created once, never dropped: clones of exiting threads may outlive any shut-down.
    static fz_context* base = [] {
        static fz_locks_context locks{nullptr, lockFn, unlockFn};
        fz_context* ctx = fz_new_context(countingAllocator(), &locks, 256u << 20);
        if (!ctx)
            throw std::bad_alloc();
        fz_set_warning_callback(ctx, warningFn, nullptr);
        fz_set_error_callback(ctx, errorFn, nullptr);
        fz_try(ctx) { fz_register_document_handlers(ctx); }
        fz_catch(ctx) { logLine(2, "document handlers: %s", fz_caught_message(ctx)); }
        return ctx;
    }();
    return base;
}

} // namespace

bool holdsFontLock()
{
    // Only the holder stores itself as the holder, and clears it as it lets go.
    return g_locks.holders[FZ_LOCK_FREETYPE].load(std::memory_order_relaxed) == threadId();
}

namespace {

__attribute__((noinline)) fz_context* cloneForThread()
{
    ThreadContext& local = t_thread;
    if (!local.ctx) {
        local.ctx = fz_clone_context(baseContext());
        if (!local.ctx)
            throw std::bad_alloc();
        fz_set_warning_callback(local.ctx, warningFn, nullptr);
        fz_set_error_callback(local.ctx, errorFn, nullptr);
    }
    t_context = local.ctx;
    return local.ctx;
}

} // namespace

fz_context* mu()
{
    if (fz_context* ctx = t_context)
        return ctx;
    return cloneForThread();
}

void muEmptyStore() { fz_empty_store(mu()); }

namespace detail {
void rethrowCaught(fz_context* ctx)
{
    throw MuError(fz_caught(ctx), fz_caught_message(ctx));
}
} // namespace detail

} // namespace docora
