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
// than in any of MuPDF's own text functions. The free path is one atomic exchange and a plain
// store; a thread that finds the lock held (held briefly: the longest is a glyph's rendering)
// spins a little, then yields, then naps.
class EngineLock {
public:
    void lock() {
        if (!m_held.exchange(true, std::memory_order_acquire))
            return;
        wait();
    }
    void unlock() { m_held.store(false, std::memory_order_release); }

private:
    void wait() {
        for (unsigned tries = 0;; ++tries) {
            while (m_held.load(std::memory_order_relaxed)) {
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
            if (!m_held.exchange(true, std::memory_order_acquire))
                return;
        }
    }
    std::atomic<bool> m_held{false};
};

EngineLock g_locks[FZ_LOCK_MAX];

// How often the calling thread has taken each lock and not yet given it back. MuPDF may take a
// lock its own thread holds: a FreeType allocation (under the font lock) that fails makes the
// scavenging allocator evict the store, and a font evicted there is dropped, which takes the font
// lock again. A plain lock waited for itself there for ever; a nested take by the holder only
// counts, as MuPDF allows its locks to be recursive.
thread_local int t_held[FZ_LOCK_MAX] = {};

void lockFn(void*, int lock)
{
    if (t_held[lock]++ == 0)
        g_locks[lock].lock();
}
void unlockFn(void*, int lock)
{
    if (--t_held[lock] == 0)
        g_locks[lock].unlock();
}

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

struct ThreadContext {
    fz_context* ctx = nullptr;
    ~ThreadContext()
    {
        fz_drop_context(ctx);
        ctx = nullptr; // a late call on this thread clones afresh instead of using the dropped one
    }
};

} // namespace

bool holdsFontLock() { return t_held[FZ_LOCK_FREETYPE] > 0; }

fz_context* mu()
{
    thread_local ThreadContext local;
    if (!local.ctx) {
        local.ctx = fz_clone_context(baseContext());
        if (!local.ctx)
            throw std::bad_alloc();
        fz_set_warning_callback(local.ctx, warningFn, nullptr);
        fz_set_error_callback(local.ctx, errorFn, nullptr);
    }
    return local.ctx;
}

void muEmptyStore() { fz_empty_store(mu()); }

namespace detail {
void rethrowCaught(fz_context* ctx)
{
    throw MuError(fz_caught(ctx), fz_caught_message(ctx));
}
} // namespace detail

} // namespace docora
