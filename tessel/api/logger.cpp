#include "api/logger.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const int kErrorLevel = 1;
const int kDebugLevel = 3;
const int kInfoLevel = 3;
const int kAnyLevel = -1;
const int kMaxMessage = 204800;

std::atomic<int> g_level{1};
std::mutex g_lock; // guards everything below and every write
std::string g_path;
bool g_daily = false;
long long g_limit = kLogDefaultSizeLimit;
// The file of the current name, kept open between lines.
int g_fd = -1;
std::string g_openName; // the name g_fd was opened for, or the name that failed to open
long long g_size = 0;   // bytes in the open file

std::string FormatTime(const std::tm& tm, const char* format) {
    char buf[128];
    const size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

void CloseLog() {
    if (g_fd >= 0)
        ::close(g_fd);
    g_fd = -1;
    g_openName.clear();
    g_size = 0;
}

// A link at the name is refused rather than followed.
int OpenLog(const std::string& name) {
    return ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// Sets the full file aside as "<name>.1" and starts an empty one. rename replaces a link at the
// ".1" name itself, never what it points to.
void StartNewFile(const std::string& name) {
    ::close(g_fd);
    g_fd = -1;
    g_size = 0;
    const std::string old = name + ".1";
    if (::rename(name.c_str(), old.c_str()) != 0)
        ::unlink(name.c_str());
    g_fd = OpenLog(name);
}

// Makes g_fd the file of name: opened once per name; a name that fails is not retried.
bool UseLog(const std::string& name) {
    if (name == g_openName)
        return g_fd >= 0;
    CloseLog();
    g_openName = name;
    g_fd = OpenLog(name);
    if (g_fd < 0)
        return false;
    struct stat st;
    g_size = ::fstat(g_fd, &st) == 0 ? static_cast<long long>(st.st_size) : 0;
    return true;
}

void AppendLine(const std::string& name, const std::string& line) {
    if (!UseLog(name))
        return;
    // A file left full by an earlier run is set aside as well as one this run fills.
    if (g_size > 0 && g_size + static_cast<long long>(line.size()) > g_limit) {
        StartNewFile(name);
        if (g_fd < 0)
            return;
    }
    ssize_t written;
    do
        written = ::write(g_fd, line.data(), line.size());
    while (written < 0 && errno == EINTR);
    if (written > 0)
        g_size += written;
}

} // namespace

std::string TesselPrivateTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string dir = (base != nullptr && base[0] == '/') ? base : "/tmp";
    return TesselOwnPrivateFolder(dir + "/tessel-" + std::to_string(::getuid()));
}

std::string TesselOwnPrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return std::string();
    struct stat st;
    // lstat: a link or a folder someone else made in a shared /tmp is not ours to write into.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 0077) != 0)
        return std::string();
    return path;
}

void LogInit(const char* path, int level, bool daily) {
    std::lock_guard<std::mutex> lock(g_lock);
    const std::string next = path != nullptr ? path : "";
    // Another file is opened when the next line is written; the same one stays open.
    if (next != g_path || daily != g_daily)
        CloseLog();
    g_path = next;
    g_daily = daily;
    g_level = level;
}

int LogLevel() {
    return g_level;
}

void LogSetSizeLimit(long long bytes) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_limit = bytes;
}

void LogWrite(int messageLevel, const char* format, va_list args) {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_level < messageLevel || format == nullptr)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    va_list measure;
    va_copy(measure, args);
    const int size = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (size < 0 || size >= kMaxMessage)
        return;
    std::vector<char> message(static_cast<size_t>(size) + 1);
    std::vsnprintf(message.data(), message.size(), format, args);
    std::string line = FormatTime(tm, "%Y-%m-%d %H:%M:%S ");
    line.append(message.data(), static_cast<size_t>(size));
    line += "\r\n";
    std::string name = g_path;
    if (g_daily)
        name += FormatTime(tm, "-%Y-%m-%d.log");
    if (name.empty())
        return;
    AppendLine(name, line);
}

#define TESSEL_LOG_ENTRY(function, threshold, messageLevel)                                        \
    void function(const char* format, ...) {                                                       \
        if (g_level < threshold)                                                                   \
            return;                                                                                \
        va_list args;                                                                              \
        va_start(args, format);                                                                    \
        LogWrite(messageLevel, format, args);                                                      \
        va_end(args);                                                                              \
    }

TESSEL_LOG_ENTRY(LogError, kErrorLevel, kErrorLevel)
TESSEL_LOG_ENTRY(LogDebug, kDebugLevel, kDebugLevel)
TESSEL_LOG_ENTRY(LogInfo, kInfoLevel, kAnyLevel)
