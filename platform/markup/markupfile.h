// A file written in pieces that appears whole or not at all: the text goes to a private
// temporary file beside the target, which commit() puts in the target's place by the rules of
// savetarget.h. A regular file that is replaced keeps its permission bits; a new one is 0644. A
// FIFO or character device at the path is written into directly as the text comes (the reader
// at a FIFO gets it page by page, and the export waits for one to come); a folder, socket or the
// like is refused, and the file is not ok() from the start. Whatever is not committed is removed
// when the object goes. Nothing here throws except std::bad_alloc.
#pragma once

#include <cstddef>
#include <string>

class MarkupFollow;

class MarkupFile {
public:
    // Opens the temporary file or the stream. follow, when set, is told of the temporary file
    // and of every piece written whole, for a reader of the file as it grows (a FIFO or device
    // written into is not followed).
    explicit MarkupFile(const std::string& path, MarkupFollow* follow = nullptr);
    ~MarkupFile();
    MarkupFile(const MarkupFile&) = delete;
    MarkupFile& operator=(const MarkupFile&) = delete;

    // False once the file could not be opened or a write failed.
    bool ok() const { return m_fd >= 0; }
    bool append(const std::string& text);
    // Closes the file and puts it in place; false (and nothing left behind) on failure.
    bool commit();

private:
    void discard();

    std::string m_path;
    std::string m_tempName; // empty when writing into the target directly
    int m_fd = -1;
    MarkupFollow* m_follow = nullptr; // set once it follows the temporary file
    size_t m_written = 0;
};
