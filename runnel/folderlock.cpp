#include "folderlock.h"

#include "api/logger.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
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

} // namespace runnel
