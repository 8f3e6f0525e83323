// A file that one thread writes while others read it from the start: the writer says how far it
// has written, and a reader that reaches that point waits (asleep) for more or for the end. The
// file is opened for reading as soon as the writer creates it, so a reader keeps it when it is
// renamed into place or removed. Nothing here throws except std::bad_alloc.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>

class MarkupFollow {
public:
    MarkupFollow() = default;
    ~MarkupFollow();
    MarkupFollow(const MarkupFollow&) = delete;
    MarkupFollow& operator=(const MarkupFollow&) = delete;

    // The writer: the file it has just created at path. Only the first file is followed; false
    // for any later one, or when it cannot be opened for reading.
    bool attach(const std::string& path);
    // The writer: the bytes of the file that are written whole so far.
    void wrote(size_t total);
    // No more bytes come (also when no file was ever attached). Whoever runs the writer says so
    // on every path, or readers wait for ever.
    void finish();

    // The bytes written past offset; waits while there are none and the writer has not
    // finished. 0 at the end of what was written, or when no file was attached.
    size_t waitPast(size_t offset);
    // Up to size bytes from offset into `into`, of those written (no waiting): the bytes read.
    size_t read(size_t offset, char* into, size_t size);

private:
    std::mutex m_mutex;
    std::condition_variable m_moved; // more written, or the end
    int m_fd = -1;                   // kept open until the object goes
    bool m_attached = false;
    size_t m_written = 0;
    bool m_finished = false;
};
