// The one wrapper every entry runs its body in: any C++ or MuPDF error (MuError) is logged and
// turned into the entry's failure result, so nothing unwinds across the C boundary. A failed
// allocation is counted as the engine's running out of memory (memoryfailures.h), and an entry
// that MuPDF let go on past one says so in the log: its result may lack what it could not make.
#pragma once

#include "enginelog.h"
#include "memoryfailures.h"
#include "mucontext.h"

#include <exception>
#include <new>

namespace docora {

template <class R, class F> R guarded(int entry, R failure, F&& body) noexcept
{
    const long failures = memoryFailures(false);
    try {
        R result = body();
        if (memoryFailures(false) != failures)
            logLine(2, "entry %d: out of memory on the way", entry);
        return result;
    } catch (const MuError& e) {
        logLine(3, "entry %d: %s", entry, e.what());
    } catch (const std::bad_alloc&) {
        noteOutOfMemory();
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
