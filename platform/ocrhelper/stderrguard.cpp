/*
 * Points descriptor 2 at the null device for the guard's lifetime and keeps a duplicate of the
 * original, through which fail() writes and which the destructor puts back.
 */
#include "stderrguard.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

StderrGuard::StderrGuard() {
    // Flushed before the switch, so text already buffered still reaches the original stream.
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        dup2(null, STDERR_FILENO);
        close(null);
    }
}

StderrGuard::~StderrGuard() {
    if (saved_ < 0)
        return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
}

void StderrGuard::fail(const std::string& message) const {
    const int fd = saved_ >= 0 ? saved_ : STDERR_FILENO;
    const std::string line = message + "\n";
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = write(fd, line.data() + done, line.size() - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
}
