// A slow file system for tests: shows one folder read-only at a mount point, each open taking
// --open-ms and each read --read-ms for every 64 KiB it asks for (a network share that answers
// slowly). Every request (getattr, open, read, readdir, statfs, ...) is also written to --log
// when it begins, as one line "<process> <thread> <request> <offset> <size> <path>" (offset and
// size 0 but for a read), so a test can tell which program and which of its threads asked for
// what. Reads are passed on as asked (direct I/O): the kernel's cache does not hide a second read
// of the same bytes.
//
// With --one-at-a-time it answers one request after the other, as a share behind one connection
// does: a request waits for the one before it (a file's attributes for a read of the bulk), and
// the kernel keeps no attributes or names, so every look at the file reaches the log.
//
//   testsupport_slowfs_program SOURCE MOUNTPOINT [--open-ms N] [--read-ms N] [--log FILE]
//                              [--one-at-a-time]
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
#include <sys/statvfs.h>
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

// Writes one line for the request that fuse_get_context() describes (its pid is the thread).
void logRequest(const char* request, const char* path, long long offset = 0, size_t size = 0) {
    if (!g_log)
        return;
    const long thread = long(fuse_get_context()->pid);
    const long process = processOf(thread);
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::fprintf(g_log, "%ld %ld %s %lld %zu %s\n", process, thread, request, offset, size, path);
    std::fflush(g_log);
}

int slowGetattr(const char* path, struct stat* st, fuse_file_info*) {
    logRequest("getattr", path);
    return ::lstat(sourcePath(path).c_str(), st) == 0 ? 0 : -errno;
}

int slowReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
                fuse_readdir_flags) {
    logRequest("readdir", path);
    DIR* dir = ::opendir(sourcePath(path).c_str());
    if (!dir)
        return -errno;
    while (const dirent* entry = ::readdir(dir))
        fill(buffer, entry->d_name, nullptr, 0, fuse_fill_dir_flags(0));
    ::closedir(dir);
    return 0;
}

int slowOpen(const char* path, fuse_file_info* info) {
    logRequest("open", path);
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

int slowRead(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* info) {
    logRequest("read", path, (long long)offset, size);
    pause(int((size + 65535) / 65536) * g_readMsPer64k);
    const ssize_t n = ::pread(int(info->fh), buffer, size, offset);
    return n < 0 ? -errno : int(n);
}

int slowRelease(const char* path, fuse_file_info* info) {
    logRequest("release", path);
    ::close(int(info->fh));
    return 0;
}

int slowOpendir(const char* path, fuse_file_info*) {
    logRequest("opendir", path);
    return 0;
}

int slowReleasedir(const char* path, fuse_file_info*) {
    logRequest("releasedir", path);
    return 0;
}

int slowStatfs(const char* path, struct statvfs* st) {
    logRequest("statfs", path);
    return ::statvfs(sourcePath(path).c_str(), st) == 0 ? 0 : -errno;
}

int slowAccess(const char* path, int mode) {
    logRequest("access", path);
    return ::access(sourcePath(path).c_str(), mode) == 0 ? 0 : -errno;
}

int slowReadlink(const char* path, char* buffer, size_t size) {
    logRequest("readlink", path);
    const ssize_t n = ::readlink(sourcePath(path).c_str(), buffer, size - 1);
    if (n < 0)
        return -errno;
    buffer[n] = '\0';
    return 0;
}

int slowGetxattr(const char* path, const char*, char*, size_t) {
    logRequest("getxattr", path);
    return -ENODATA;
}

int slowListxattr(const char* path, char*, size_t) {
    logRequest("listxattr", path);
    return 0;
}

int slowFlush(const char* path, fuse_file_info*) {
    logRequest("flush", path);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: %s SOURCE MOUNTPOINT [--open-ms N] [--read-ms N] [--log FILE] "
                     "[--one-at-a-time]\n",
                     argv[0]);
        return 2;
    }
    g_source = argv[1];
    bool oneAtATime = false;
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--one-at-a-time") {
            oneAtATime = true;
            continue;
        }
        if (i + 1 >= argc)
            break;
        if (option == "--open-ms")
            g_openMs = std::atoi(argv[i + 1]);
        else if (option == "--read-ms")
            g_readMsPer64k = std::atoi(argv[i + 1]);
        else if (option == "--log")
            g_log = std::fopen(argv[i + 1], "a");
        ++i;
    }
    fuse_operations operations = {};
    operations.getattr = slowGetattr;
    operations.readdir = slowReaddir;
    operations.open = slowOpen;
    operations.read = slowRead;
    operations.release = slowRelease;
    operations.opendir = slowOpendir;
    operations.releasedir = slowReleasedir;
    operations.statfs = slowStatfs;
    operations.access = slowAccess;
    operations.readlink = slowReadlink;
    operations.getxattr = slowGetxattr;
    operations.listxattr = slowListxattr;
    operations.flush = slowFlush;
    // Foreground, several requests at once (as a share serves several readers), read-only; or
    // one at a time with nothing kept by the kernel.
    std::vector<char*> args = {argv[0], argv[2], const_cast<char*>("-f"),
                               const_cast<char*>("-o"), const_cast<char*>("ro,default_permissions")};
    if (oneAtATime) {
        args.push_back(const_cast<char*>("-s"));
        args.push_back(const_cast<char*>("-o"));
        args.push_back(const_cast<char*>("attr_timeout=0,entry_timeout=0,negative_timeout=0"));
    }
    return fuse_main(int(args.size()), args.data(), &operations, nullptr);
}
