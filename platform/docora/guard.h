// The one wrapper every entry runs its body in: any C++ or MuPDF error (MuError) is logged and
// turned into the entry's failure result, so nothing unwinds across the C boundary.
#pragma once

#include "enginelog.h"
#include "mucontext.h"

#include <exception>
#include <new>

namespace docora {

template <class R, class F> R guarded(int entry, R failure, F&& body) noexcept
{
    try {
        return body();
    } catch (const MuError& e) {
        logLine(3, "entry %d: %s", entry, e.what());
    } catch (const std::bad_alloc&) {
        logLine(2, "entry %d: out of memory", entry);
    } catch (const std::exception& e) {
        logLine(3, "entry %d: %s", entry, e.what());
    } catch (...) {
        logLine(3, "entry %d: unknown failure", entry);
    }
    return failure;
}

template <class F> void guardedVoid(int entry, F&& body) noexcept
{
    guarded(entry, 0, [&] {
        body();
        return 0;
    });
}

} // namespace docora
