/*
 * Writes a text dump from inside a signal handler and later finds such dumps again. install()
 * fills the globals before it registers onFatalSignal(), which lets one thread through, makes an
 * id, has writeDump() create the file, tells the callback and ends the process by the signal.
 * pendingDumps() relies only on the file suffix and kDumpMagic, so a later process can call it
 * without install().
 */
#include "crashdump.h"

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace crash {
namespace {

const int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Everything the handler touches is prepared at install time: no allocation after a crash.
char g_folder[kMaxDumpPath];
DumpCallback g_callback = nullptr;
void* g_context = nullptr;
std::atomic<bool> g_installed{false};
// Never put back to 0, which is what limits the process to one dump.
std::atomic<long> g_handlingThread{0};  // the thread writing the dump, 0 while none
char g_altStack[64 * 1024];

// A tiny async-signal-safe text builder over a fixed buffer.
struct Line {
    // Takes at most 511 bytes and gets no terminating zero; text beyond that is dropped silently.
    char buf[512];
    size_t len = 0;
    void add(const char* s) {
        while (*s && len < sizeof(buf) - 1)
            buf[len++] = *s++;
    }
    // Digits are found lowest first and copied backwards: 120 is stored as 0, 2, 1 and added as
    // "120". The do-while gives 0 a digit too, so a null address reads 0x0.
    void addNumber(unsigned long long v, unsigned base = 10) {
        char digits[32];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[v % base];
            v /= base;
        } while (v && n < 32);
        if (base == 16)
            add("0x");
        while (n > 0 && len < sizeof(buf) - 1)
            buf[len++] = digits[--n];
    }
    void flush(int fd) {
        size_t done = 0;
        // write() may take only part of the text, so the loop goes on from done; an error ends it
        // and the rest is lost.
        while (done < len) {
            const ssize_t w = write(fd, buf + done, len - done);
            if (w <= 0)
                break;
            done += size_t(w);
        }
        len = 0;
    }
};

const char* signalName(int sig) {
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "?";
    }
}

// Composes "<pid>-<seconds>" as the dump id.
void makeId(char* id, size_t size) {
    Line l;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    l.addNumber(static_cast<unsigned long long>(getpid()));
    l.add("-");
    l.addNumber(static_cast<unsigned long long>(ts.tv_sec));
    const size_t n = std::min(l.len, size - 1);
    memcpy(id, l.buf, n);
    id[n] = 0;
}

bool writeDump(int sig, siginfo_t* info, const char* id) {
    char path[kMaxDumpPath];
    const size_t folderLen = strlen(g_folder), idLen = strlen(id);
    // Counts the slash, ".dmp" and the terminating zero: a 246-byte folder with the id
    // "1234-1700000000" needs 246 + 1 + 15 + 4 + 1 = 267 bytes, more than 256, so no file is made.
    if (folderLen + 1 + idLen + 4 + 1 > sizeof(path))
        return false;
    memcpy(path, g_folder, folderLen);
    path[folderLen] = '/';
    memcpy(path + folderLen + 1, id, idLen);
    memcpy(path + folderLen + 1 + idLen, ".dmp", 5);
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    Line l;
    l.add(kDumpMagic);
    l.add("\nsignal: ");
    l.addNumber(static_cast<unsigned>(sig));
    l.add(" ");
    l.add(signalName(sig));
    l.add("\naddress: ");
    l.addNumber(reinterpret_cast<unsigned long long>(info ? info->si_addr : nullptr), 16);
    l.add("\npid: ");
    l.addNumber(static_cast<unsigned long long>(getpid()));
    l.add("\nthread: ");
    l.addNumber(static_cast<unsigned long long>(syscall(SYS_gettid)));
    l.add("\nbacktrace:\n");
    // The header must go out first, because backtrace_symbols_fd() writes straight to fd; it is
    // then also on file should the unwinding fault.
    l.flush(fd);
    void* frames[64];
    const int n = backtrace(frames, 64);
    backtrace_symbols_fd(frames, n, fd);
    close(fd);
    return true;
}

void onFatalSignal(int sig, siginfo_t* info, void*) {
    const long self = syscall(SYS_gettid);
    long none = 0;
    // On failure the exchange puts the holder's id into none: another thread's id leads to the
    // wait below, our own means a fault during the dump and goes straight to the end.
    if (g_handlingThread.compare_exchange_strong(none, self)) {
        char id[64];
        makeId(id, sizeof(id));
        const bool ok = writeDump(sig, info, id);
        if (g_callback)
            g_callback(g_folder, id, g_context, ok);
    } else if (none != self) {
        // Another thread is writing the dump and will end the process; do not cut it short.
        for (;;)
            pause();
    }
    // Done, or the dump itself faulted: end the process the way the signal would have.
    signal(sig, SIG_DFL);
    // sig is blocked while its handler runs, so the raised signal stays pending and ends the
    // process when the handler returns.
    raise(sig);
}

}  // namespace

bool install(const std::string& dumpFolder, DumpCallback callback, void* context) {
    if (dumpFolder.empty() || dumpFolder.size() >= sizeof(g_folder))
        return false;
    bool expected = false;
    // The folder is checked before this claim, so a bad one does not use up the single
    // installation.
    if (!g_installed.compare_exchange_strong(expected, true))
        return false;
    memcpy(g_folder, dumpFolder.c_str(), dumpFolder.size() + 1);
    g_callback = callback;
    g_context = context;
    // The first backtrace() loads libgcc, which allocates; do it now, not in the handler.
    loadUnwinder();

    stack_t ss{};
    ss.ss_sp = g_altStack;
    ss.ss_size = sizeof(g_altStack);
    sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_sigaction = onFatalSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // With an empty mask, a different fatal signal during the dump can enter the handler again
    // instead of being held back.
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals) {
        if (sigaction(sig, &sa, nullptr) != 0) {
            return false;
        }
    }
    return true;
}

bool isInstalled() { return g_installed.load(); }

void loadUnwinder() {
    void* warm[1];
    backtrace(warm, 1);
}

std::vector<std::string> pendingDumps(const std::string& folder) {
    std::vector<std::string> out;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return out;
    const size_t magicLen = strlen(kDumpMagic);
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".dmp") != 0)
            continue;
        const std::string path = folder + "/" + name;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        char head[64] = {};
        // The checks use the open descriptor, so they describe the very file whose head is read.
        const bool ours = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() &&
                          read(fd, head, magicLen) == ssize_t(magicLen) &&
                          memcmp(head, kDumpMagic, magicLen) == 0;
        close(fd);
        if (ours)
            out.push_back(path);
    }
    closedir(dir);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace crash
