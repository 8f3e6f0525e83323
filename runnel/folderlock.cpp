#include "folderlock.h"

#include "api/logger.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace runnel {

std::string userLockFolder() {
    return TesselOwnPrivateFolder("/tmp/runnel-locks-" + std::to_string(::geteuid()));
}

std::string folderLockPath(int folderFd) {
    struct stat folder {};
    if (::fstat(folderFd, &folder) != 0 || !S_ISDIR(folder.st_mode))
        return std::string();
    const std::string privateFolder = userLockFolder();
    if (privateFolder.empty())
        return std::string();
    char name[64];
    std::snprintf(name, sizeof name, "/runnel-%llx-%llx.lock",
                  static_cast<unsigned long long>(folder.st_dev),
                  static_cast<unsigned long long>(folder.st_ino));
    return privateFolder + name;
}

int openFolderLock(int folderFd) {
    const std::string path = folderLockPath(folderFd);
    if (path.empty())
        return -1;
    constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = -1;
    // Taken as it is, else made new: a run that makes it at the same moment wins, and this one
    // takes the file that run made.
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
        fd = ::open(path.c_str(), kFlags);
        if (fd < 0 && errno == ENOENT)
            fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
        if (fd < 0 && errno != ENOENT && errno != EEXIST && errno != EINTR)
            return -1;
    }
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

namespace {

// Whether path still names the file open at fd: a run that removed the file meanwhile leaves the
// lock taken on a file nobody else will find.
bool stillNamed(int fd, const std::string& path) {
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// flock without giving up on a signal.
bool lockFile(int fd, int how) {
    int result;
    while ((result = ::flock(fd, how)) != 0 && errno == EINTR) {
    }
    return result == 0;
}

} // namespace

FolderLockHold::FolderLockHold(int folderFd, const std::function<void()>& whenAlone)
    : m_path(folderLockPath(folderFd)) {
    // Each turn either holds the file its name leads to or found it removed by a run that ended
    // meanwhile: a turn is taken again only after another run's work.
    while (!m_path.empty()) {
        m_fd = openFolderLock(folderFd);
        if (m_fd < 0)
            return;
        if (lockFile(m_fd, LOCK_EX | LOCK_NB)) {
            if (!stillNamed(m_fd, m_path)) {
                ::close(m_fd);
                m_fd = -1;
                continue;
            }
            whenAlone();
        }
        // Waits at most for another run's clean-up: only the user's runs can hold the lock. Going
        // from exclusive to shared may let the lock go for a moment, so the name is checked after.
        if (lockFile(m_fd, LOCK_SH) && stillNamed(m_fd, m_path))
            return;
        ::close(m_fd);
        m_fd = -1;
    }
}

FolderLockHold::~FolderLockHold() {
    if (m_fd < 0)
        return;
    // Exclusive at once only when no other run holds the file; while this run holds it so, no
    // run can remove or replace what the name leads to.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(m_fd, m_path))
        ::unlink(m_path.c_str());
    ::close(m_fd); // releases the lock
}

} // namespace runnel
