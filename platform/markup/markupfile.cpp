#include "markupfile.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

MarkupFile::MarkupFile(const std::string& path) : m_path(path) {
    const std::string pattern = path + ".XXXXXX";
    m_tempName.assign(pattern.begin(), pattern.end());
    m_tempName.push_back('\0');
    m_fd = mkstemp(m_tempName.data());
}

MarkupFile::~MarkupFile() {
    discard();
}

void MarkupFile::discard() {
    if (m_fd < 0)
        return;
    ::close(m_fd);
    ::unlink(m_tempName.data());
    m_fd = -1;
}

bool MarkupFile::append(const std::string& text) {
    size_t done = 0;
    while (m_fd >= 0 && done < text.size()) {
        const ssize_t n = ::write(m_fd, text.data() + done, text.size() - done);
        if (n <= 0)
            discard();
        else
            done += size_t(n);
    }
    return m_fd >= 0;
}

namespace {

// Over an empty file, such as a name claimed before its text is written, the two files swap
// places and the empty one goes: ext4 writes a file renamed over another to disk at once, to
// keep the other's content safe, which for a file of a hundred megabytes costs a tenth of a
// second and all its writing, and an empty file has no content to keep. False when the target
// is anything else or the file system cannot swap.
bool swapWithEmpty(const char* temp, const std::string& target) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0)
        return false;
    if (::renameat2(AT_FDCWD, temp, AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0)
        return false;
    ::unlink(temp); // now the empty file
    return true;
}

} // namespace

bool MarkupFile::commit() {
    if (m_fd < 0)
        return false;
    // mkstemp creates the file 0600: keep the mode of the file we replace, else an ordinary 0644.
    struct stat old {};
    fchmod(m_fd, ::stat(m_path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0
        || (!swapWithEmpty(m_tempName.data(), m_path)
            && std::rename(m_tempName.data(), m_path.c_str()) != 0)) {
        ::unlink(m_tempName.data());
        return false;
    }
    return true;
}
