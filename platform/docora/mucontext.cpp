#include "mucontext.h"

#include "enginelog.h"

#include <atomic>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace docora {
namespace {

// MuPDF takes one of its locks several times per glyph (font keep/drop, glyph advances, the
// allocator), almost always uncontended. A futex word with the uncontended path inline costs a
// few instructions where the mutex route through the callback cost about seventy per pair.
// state: 0 free, 1 held, 2 held with waiters possible.
class EngineLock {
public:
    void lock() {
        int c = 0;
        if (m_state.compare_exchange_strong(c, 1, std::memory_order_acquire))
            return;
        if (c != 2)
            c = m_state.exchange(2, std::memory_order_acquire);
        while (c != 0) {
            futex(FUTEX_WAIT_PRIVATE, 2);
            c = m_state.exchange(2, std::memory_order_acquire);
        }
    }
    void unlock() {
        if (m_state.fetch_sub(1, std::memory_order_release) != 1) {
            m_state.store(0, std::memory_order_release);
            futex(FUTEX_WAKE_PRIVATE, 1);
        }
    }

private:
    void futex(int op, int value) {
        syscall(SYS_futex, reinterpret_cast<int*>(&m_state), op, value, nullptr, nullptr, 0);
    }
    std::atomic<int> m_state{0};
    static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);
};

EngineLock g_locks[FZ_LOCK_MAX];

void lockFn(void*, int lock) { g_locks[lock].lock(); }
void unlockFn(void*, int lock) { g_locks[lock].unlock(); }

void warningFn(void*, const char* message) { logLine(4, "mupdf warning: %s", message); }
void errorFn(void*, const char* message) { logLine(3, "mupdf error: %s", message); }

fz_context* baseContext()
{
    // Created once, never dropped: clones of exiting threads may outlive any shut-down.
    static fz_context* base = [] {
        static fz_locks_context locks{nullptr, lockFn, unlockFn};
        fz_context* ctx = fz_new_context(nullptr, &locks, 256u << 20);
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
    ~ThreadContext() { fz_drop_context(ctx); }
};

} // namespace

fz_context* mu()
{
    thread_local ThreadContext local;
    if (!local.ctx) {
        local.ctx = fz_clone_context(baseContext());
        if (!local.ctx)
            throw std::bad_alloc();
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
