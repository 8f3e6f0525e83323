// A folder on a small file system of its own (tmpfs), to make writes fail as on a full disk (or
// a read-only one).
// Mounting needs the right to mount (root, as on the build machine); where it is missing,
// mounted() is false and why() says so, for GTEST_SKIP. fill() takes every byte left; the mount
// goes with the object (lazily, so a file still open cannot keep it). Plain C++, no Qt.
#pragma once

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

class FullFolder {
public:
    // path: the folder to mount over (made when missing; its own content is hidden meanwhile).
    explicit FullFolder(const std::string& path, unsigned kilobytes = 256) : m_path(path)
    {
        std::string made;
        for (size_t at = 1; at != std::string::npos; at = path.find('/', at + 1)) {
            made = path.substr(0, path.find('/', at));
            ::mkdir(made.c_str(), 0755);
        }
        ::mkdir(path.c_str(), 0755);
        const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
        if (::mount("palimo-test", path.c_str(), "tmpfs", 0, options.c_str()) == 0)
            m_mounted = true;
        else
            m_why = "cannot mount a small file system at " + path + ": " + std::strerror(errno);
    }
    ~FullFolder()
    {
        if (m_mounted)
            ::umount2(m_path.c_str(), MNT_DETACH);
    }
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& why() const { return m_why; }
    const std::string& path() const { return m_path; }

    // Writes a filler file until the file system refuses another byte.
    void fill()
    {
        const std::string filler = m_path + "/.filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return;
        char block[4096] = {};
        for (size_t size = sizeof block; size > 0; size /= 2)
            while (::write(fd, block, size) == ssize_t(size)) {
            }
        ::close(fd);
    }
    // Makes the file system read-only (for everyone, root too); false when it cannot.
    bool makeReadOnly()
    {
        return m_mounted &&
               ::mount(nullptr, m_path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Gives the filler's room back.
    void release() { ::unlink((m_path + "/.filler").c_str()); }

private:
    std::string m_path;
    std::string m_why;
    bool m_mounted = false;
};

} // namespace testsupport
