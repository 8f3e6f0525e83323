/*
 * The writer raises a byte count under the mutex and signals; readers sleep until it passes their
 * offset, then read the file with the lock released.
 */
#include "markupfollow.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

MarkupFollow::~MarkupFollow() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool MarkupFollow::attach(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_attached || m_finished)
        return false;
    // Set before the open, so a failed open still uses up the one attempt and readers then wait
    // for finish().
    m_attached = true;
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return m_fd >= 0;
}

void MarkupFollow::wrote(size_t total) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A total below an earlier one is ignored, so the count never falls.
        m_written = std::max(m_written, total);
    }
    m_moved.notify_all();
}

void MarkupFollow::finish() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
    }
    m_moved.notify_all();
}

size_t MarkupFollow::waitPast(size_t offset) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_moved.wait(lock, [&] { return m_finished || (m_fd >= 0 && m_written > offset); });
    return m_fd >= 0 && m_written > offset ? m_written - offset : 0;
}

size_t MarkupFollow::read(size_t offset, char* into, size_t size) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_fd < 0 || m_written <= offset || size == 0)
        return 0;
    // With 100 bytes written, offset 90 and size 64, this is 10.
    const size_t wanted = std::min(size, m_written - offset);
    const int fd = m_fd; // closed only when the object goes
    lock.unlock();
    size_t done = 0;
    while (done < wanted) {
        // pread takes its own offset, so concurrent readers sharing the descriptor don't move each
        // other's position.
        const ssize_t got = ::pread(fd, into + done, wanted - done, off_t(offset + done));
        if (got > 0)
            done += size_t(got);
        else if (got == 0 || errno != EINTR)
            break;
    }
    return done;
}
