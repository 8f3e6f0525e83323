// The levelled logger of tessel: one process-wide level, file path and daily flag.
//
// A written line is the local time as "%Y-%m-%d %H:%M:%S ", the printf-formatted message and
// CR LF, appended to the path (with "-%Y-%m-%d.log" of the same time appended when daily is set).
// The file opens at its first line and stays open for the lines after it until the name changes
// (LogInit with another path, or a new day); a name that does not open is not tried again until
// then. The file is bounded: when a line would take it past the size limit, it is renamed to
// the name with ".1" appended (replacing an older one) and a new file starts, so one log never
// holds more than about twice the limit, across runs too. Lines are dropped silently when the
// level does not admit them, the path is empty or cannot be opened, formatting fails, or the
// message takes 204,800 bytes or more. The file is opened without following a symbolic link,
// so a link planted at the log path is never written through. Any thread may log; one mutex
// keeps lines whole. Never throws.
//
// Callers begin their format with "[E] [%s]#%d - ", "[D] [%s]#%d - " or "[I] [%s]#%d - ", a
// context name and a line number. Wide text goes in as UTF-8 with "%s".
#pragma once

#include <cstdarg>
#include <string>

// The per-user private temporary folder of tessel's files (the export log among them):
// "$TMPDIR/tessel-<uid>" (TMPDIR unset: /tmp), created with mode 0700. It is returned only when
// it is a real folder owned by this user with no access for others; otherwise the result is
// empty (and a path built on it will not open). Never throws except std::bad_alloc.
std::string TesselPrivateTempDir();

// path made a folder (mode 0700) when missing, and returned when it is a real folder (not a link)
// of this user's that nobody else may enter; else empty: a name another user took first is not
// this user's to write into. Never throws except std::bad_alloc.
std::string TesselOwnPrivateFolder(const std::string& path);

// Level starts at 1 (errors only, and no path, so nothing is written). Unlike the logger this
// one replaces, initialisation leaves the process locale alone.
void LogInit(const char* path, int level, bool daily);
// The level LogInit set last (1 at load).
int LogLevel();

// The size at which a log file is set aside for a new one: 8 MiB unless changed here.
constexpr long long kLogDefaultSizeLimit = 8LL << 20;
void LogSetSizeLimit(long long bytes);

void LogError(const char* format, ...) __attribute__((format(printf, 1, 2))); // level >= 1
void LogDebug(const char* format, ...) __attribute__((format(printf, 1, 2))); // level >= 3
void LogInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));  // level >= 3
// Whether LogDebug writes at all, so callers can skip arguments that are costly to build.
inline bool LogDebugOn() { return LogLevel() >= 3; }

// Writes one line when the configured level is at least messageLevel.
void LogWrite(int messageLevel, const char* format, va_list args);
