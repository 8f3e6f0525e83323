// A file written in pieces that appears whole or not at all: the text goes to a private unnamed
// file in the target's folder (savetarget::Save), which commit() puts in the target's place by
// the rules of savetarget.h; a run killed midway leaves nothing behind. A regular file that is
// replaced keeps its permission bits; a new one gets 0666 less the umask. A FIFO or character
// device at the path is written into directly as the text comes (the reader at a FIFO gets it
// page by page, and the export waits for one to come); a folder, socket or the like is refused,
// and so is another user's FIFO or device: the file is not ok() from the start. Whatever is not
// committed is removed when the object goes. Nothing here throws except std::bad_alloc.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace savetarget {
class Save;
}

class MarkupFile {
public:
    // Opens the temporary file or the stream.
    explicit MarkupFile(const std::string& path);
    ~MarkupFile(); // what was not committed goes
    MarkupFile(const MarkupFile&) = delete;
    MarkupFile& operator=(const MarkupFile&) = delete;

    // False once the file could not be opened or a write failed.
    bool ok() const;
    // True when the text goes straight into a FIFO or device, which gets each piece as it is
    // appended; a regular file appears only at commit().
    bool intoStream() const;
    bool append(const std::string& text);
    // Closes the file and puts it in place; false (and nothing left behind) on failure.
    bool commit();

private:
    std::unique_ptr<savetarget::Save> m_save;
};
