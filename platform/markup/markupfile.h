// A file written in pieces that appears whole or not at all: the text goes to a private
// temporary file beside the target, which commit() renames over the target. A file that is
// replaced keeps its permission bits; a new one is 0644. Whatever is not committed is removed
// when the object goes. Nothing here throws except std::bad_alloc.
#pragma once

#include <string>
#include <vector>

class MarkupFile {
public:
    explicit MarkupFile(const std::string& path); // opens the temporary file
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
    std::vector<char> m_tempName;
    int m_fd = -1;
};
