// The MuPDF contexts of the engine: one base context with locks, cloned once per thread.
//
// The base context lives for the whole process (never dropped), so a thread's clone can be
// dropped at thread exit in any order. MuPDF errors never leave this layer: muCall runs one
// MuPDF call inside fz_try and rethrows a failure as MuError, which the entry guard turns into
// the entry's failure result. Lambdas passed to muCall must hold no C++ objects with destructors
// (the error path is a longjmp).
#pragma once

#include <mupdf/fitz.h>

#include <stdexcept>
#include <type_traits>
#include <string>

namespace docora {

struct MuError : std::runtime_error {
    MuError(int code, const std::string& what) : std::runtime_error(what), code(code) {}
    int code; // FZ_ERROR_*
};

// The calling thread's context (a clone of the base context, created on first use).
fz_context* mu();

// Whether the calling thread holds the engine's font lock: what it allocates then is FreeType's.
bool holdsFontLock();

// Drops MuPDF's resource store (fonts, images, glyphs); used by shut-down and 126.
void muEmptyStore();

namespace detail {
[[noreturn]] void rethrowCaught(fz_context* ctx);
}

// Runs f (one or a few MuPDF calls) under fz_try; a MuPDF error becomes MuError.
template <class F> auto muCall(F&& f) -> decltype(f(mu()))
{
    fz_context* ctx = mu();
    if constexpr (std::is_void_v<decltype(f(ctx))>) {
        fz_try(ctx) { f(ctx); }
        fz_catch(ctx) { detail::rethrowCaught(ctx); }
    } else {
        decltype(f(ctx)) result{};
        fz_try(ctx) { result = f(ctx); }
        fz_catch(ctx) { detail::rethrowCaught(ctx); }
        return result;
    }
}

} // namespace docora
