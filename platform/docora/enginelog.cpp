#include "enginelog.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace docora {
namespace {

std::mutex g_logMutex;
FILE* g_logFile = nullptr;
int g_logLevel = 0;

// The log lives in a folder others may have planted into: a link in its place is not followed
// (it would make us append to a file of the link's choosing), and a new log is the owner's only.
FILE* openForAppend(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0)
        return nullptr;
    FILE* f = ::fdopen(fd, "a");
    if (!f)
        ::close(fd);
    return f;
}

} // namespace

void setLogFile(const std::string& path, int level)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_logFile)
        std::fclose(g_logFile);
    g_logFile = path.empty() ? nullptr : openForAppend(path);
    g_logLevel = level;
}

void logLine(int level, const char* format, ...)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (!g_logFile || level > g_logLevel)
        return;
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::fprintf(g_logFile, "%s [%d] ", stamp, level);
    va_list args;
    va_start(args, format);
    std::vfprintf(g_logFile, format, args);
    va_end(args);
    std::fputc('\n', g_logFile);
    std::fflush(g_logFile);
}

} // namespace docora
