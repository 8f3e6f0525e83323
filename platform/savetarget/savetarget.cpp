#include "savetarget.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <algorithm>
#include <cctype>
#include <dirent.h>

namespace savetarget {
namespace {

// The longest file name the file systems in use take (NAME_MAX).
constexpr size_t kLongestName = 255;

// A stream that is ours to write into: a FIFO of the user's own (another user's would hand them
// the content), a character device of the user's or of the system's (a terminal, the null
// device).
bool ownStream(const struct stat& st) {
    const uid_t me = ::geteuid();
    if (S_ISFIFO(st.st_mode))
        return st.st_uid == me;
    return S_ISCHR(st.st_mode) && (st.st_uid == me || st.st_uid == 0);
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A symbolic link that may be followed: the user's own, or the system's (/dev/stdout). One that
// another user made is never followed, whatever it names: they choose where it leads, and a link
// to the null device would make a save write nothing and say it succeeded.
bool ownLink(const struct stat& st) {
    return S_ISLNK(st.st_mode) && (st.st_uid == ::geteuid() || st.st_uid == 0);
}

// A file that is not regular: written into when it is a stream of the user's, else refused.
Plan planForSpecial(const struct stat& st) {
    Plan plan;
    if (ownStream(st)) {
        plan.way = Way::WriteInto;
    } else {
        plan.way = Way::Refuse;
        plan.error = S_ISDIR(st.st_mode)                           ? EISDIR
                     : S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) ? EACCES
                                                                   : EEXIST;
    }
    return plan;
}

// Holds SIGPIPE back from the calling thread while it writes, so a FIFO whose reader has gone
// fails the write with EPIPE instead of ending the process. A SIGPIPE the write raised is taken
// back before the thread's mask is restored; one that was pending before stays pending.
class PipeSignalHeld {
public:
    PipeSignalHeld() {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        m_wasPending = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        ::pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
    }
    ~PipeSignalHeld() {
        const int error = errno;
        if (m_raised && !m_wasPending) {
            const timespec none{0, 0};
            while (::sigtimedwait(&m_pipe, nullptr, &none) < 0 && errno == EINTR) {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
        errno = error;
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;
    void raised() { m_raised = true; }

private:
    sigset_t m_pipe;
    sigset_t m_old;
    bool m_wasPending = false;
    bool m_raised = false;
};

// Everything in from (from its start) written to to.
bool copyAll(int from, int to) {
    std::vector<char> buffer(size_t(1) << 16);
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(from, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!writeAll(to, buffer.data(), size_t(n)))
            return false;
        at += n;
    }
}

bool copyInto(int from, const char* target, const Plan& plan) {
    const int out = openInto(target, plan);
    if (out < 0)
        return false;
    bool ok = copyAll(from, out);
    int error = errno;
    if (::close(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    errno = error;
    return ok;
}

// Names of staged files are taken relative to folder: a held folder's descriptor, or AT_FDCWD.
bool setMode(int folder, const std::string& staged, mode_t mode) {
    const int fd = ::openat(folder, staged.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fchmod(fd, mode) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

// Over an empty file, such as a name claimed before its text is written, the two files swap
// places and the empty one goes: ext4 writes a file renamed over another to disk at once, to
// keep the other's content safe, which for a file of a hundred megabytes costs a tenth of a
// second and all its writing, and an empty file has no content to keep. False when the file
// system cannot swap.
bool swapWithEmpty(int folder, const std::string& staged, const std::string& target) {
    if (::renameat2(folder, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0)
        return false;
    ::unlinkat(folder, staged.c_str(), 0); // now the empty file
    return true;
}

// target + "." + six characters that no other call in this process has used, unlikely to be
// taken by anyone else; whoever made the name first wins (O_EXCL) and the caller tries again.
// A target whose name leaves no room for the seven characters (a name of 249 bytes or more)
// gives the name's first bytes instead of all of it, so the longest name is still saved.
std::string freshNameBeside(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long seed = (static_cast<unsigned long long>(::getpid()) << 40) ^
                              (static_cast<unsigned long long>(counter++) << 20) ^
                              static_cast<unsigned long long>(now.tv_nsec);
    const size_t slash = target.rfind('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    std::string name = target.substr(0, std::min(target.size(), base + kLongestName - 7)) + ".";
    for (int i = 0; i < 6; ++i, seed /= 36)
        name += kLetters[seed % 36];
    return name;
}

// A named staged file is held (flock) by its writer for as long as it has the name, so that a
// clean-up of leftovers can tell it from a killed writer's: the kernel lets go of the hold when
// the writer ends in any way.
void holdStaged(int fd) {
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// Gives the unnamed file fd a fresh name beside target; the name appears already held.
bool linkBeside(int fd, const std::string& target, std::string& name) {
    holdStaged(fd);
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = freshNameBeside(target);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

} // namespace

Plan planFor(const char* path) {
    Plan plan;
    struct stat st {};
    if (path == nullptr || ::lstat(path, &st) != 0)
        return plan;
    if (S_ISREG(st.st_mode)) {
        // Another user's file is replaced by one of the user's own, without its mode: a file
        // planted readable by all must not make the user's content so.
        plan.keepMode = st.st_uid == ::geteuid();
        plan.mode = st.st_mode & 0777;
        plan.emptyFile = st.st_size == 0;
        return plan;
    }
    if (!S_ISLNK(st.st_mode))
        return planForSpecial(st);
    // Another user's link, a link to a regular file or to nothing: the link itself is replaced.
    // The file it names is not ours to write through nor to take the mode of.
    if (!ownLink(st))
        return plan;
    struct stat named {};
    if (::stat(path, &named) != 0 || S_ISREG(named.st_mode))
        return plan;
    plan = planForSpecial(named);
    plan.throughLink = plan.way == Way::WriteInto;
    return plan;
}

int openInto(const char* path, const Plan& plan) {
    if (plan.way != Way::WriteInto) {
        errno = plan.way == Way::Refuse ? plan.error : EEXIST;
        return -1;
    }
    // Without O_NOFOLLOW only where the link was asked for: a link that has taken the place of
    // a FIFO since is not followed. The file is first taken without opening it (O_PATH), so
    // whose it is is known before a FIFO's open waits for a reader: one that another user put
    // in its place since the plan is refused, not handed the content.
    // A link followed is still the one planned on, and one that may be followed: another user's
    // put in its place since is not.
    const int nofollow = plan.throughLink ? 0 : O_NOFOLLOW;
    struct stat link {};
    if (plan.throughLink && (::lstat(path, &link) != 0 || !ownLink(link))) {
        errno = EEXIST;
        return -1;
    }
    const int held = ::open(path, O_PATH | O_CLOEXEC | nofollow);
    if (held < 0)
        return -1;
    struct stat after {};
    if (plan.throughLink && (::lstat(path, &after) != 0 || !sameFile(after, link))) {
        ::close(held);
        errno = EEXIST;
        return -1;
    }
    struct stat st {};
    if (::fstat(held, &st) != 0 || !ownStream(st)) {
        const bool stream = S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode);
        ::close(held);
        errno = stream ? EACCES : EEXIST;
        return -1;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(held);
    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
    int fd;
    do
        fd = ::open(self.c_str(), flags);
    while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == ENOENT) { // no /proc: by the path, checked once open
        do
            fd = ::open(path, flags | nofollow);
        while (fd < 0 && errno == EINTR);
    }
    ::close(held);
    if (fd < 0)
        return -1;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !ownStream(opened) || !sameFile(opened, st)) {
        ::close(fd);
        errno = EEXIST;
        return -1;
    }
    return fd;
}

namespace {

// The loop of writeAll without the signal hold, for a descriptor that is no pipe.
bool writeAllUnheld(int fd, const void* data, size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, at, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        at += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

bool writeAll(int fd, const void* data, size_t size) {
    PipeSignalHeld held;
    if (writeAllUnheld(fd, data, size))
        return true;
    if (errno == EPIPE)
        held.raised();
    return false;
}

namespace {

// The umask as the "Umask:" line of /proc/self/status gives it, or -1.
int umaskFromStatus() {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[8192];
    size_t size = 0;
    while (size < sizeof text - 1) {
        const ssize_t n = ::read(fd, text + size, sizeof text - 1 - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        size += size_t(n);
    }
    ::close(fd);
    text[size] = '\0';
    const char* line = std::strstr(text, "\nUmask:");
    if (line == nullptr)
        return -1;
    char* end = nullptr;
    const long value = std::strtol(line + 7, &end, 8);
    return end == line + 7 || value < 0 || value > 0777 ? -1 : int(value);
}

} // namespace

mode_t newFileMode(mode_t mode) {
    const int mask = umaskFromStatus();
    return mode & ~mode_t(mask < 0 ? 077 : mask) & 07777;
}

int createStaged(const std::string& target, std::string& stagedName, mode_t mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = freshNameBeside(target);
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return -1;
        if (fd < 0)
            continue;
        // Held without waiting: a mode that lets others open the file lets another user lock it
        // between its making and the hold, and waiting for them would stall the save. Such a
        // file is given up for a new name. A file system without locks keeps it, as before.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) {
            stagedName = name;
            return fd;
        }
        struct stat made {};
        struct stat now {};
        if (::fstat(fd, &made) == 0 && ::lstat(name.c_str(), &now) == 0 &&
            made.st_ino == now.st_ino && made.st_dev == now.st_dev)
            ::unlink(name.c_str());
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

namespace {

// The content of the file from in folder (a descriptor, or AT_FDCWD) saved at target by Save, for
// a move across file systems; from stays for the caller to remove.
bool copyBySave(int folder, const std::string& from, const std::string& target) {
    const int in = ::openat(folder, from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return false;
    Save save;
    bool ok = save.open(target, 0666) && copyAll(in, save.fd()) && save.commit(true);
    const int error = errno;
    ::close(in);
    errno = error;
    return ok;
}

// placeStaged for the staged file named staged in folder (a descriptor, or AT_FDCWD).
bool placeStagedIn(int folder, const std::string& staged, const std::string& target) {
    const Plan plan = planFor(target.c_str());
    if (plan.way == Way::Refuse) {
        errno = plan.error;
        return false;
    }
    if (plan.way == Way::WriteInto) {
        const int in = ::openat(folder, staged.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (in < 0)
            return false;
        const bool ok = copyInto(in, target.c_str(), plan);
        const int error = errno;
        ::close(in);
        if (ok)
            ::unlinkat(folder, staged.c_str(), 0);
        errno = error;
        return ok;
    }
    if (plan.keepMode && !setMode(folder, staged, plan.mode))
        return false;
    if (plan.emptyFile && swapWithEmpty(folder, staged, target))
        return true;
    if (::renameat(folder, staged.c_str(), AT_FDCWD, target.c_str()) == 0)
        return true;
    // Staged on another file system (the private temporary folder): saved at the target as every
    // file is, by the plan for it at that moment, then removed.
    if (errno != EXDEV || !copyBySave(folder, staged, target))
        return false;
    ::unlinkat(folder, staged.c_str(), 0);
    return true;
}

} // namespace

bool placeStaged(const std::string& staged, const std::string& target) {
    return placeStagedIn(AT_FDCWD, staged, target);
}

bool placeUnnamed(int fd, const std::string& target) {
    const Plan plan = planFor(target.c_str());
    if (plan.way == Way::Refuse) {
        errno = plan.error;
        return false;
    }
    if (plan.way == Way::WriteInto)
        return copyInto(fd, target.c_str(), plan);
    // Nothing there: linked in under the name itself, which fails when something came since.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 && errno == ENOENT &&
        ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    // Named beside first, then renamed over: the target is never missing in between.
    std::string named;
    if (!linkBeside(fd, target, named))
        return false;
    if (placeStaged(named, target))
        return true;
    const int error = errno;
    ::unlink(named.c_str());
    errno = error;
    return false;
}

bool moveFile(const std::string& from, const std::string& target) {
    bool moved = false;
    // Twice at most: a link or file that came between the look and the rename is looked at again.
    for (int attempt = 0; attempt < 2 && !moved; ++attempt) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) {
                errno = S_ISDIR(st.st_mode) ? EISDIR : EEXIST;
                return false;
            }
            moved = std::rename(from.c_str(), target.c_str()) == 0; // the link itself goes
        } else {
            moved = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, target.c_str(),
                                RENAME_NOREPLACE) == 0;
            // A file system without the flag: a hard link takes only a free name.
            if (!moved && (errno == EINVAL || errno == ENOSYS) &&
                ::link(from.c_str(), target.c_str()) == 0) {
                ::unlink(from.c_str());
                moved = true;
            }
        }
        if (!moved && errno == EXDEV) {
            if (!copyBySave(AT_FDCWD, from, target))
                return false;
            ::unlink(from.c_str());
            return true;
        }
        if (!moved && errno != EEXIST)
            return false;
    }
    return moved;
}

bool removeUnheld(int folderFd, const char* name) {
    struct stat seen {};
    if (::fstatat(folderFd, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode))
        return false; // never opened: a FIFO or device is not ours to open
    const int fd = ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    struct stat now {};
    bool removed = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        // Still the file looked at: the name may have been placed and taken anew meanwhile.
        ::fstatat(folderFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, st))
        removed = ::unlinkat(folderFd, name, 0) == 0;
    ::close(fd);
    return removed;
}

namespace {

// The names in the open folder fd but "." and "..", read through a descriptor of its own so fd
// stays open; empty when it cannot be read.
std::vector<std::string> namesIn(int fd) {
    std::vector<std::string> names;
    const int listed = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (dir == nullptr) {
        if (listed >= 0)
            ::close(listed);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// Whether name is six letters or digits from at on (as createStaged and mkdtemp make them).
bool endsInSixLettersOrDigits(const std::string& name, size_t at) {
    return name.size() == at + 6 && std::all_of(name.begin() + long(at), name.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) != 0;
           });
}

} // namespace

int removeStagedLeftovers(const std::string& folder, const std::string& suffix) {
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return 0;
    std::vector<std::string> staged;
    for (const std::string& name : namesIn(dirFd)) {
        const size_t dot = name.size() >= 7 ? name.size() - 7 : std::string::npos;
        if (dot != std::string::npos && name[dot] == '.' && dot >= suffix.size() &&
            name.compare(dot - suffix.size(), suffix.size(), suffix) == 0 &&
            endsInSixLettersOrDigits(name, dot + 1))
            staged.push_back(name);
    }
    // A writer that has just made its file may not hold it yet (the moment between its creation
    // and its hold); such a file is empty, so an empty one changed in the last seconds stays.
    const time_t now = ::time(nullptr);
    int removed = 0;
    for (const std::string& name : staged) {
        struct stat st {};
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_size == 0 &&
            now - st.st_ctime < kFreshEmptySeconds)
            continue;
        removed += removeUnheld(dirFd, name.c_str()) ? 1 : 0;
    }
    ::close(dirFd);
    return removed;
}

namespace {

// The file in a staging folder its maker holds.
constexpr char kHoldName[] = ".hold";
// How deep a staging folder's content is removed; the engine writes files only.
constexpr int kDeepestStaged = 8;

// Removes everything in the open folder fd, never following a link: a link is removed itself,
// a folder in it emptied and removed.
void emptyFolder(int fd, int depth) {
    for (const std::string& name : namesIn(fd)) {
        if (::unlinkat(fd, name.c_str(), 0) == 0 || (errno != EISDIR && errno != EPERM) ||
            depth >= kDeepestStaged)
            continue;
        const int sub = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0)
            continue;
        emptyFolder(sub, depth + 1);
        ::close(sub);
        ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    }
}

// Whether the open staging folder fd may be one whose maker does not hold it yet: changed in the
// last seconds, with nothing in it but an empty hold (mkdtemp, then the hold made and held).
bool mayBeUnheldYet(int fd, const struct stat& folder) {
    if (::time(nullptr) - folder.st_ctime >= kFreshEmptySeconds)
        return false;
    const std::vector<std::string> names = namesIn(fd);
    struct stat hold {};
    return names.empty() ||
           (names.size() == 1 && names[0] == kHoldName &&
            ::fstatat(fd, kHoldName, &hold, AT_SYMLINK_NOFOLLOW) == 0 && hold.st_size == 0);
}

} // namespace

bool StagingFolder::create(const std::string& folder, const std::string& prefix) {
    remove();
    std::string path = folder + "/" + prefix + "XXXXXX";
    if (::mkdtemp(&path[0]) == nullptr)
        return false;
    struct stat made {};
    const bool seen = ::lstat(path.c_str(), &made) == 0;
    m_path = path;
    m_folderFd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // The folder opened is the one just made, the user's alone: not one another user put in its
    // place at once (where they can rename what is in the folder).
    struct stat held {};
    if (m_folderFd >= 0 && (!seen || ::fstat(m_folderFd, &held) != 0 || !sameFile(held, made) ||
                            held.st_uid != ::geteuid() || (held.st_mode & 077) != 0)) {
        ::close(m_folderFd);
        m_folderFd = -1;
        m_path.clear(); // not ours: nothing in it is touched
        errno = EACCES;
        return false;
    }
    if (m_folderFd >= 0)
        m_holdFd = ::openat(m_folderFd, kHoldName,
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_holdFd < 0) {
        const int error = errno;
        remove();
        errno = error;
        return false;
    }
    holdStaged(m_holdFd);
    return true;
}

std::string StagingFolder::nameFor(const std::string& name) {
    return name == kHoldName ? "_" + name : name;
}

bool StagingFolder::stillHere() const {
    struct stat held {};
    struct stat named {};
    return m_folderFd >= 0 && ::fstat(m_folderFd, &held) == 0 &&
           ::lstat(m_path.c_str(), &named) == 0 && sameFile(held, named);
}

bool StagingFolder::place(const std::string& name, const std::string& target) {
    // Another user who can rename what is beside the folder may have put a folder of theirs in
    // its place, with a file of theirs under the name, and the writer may have written into it:
    // nothing there is placed, and no file of the folder itself either.
    if (!stillHere()) {
        errno = m_folderFd >= 0 ? EACCES : EBADF;
        return false;
    }
    if (name.empty() || name.find('/') != std::string::npos || name == kHoldName || name == "." ||
        name == "..") {
        errno = EINVAL;
        return false;
    }
    struct stat st {};
    if (::fstatat(m_folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        errno = EACCES;
        return false;
    }
    return placeStagedIn(m_folderFd, name, target);
}

void StagingFolder::remove() {
    if (m_folderFd >= 0) {
        emptyFolder(m_folderFd, 0);
        // By its path only while that still names it: what another user put there is theirs.
        if (stillHere())
            ::rmdir(m_path.c_str());
        ::close(m_folderFd);
    } else if (!m_path.empty()) {
        ::rmdir(m_path.c_str()); // made, never opened: empty
    }
    if (m_holdFd >= 0)
        ::close(m_holdFd); // let go only once it is gone
    m_path.clear();
    m_folderFd = -1;
    m_holdFd = -1;
}

int removeStagingLeftovers(const std::string& folder, const std::string& prefix) {
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return 0;
    int removed = 0;
    for (const std::string& name : namesIn(dirFd)) {
        if (name.compare(0, prefix.size(), prefix) != 0 ||
            !endsInSixLettersOrDigits(name, prefix.size()))
            continue;
        // Opened without following a link: a link, a file or a FIFO under the name fails here.
        const int fd =
            ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        struct stat hold {};
        const bool unheld =
            ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
            !mayBeUnheldYet(fd, st) &&
            // Its hold taken and removed, or none there (killed before it had one).
            (removeUnheld(fd, kHoldName) ||
             (::fstatat(fd, kHoldName, &hold, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT));
        if (unheld) {
            emptyFolder(fd, 0);
            removed += ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) == 0 ? 1 : 0;
        }
        ::close(fd);
    }
    ::close(dirFd);
    return removed;
}

namespace {

std::string folderOf(const std::string& target) {
    const size_t slash = target.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : target.substr(0, slash);
}

} // namespace

bool Save::open(const std::string& target, mode_t mode) {
    abandon();
    m_target = target;
    const Plan plan = planFor(target.c_str());
    if (plan.way == Way::Refuse) {
        errno = plan.error;
        return false;
    }
    if (plan.way == Way::WriteInto) {
        m_fd = openInto(target.c_str(), plan);
        m_into = m_fd >= 0;
        return m_into;
    }
    m_fd = ::open(folderOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (m_fd >= 0)
        return true;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return false;
    m_fd = createStaged(target, m_staged, mode);
    return m_fd >= 0;
}

bool Save::write(const void* data, size_t size) {
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    // A staged file is a regular one, which raises no SIGPIPE: its writes go without the three
    // signal calls around each that a stream written into needs.
    if (m_into ? writeAll(m_fd, data, size) : writeAllUnheld(m_fd, data, size))
        return true;
    const int error = errno;
    abandon();
    errno = error;
    return false;
}

bool Save::commit(bool sync) {
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (m_into) {
        m_into = false;
        return ::close(fd) == 0;
    }
    // Some file systems report a lack of room only when the data is forced out.
    bool ok = !sync || ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    int error = errno;
    if (ok && m_staged.empty())
        ok = placeUnnamed(fd, m_target);
    if (!ok)
        error = errno;
    // The staged file stays held through its placing: a second descriptor keeps the hold while
    // the first is closed, which is where some file systems report a failed write.
    const int hold = m_staged.empty() ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && !m_staged.empty()) {
        ok = placeStaged(m_staged, m_target);
        error = errno;
    }
    if (!ok && !m_staged.empty())
        ::unlink(m_staged.c_str());
    if (hold >= 0)
        ::close(hold);
    m_staged.clear();
    errno = error;
    return ok;
}

void Save::abandon() {
    if (m_fd < 0)
        return;
    const int error = errno;
    ::close(m_fd);
    m_fd = -1;
    m_into = false;
    if (!m_staged.empty())
        ::unlink(m_staged.c_str());
    m_staged.clear();
    errno = error;
}

} // namespace savetarget
