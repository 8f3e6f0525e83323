#include "markupfile.h"

#include <cstdio>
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

bool MarkupFile::commit() {
    if (m_fd < 0)
        return false;
    // mkstemp creates the file 0600: keep the mode of the file we replace, else an ordinary 0644.
    struct stat old {};
    fchmod(m_fd, ::stat(m_path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 || std::rename(m_tempName.data(), m_path.c_str()) != 0) {
        ::unlink(m_tempName.data());
        return false;
    }
    return true;
}
