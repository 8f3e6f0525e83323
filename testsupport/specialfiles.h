// Files that are not regular, for the tests of writers that must write into them or leave them
// alone: a FIFO with a reader on its other end, and a stand-in for the null device (never the
// real one). Plain C++, no Qt.
//
//   mkfifo(path, 0600);
//   testsupport::FifoReader reader(path);   // reads on a thread of its own
//   ... write the export to path ...
//   EXPECT_EQ(reader.finish(), expected);   // everything the writer sent
#pragma once

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

// Holds the FIFO open for reading from the start (without waiting for a writer) and reads what
// writers send on a thread of its own, until the last writer has gone, or until it holds
// keepBytes when a reader that leaves early is wanted. finish() returns what was read; it never
// waits for ever: a writer that never came (or replaced the FIFO instead of writing into it) only
// leaves the result empty.
class FifoReader {
public:
    explicit FifoReader(const std::string& path, size_t keepBytes = SIZE_MAX)
        : m_fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
        m_thread = std::thread([this, keepBytes] { readUntilDone(keepBytes); });
    }
    ~FifoReader() { finish(); }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    // What was read, once the writer is done: the rest in the pipe is taken, then reading ends.
    std::string finish() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_read;
    }

private:
    // Linux reports the FIFO readable, or hung up, only once a writer has come: until then poll
    // waits, and read is not asked.
    void readUntilDone(size_t keepBytes) {
        char buffer[1 << 16];
        while (m_fd >= 0) {
            pollfd fd{m_fd, POLLIN, 0};
            const int ready = ::poll(&fd, 1, 20);
            const bool stopping = m_stop;
            if (ready <= 0 && !stopping)
                continue;
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n > 0)
                m_read.append(buffer, size_t(n));
            const bool ended = n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR);
            const bool drained = stopping && n < 0 && errno == EAGAIN;
            if (ended || drained || m_read.size() >= keepBytes) {
                ::close(m_fd);
                m_fd = -1;
            }
        }
    }

    int m_fd;
    std::string m_read;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A character device with the null device's numbers (1, 3) at path: what is written into it is
// dropped. Only root can make one, and only where the file system allows devices; false with
// the reason otherwise.
inline bool makeNullDevice(const std::string& path, std::string* why) {
    if (::geteuid() != 0) {
        *why = "making a device node needs root";
        return false;
    }
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        *why = std::string("mknod: ") + std::strerror(errno);
        return false;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        *why = std::string("the device cannot be opened here: ") + std::strerror(errno);
        ::unlink(path.c_str());
        return false;
    }
    ::close(fd);
    return true;
}

} // namespace testsupport
