#include "api/logger.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

namespace {

const int kErrorLevel = 1;
const int kDebugLevel = 3;
const int kInfoLevel = 3;
const int kAnyLevel = -1;
const int kMaxMessage = 204800;

std::atomic<int> g_level{1};
std::mutex g_lock; // guards g_path, g_daily and every write
std::string g_path;
bool g_daily = false;

std::string FormatTime(const std::tm& tm, const char* format) {
    char buf[128];
    const size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

} // namespace

void LogInit(const char* path, int level, bool daily) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_path = path != nullptr ? path : "";
    g_daily = daily;
    g_level = level;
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
    if (std::FILE* file = std::fopen(name.c_str(), "ab")) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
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
