#include "savetarget.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace savetarget {
namespace {

// A file that is not regular: written into when it is a stream, else refused.
Plan planForSpecial(mode_t mode) {
    Plan plan;
    if (S_ISFIFO(mode) || S_ISCHR(mode)) {
        plan.way = Way::WriteInto;
    } else {
        plan.way = Way::Refuse;
        plan.error = S_ISDIR(mode) ? EISDIR : EEXIST;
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

bool setMode(const std::string& staged, mode_t mode) {
    const int fd = ::open(staged.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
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
bool swapWithEmpty(const std::string& staged, const std::string& target) {
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0)
        return false;
    ::unlink(staged.c_str()); // now the empty file
    return true;
}

// target + "." + six characters that no other call in this process has used, unlikely to be
// taken by anyone else; whoever made the name first wins (O_EXCL) and the caller tries again.
std::string freshNameBeside(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long seed = (static_cast<unsigned long long>(::getpid()) << 40) ^
                              (static_cast<unsigned long long>(counter++) << 20) ^
                              static_cast<unsigned long long>(now.tv_nsec);
    std::string name = target + ".";
    for (int i = 0; i < 6; ++i, seed /= 36)
        name += kLetters[seed % 36];
    return name;
}

// Gives the unnamed file fd a fresh name beside target.
bool linkBeside(int fd, const std::string& target, std::string& name) {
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
        plan.keepMode = true;
        plan.mode = st.st_mode & 0777;
        plan.emptyFile = st.st_size == 0;
        return plan;
    }
    if (!S_ISLNK(st.st_mode))
        return planForSpecial(st.st_mode);
    // A link to a regular file or to nothing: the link itself is replaced. The file it names is
    // not ours to write through nor to take the mode of.
    struct stat named {};
    if (::stat(path, &named) != 0 || S_ISREG(named.st_mode))
        return plan;
    plan = planForSpecial(named.st_mode);
    plan.throughLink = plan.way == Way::WriteInto;
    return plan;
}

int openInto(const char* path, const Plan& plan) {
    if (plan.way != Way::WriteInto) {
        errno = plan.way == Way::Refuse ? plan.error : EEXIST;
        return -1;
    }
    // Without O_NOFOLLOW only where the link was asked for: a link that has taken the place of
    // a FIFO since is not followed.
    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | (plan.throughLink ? 0 : O_NOFOLLOW);
    int fd;
    do
        fd = ::open(path, flags);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
        ::close(fd);
        errno = EEXIST;
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const void* data, size_t size) {
    PipeSignalHeld held;
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, at, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (errno == EPIPE)
                held.raised();
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        at += n;
        size -= size_t(n);
    }
    return true;
}

int createStaged(const std::string& target, std::string& stagedName, mode_t mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = freshNameBeside(target);
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            stagedName = name;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

bool placeStaged(const std::string& staged, const std::string& target) {
    const Plan plan = planFor(target.c_str());
    if (plan.way == Way::Refuse) {
        errno = plan.error;
        return false;
    }
    if (plan.way == Way::WriteInto) {
        const int in = ::open(staged.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (in < 0)
            return false;
        const bool ok = copyInto(in, target.c_str(), plan);
        const int error = errno;
        ::close(in);
        if (ok)
            ::unlink(staged.c_str());
        errno = error;
        return ok;
    }
    if (plan.keepMode && !setMode(staged, plan.mode))
        return false;
    if (plan.emptyFile && swapWithEmpty(staged, target))
        return true;
    return std::rename(staged.c_str(), target.c_str()) == 0;
}

bool placeUnnamed(int fd, const std::string& target) {
    const Plan plan = planFor(target.c_str());
    if (plan.way == Way::Refuse) {
        errno = plan.error;
        return false;
    }
    if (plan.way == Way::WriteInto)
        return copyInto(fd, target.c_str(), plan);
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

} // namespace savetarget
