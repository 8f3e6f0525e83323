#include "enginelog.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace docora {
namespace {

std::mutex g_logMutex;
FILE* g_logFile = nullptr;
int g_logLevel = 0;

} // namespace

void setLogFile(const std::string& path, int level)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_logFile)
        std::fclose(g_logFile);
    g_logFile = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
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
