// Limits for work that must not run away on bad input. They apply to the calling process, so
// call it in a process made for the purpose: a death-test statement, a fuzzing worker, or a
// child program's set-up (QProcess::setupChildProcess). The time limit ends the process with
// SIGALRM, which the parent sees as "killed by signal 14"; the memory limit makes allocations
// fail. Under AddressSanitizer the address-space limit is left off: its shadow memory alone
// reserves terabytes of address space.
#pragma once

#include <cstddef>
#include <sys/resource.h>
#include <unistd.h>

namespace testsupport {

inline bool addressSpaceLimitApplies()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

inline void limitThisProcess(std::size_t addressSpaceBytes, unsigned seconds)
{
    if (addressSpaceBytes > 0 && addressSpaceLimitApplies()) {
        const rlimit limit{rlim_t(addressSpaceBytes), rlim_t(addressSpaceBytes)};
        setrlimit(RLIMIT_AS, &limit);
    }
    if (seconds > 0)
        alarm(seconds);
}

} // namespace testsupport
