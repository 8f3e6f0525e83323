// Sends standard output to /dev/null while alive: the pipelines print progress lines there,
// which would otherwise break into the benchmark report.
#pragma once

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace bench {

class QuietStdout {
public:
    QuietStdout() : m_saved(dup(1)) {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(m_saved, 1);
        close(m_saved);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int m_saved;
};

} // namespace bench
