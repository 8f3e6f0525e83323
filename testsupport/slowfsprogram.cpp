// A slow file system for tests: shows one folder read-only at a mount point, each open taking
// --open-ms and each read --read-ms for every 64 KiB it asks for (a network share that answers
// slowly). Every read is also written to --log as one line "<process> <thread> <offset> <size>"
// when it begins, so a test can tell which program and which of its threads read what. Reads are
// passed on as asked (direct I/O): the kernel's cache does not hide a second read of the same
// bytes.
//
//   testsupport_slowfs_program SOURCE MOUNTPOINT [--open-ms N] [--read-ms N] [--log FILE]
//
// Runs in the foreground until the mount point is unmounted (fusermount3 -u) or it gets SIGTERM.
#define FUSE_USE_VERSION 31

#include <fuse3/fuse.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string g_source;
int g_openMs = 300;
int g_readMsPer64k = 400;
FILE* g_log = nullptr;
std::mutex g_logMutex;

std::string sourcePath(const char* path) {
    return g_source + path;
}

void pause(int ms) {
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The process a thread belongs to (its Tgid), or the thread itself when /proc does not say.
long processOf(long thread) {
    std::ifstream status("/proc/" + std::to_string(thread) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Tgid:", 0) == 0)
            return std::strtol(line.c_str() + 5, nullptr, 10);
    return thread;
}

int slowGetattr(const char* path, struct stat* st, fuse_file_info*) {
    return ::lstat(sourcePath(path).c_str(), st) == 0 ? 0 : -errno;
}

int slowReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
                fuse_readdir_flags) {
    DIR* dir = ::opendir(sourcePath(path).c_str());
    if (!dir)
        return -errno;
    while (const dirent* entry = ::readdir(dir))
        fill(buffer, entry->d_name, nullptr, 0, fuse_fill_dir_flags(0));
    ::closedir(dir);
    return 0;
}

int slowOpen(const char* path, fuse_file_info* info) {
    if ((info->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    pause(g_openMs);
    const int fd = ::open(sourcePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    info->fh = uint64_t(fd);
    info->direct_io = 1;
    return 0;
}

int slowRead(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* info) {
    if (g_log) {
        const long thread = long(fuse_get_context()->pid);
        std::lock_guard<std::mutex> lock(g_logMutex);
        std::fprintf(g_log, "%ld %ld %lld %zu\n", processOf(thread), thread, (long long)offset,
                     size);
        std::fflush(g_log);
    }
    pause(int((size + 65535) / 65536) * g_readMsPer64k);
    const ssize_t n = ::pread(int(info->fh), buffer, size, offset);
    return n < 0 ? -errno : int(n);
}

int slowRelease(const char*, fuse_file_info* info) {
    ::close(int(info->fh));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SOURCE MOUNTPOINT [--open-ms N] [--read-ms N] [--log FILE]\n",
                     argv[0]);
        return 2;
    }
    g_source = argv[1];
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--open-ms")
            g_openMs = std::atoi(argv[i + 1]);
        else if (option == "--read-ms")
            g_readMsPer64k = std::atoi(argv[i + 1]);
        else if (option == "--log")
            g_log = std::fopen(argv[i + 1], "a");
    }
    fuse_operations operations = {};
    operations.getattr = slowGetattr;
    operations.readdir = slowReaddir;
    operations.open = slowOpen;
    operations.read = slowRead;
    operations.release = slowRelease;
    // Foreground, several requests at once (as a share serves several readers), read-only.
    std::vector<char*> args = {argv[0], argv[2], const_cast<char*>("-f"),
                               const_cast<char*>("-o"), const_cast<char*>("ro,default_permissions")};
    return fuse_main(int(args.size()), args.data(), &operations, nullptr);
}
